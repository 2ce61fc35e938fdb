#include "FileTreeService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The file manager's order on names already folded to one case: runs of digits compared by their value.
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
        if (left.at(i) != right.at(j))
            return left.at(i) < right.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    return (left.size() - i) - (right.size() - j);
}

struct Entry {
    QString path;
    QString name;
    // The name with each character folded to one case once, rather than at every comparison.
    QString folded;
    bool isDirectory = false;
};

bool listedBefore(const Entry& left, const Entry& right)
{
    if (left.isDirectory != right.isDirectory)
        return left.isDirectory;
    if (const int order = compareNaturally(left.folded, right.folded))
        return order < 0;
    return left.name < right.name;
}

// The folder's items straight from the directory stream: a folder of a hundred thousand items is read
// in a few milliseconds when the stream says each one's kind; only links and items of an unknown kind
// are looked up.
std::vector<Entry> readEntries(const QString& folder)
{
    std::vector<Entry> entries;
    const QString base = QDir(folder).path();
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    DIR* stream = ::opendir(QFile::encodeName(base).constData());
    if (!stream)
        return entries;
    while (const dirent* item = ::readdir(stream)) {
        if (::strcmp(item->d_name, ".") == 0 || ::strcmp(item->d_name, "..") == 0)
            continue;
        Entry entry;
        entry.name = QFile::decodeName(item->d_name);
        if (entry.name == QLatin1String(".DS_Store") || entry.name == QLatin1String("Thumbs.db"))
            continue;
        entry.path = prefix + entry.name;
        entry.isDirectory = item->d_type == DT_DIR
            || ((item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) && QFileInfo(entry.path).isDir());
        entry.folded = entry.name;
        for (QChar& character : entry.folded)
            character = character.toCaseFolded();
        entries.push_back(std::move(entry));
    }
    ::closedir(stream);
    return entries;
}

std::shared_ptr<FileNode> nodeOf(const Entry& entry)
{
    return std::make_shared<FileNode>(entry.name, QUrl::fromLocalFile(entry.path), entry.isDirectory);
}

}  // namespace

FileTreeService::Nodes FileTreeService::loadChildren(const QString& folder) const
{
    return loadChildren(folder, 0, {});
}

FileTreeService::Nodes FileTreeService::loadChildren(const QString& folder, int count,
                                                     const std::function<void(const Nodes&)>& first) const
{
    std::vector<Entry> entries = readEntries(folder);
    Nodes nodes;
    nodes.reserve(int(entries.size()));
    if (first && count > 0 && int(entries.size()) > count) {
        std::partial_sort(entries.begin(), entries.begin() + count, entries.end(), listedBefore);
        for (int index = 0; index < count; ++index)
            nodes.append(nodeOf(entries[size_t(index)]));
        first(nodes);
        std::sort(entries.begin() + count, entries.end(), listedBefore);
    } else {
        std::sort(entries.begin(), entries.end(), listedBefore);
    }
    for (size_t index = size_t(nodes.size()); index < entries.size(); ++index)
        nodes.append(nodeOf(entries[index]));
    return nodes;
}
