#include "FileTreeService.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The file manager's order: letter case ignored, runs of digits compared by their value.
int compareNaturally(const QString& left, const QString& right)
{
    int i = 0;
    int j = 0;
    while (i < left.size() && j < right.size()) {
        if (left.at(i).isDigit() && right.at(j).isDigit()) {
            int leftEnd = i;
            int rightEnd = j;
            while (leftEnd < left.size() && left.at(leftEnd).isDigit())
                ++leftEnd;
            while (rightEnd < right.size() && right.at(rightEnd).isDigit())
                ++rightEnd;
            QStringRef leftDigits = left.midRef(i, leftEnd - i);
            QStringRef rightDigits = right.midRef(j, rightEnd - j);
            while (leftDigits.size() > 1 && leftDigits.startsWith(QLatin1Char('0')))
                leftDigits = leftDigits.mid(1);
            while (rightDigits.size() > 1 && rightDigits.startsWith(QLatin1Char('0')))
                rightDigits = rightDigits.mid(1);
            if (leftDigits.size() != rightDigits.size())
                return leftDigits.size() < rightDigits.size() ? -1 : 1;
            if (const int order = leftDigits.compare(rightDigits))
                return order;
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        const QChar a = left.at(i).toCaseFolded();
        const QChar b = right.at(j).toCaseFolded();
        if (a != b)
            return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    return (left.size() - i) - (right.size() - j);
}

}  // namespace

QList<std::shared_ptr<FileNode>> FileTreeService::loadChildren(const QString& folder) const
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QList<std::shared_ptr<FileNode>> nodes;
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".DS_Store") || name == QLatin1String("Thumbs.db"))
            continue;
        nodes.append(std::make_shared<FileNode>(name, QUrl::fromLocalFile(entry.filePath()), entry.isDir()));
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& left, const auto& right) {
        if (left->isDirectory != right->isDirectory)
            return left->isDirectory;
        return compareNaturally(left->name, right->name) < 0;
    });
    return nodes;
}
