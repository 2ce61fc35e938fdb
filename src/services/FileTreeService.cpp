#include "FileTreeService.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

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
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(nodes.begin(), nodes.end(), [&collator](const auto& left, const auto& right) {
        if (left->isDirectory != right->isDirectory)
            return left->isDirectory;
        return collator.compare(left->name, right->name) < 0;
    });
    return nodes;
}
