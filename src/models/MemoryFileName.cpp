/*
 * Makes file names from free memory names and tells memory files from others in a folder.
 * forName() steers around the index and "inbox" names that isMemoryFile() rejects, so both checks
 * must change together.
 */
#include "MemoryFileName.h"

#include <QStringView>
#include <QVector>

namespace {

const QLatin1String kSuffix(".md");
const QLatin1String kInboxPrefix("inbox");
const QLatin1String kFallbackStem("memory");

bool isKept(uint codePoint)
{
    if (codePoint == '_' || codePoint == '-')
        return true;
    return QChar::isLetter(codePoint) || QChar::isNumber(codePoint) || QChar::isMark(codePoint);
}

}  // namespace

namespace MemoryFileName {

QString sanitize(const QString& name)
{
    QString kept;
    // Walking code points keeps letters outside the basic plane, whose surrogate halves would each
    // fail isKept().
    for (const uint codePoint : name.toUcs4()) {
        if (isKept(codePoint))
            kept.append(QString::fromUcs4(&codePoint, 1));
    }
    return kept;
}

QString forName(const QString& name)
{
    // Dots and slashes go too: "../a b" becomes "ab". Different names can therefore share a file
    // name.
    const QString stem = sanitize(name);
    if (stem.isEmpty())
        return kFallbackStem + kSuffix;
    // "MEMORY" ends up as "memory-MEMORY.md".
    const QString fileName = stem + kSuffix;
    // Written as it is, such a memory would replace the index or never be listed again.
    if (fileName == QLatin1String(kIndexFileName) || fileName.startsWith(kInboxPrefix))
        return kFallbackStem + QLatin1Char('-') + fileName;
    return fileName;
}

bool isMemoryFile(const QString& fileName)
{
    if (fileName == QLatin1String(kIndexFileName) || fileName.startsWith(kInboxPrefix))
        return false;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot at 0 is the hidden file ".md", and -1 means no dot. "a.MD" does not count.
    return dot > 0 && QStringView(fileName).mid(dot + 1) == QLatin1String("md");
}

}  // namespace MemoryFileName
