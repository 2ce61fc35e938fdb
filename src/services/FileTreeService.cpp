#include "FileTreeService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

bool isDigit(char16_t character)
{
    return character < 0x80 ? character >= u'0' && character <= u'9' : QChar::isDigit(character);
}

// The file manager's order on names already folded to one case: runs of digits compared by their value.
int compareNaturally(const char16_t* left, int leftSize, const char16_t* right, int rightSize)
{
    int i = 0;
    int j = 0;
    while (i < leftSize && j < rightSize) {
        if (isDigit(left[i]) && isDigit(right[j])) {
            int leftEnd = i;
            int rightEnd = j;
            while (leftEnd < leftSize && isDigit(left[leftEnd]))
                ++leftEnd;
            while (rightEnd < rightSize && isDigit(right[rightEnd]))
                ++rightEnd;
            int leftDigits = i;
            int rightDigits = j;
            while (leftEnd - leftDigits > 1 && left[leftDigits] == u'0')
                ++leftDigits;
            while (rightEnd - rightDigits > 1 && right[rightDigits] == u'0')
                ++rightDigits;
            if (leftEnd - leftDigits != rightEnd - rightDigits)
                return leftEnd - leftDigits < rightEnd - rightDigits ? -1 : 1;
            for (; leftDigits < leftEnd; ++leftDigits, ++rightDigits) {
                if (left[leftDigits] != right[rightDigits])
                    return left[leftDigits] < right[rightDigits] ? -1 : 1;
            }
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        if (left[i] != right[j])
            return left[i] < right[j] ? -1 : 1;
        ++i;
        ++j;
    }
    return (leftSize - i) - (rightSize - j);
}

// One item of a folder, as places in its listing's buffers rather than strings of its own: a folder
// of a hundred thousand items is read and ordered without an allocation per item.
struct Entry {
    quint32 nameAt = 0;
    quint32 nameSize = 0;
    // The name with each character folded to one case once, rather than at every comparison.
    quint32 foldedAt = 0;
    quint32 foldedSize = 0;
    bool isDirectory = false;
    // Its place among the items handed over before the folder was read to its end; -1 for the rest.
    int handedOver = -1;
};

struct Listing {
    QString prefix;
    // Every name's bytes as the directory gives them, one after the other.
    std::vector<char> names;
    std::vector<char16_t> folded;
    std::vector<Entry> entries;

    QByteArray nameBytes(const Entry& entry) const { return QByteArray::fromRawData(names.data() + entry.nameAt, int(entry.nameSize)); }
    QString name(const Entry& entry) const { return QFile::decodeName(nameBytes(entry)); }

    bool listedBefore(const Entry& left, const Entry& right) const
    {
        if (left.isDirectory != right.isDirectory)
            return left.isDirectory;
        if (const int order = compareNaturally(folded.data() + left.foldedAt, int(left.foldedSize),
                                               folded.data() + right.foldedAt, int(right.foldedSize)))
            return order < 0;
        return name(left) < name(right);
    }

    std::shared_ptr<FileNode> nodeOf(const Entry& entry) const { return nodeOf(entry, name(entry)); }
    std::shared_ptr<FileNode> nodeOf(const Entry& entry, const QString& itemName) const
    {
        return std::make_shared<FileNode>(itemName, QUrl::fromLocalFile(prefix + itemName), entry.isDirectory);
    }
};

// The folder's items straight from the directory stream: a folder of a hundred thousand items is read
// in a few milliseconds when the stream says each one's kind; only links and items of an unknown kind
// are looked up. With `early`, a folder of more than `count` items is shown its first `count` as soon
// as they are read.
Listing readEntries(const QString& folder, size_t count = 0, const std::function<void(Listing&)>& early = {})
{
    Listing listing;
    const QString base = QDir(folder).path();
    listing.prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    DIR* stream = ::opendir(QFile::encodeName(base).constData());
    if (!stream)
        return listing;
    while (const dirent* item = ::readdir(stream)) {
        const char* name = item->d_name;
        if (::strcmp(name, ".") == 0 || ::strcmp(name, "..") == 0 || ::strcmp(name, ".DS_Store") == 0
            || ::strcmp(name, "Thumbs.db") == 0)
            continue;
        if (early && listing.entries.size() == count)
            early(listing);
        const size_t size = ::strlen(name);
        Entry entry;
        entry.nameAt = quint32(listing.names.size());
        entry.nameSize = quint32(size);
        listing.names.insert(listing.names.end(), name, name + size);
        entry.foldedAt = quint32(listing.folded.size());
        const bool ascii = std::all_of(name, name + size, [](char byte) { return uchar(byte) < 0x80; });
        if (ascii) {
            for (const char* byte = name; byte != name + size; ++byte)
                listing.folded.push_back(*byte >= 'A' && *byte <= 'Z' ? char16_t(*byte + ('a' - 'A')) : char16_t(*byte));
        } else {
            for (const QChar character : listing.name(entry))
                listing.folded.push_back(character.toCaseFolded().unicode());
        }
        entry.foldedSize = quint32(listing.folded.size()) - entry.foldedAt;
        entry.isDirectory = item->d_type == DT_DIR
            || ((item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) && QFileInfo(listing.prefix + listing.name(entry)).isDir());
        listing.entries.push_back(entry);
    }
    ::closedir(stream);
    return listing;
}

}  // namespace

FileTreeService::Nodes FileTreeService::loadChildren(const QString& folder) const
{
    return loadChildren(folder, 0, {});
}

FileTreeService::Nodes FileTreeService::loadChildren(const QString& folder, int count,
                                                     const std::function<void(const Nodes&)>& first) const
{
    const auto orderOf = [](const Listing& listing) {
        return [&listing](const Entry& left, const Entry& right) { return listing.listedBefore(left, right); };
    };
    Nodes handedOver;
    std::function<void(Listing&)> early;
    if (first && count > 0) {
        early = [&handedOver, &first, &orderOf](Listing& listing) {
            std::vector<Entry> read = listing.entries;
            for (size_t index = 0; index < read.size(); ++index)
                read[index].handedOver = int(index);
            std::sort(read.begin(), read.end(), orderOf(listing));
            handedOver.reserve(int(read.size()));
            for (Entry& entry : read) {
                listing.entries[size_t(entry.handedOver)].handedOver = int(handedOver.size());
                handedOver.append(listing.nodeOf(entry));
            }
            first(handedOver);
        };
    }
    Listing listing = readEntries(folder, size_t(std::max(count, 0)), early);
    std::sort(listing.entries.begin(), listing.entries.end(), orderOf(listing));
    Nodes nodes;
    nodes.reserve(int(listing.entries.size()));
    for (const Entry& entry : listing.entries)
        nodes.append(entry.handedOver >= 0 ? handedOver.at(entry.handedOver) : listing.nodeOf(entry));
    return nodes;
}

FileTreeService::Nodes FileTreeService::loadChildren(const QString& folder, const Nodes& listed) const
{
    Listing listing = readEntries(folder);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&listing](const Entry& left, const Entry& right) { return listing.listedBefore(left, right); });
    QHash<QString, std::shared_ptr<FileNode>> kept;
    kept.reserve(int(listed.size()));
    for (const auto& node : listed)
        kept.insert(node->name, node);
    Nodes nodes;
    nodes.reserve(int(listing.entries.size()));
    for (const Entry& entry : listing.entries) {
        const QString name = listing.name(entry);
        const auto same = kept.constFind(name);
        nodes.append(same != kept.cend() && (*same)->isDirectory == entry.isDirectory ? *same : listing.nodeOf(entry, name));
    }
    return nodes;
}
