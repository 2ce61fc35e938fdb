/*
 * Puts a read error into words for the user. message() adds the path in front of reasonText(),
 * which picks the sentence by reason and fills in the detail or the sizes. Sizes go through
 * readableSize(), which counts in steps of 1024.
 */
#include "FileReadError.h"

#include <QLocale>

QString FileReadError::message() const
{
    return QStringLiteral("Cannot read %1: %2").arg(path, reasonText());
}

QString FileReadError::reasonText() const
{
    switch (reason) {
    case Reason::Missing:
        return QStringLiteral("it does not exist");
    case Reason::NotRegularFile:
        return QStringLiteral("it is %1, not a regular file; only regular files are read").arg(detail);
    case Reason::TooLarge:
        return QStringLiteral("it is %1, more than the %2 read for this kind of file")
            .arg(readableSize(size), readableSize(limit));
    case Reason::Unreadable:
        return detail;
    case Reason::NotUtf8:
        return QStringLiteral("it is not UTF-8 text");
    }
    return detail;
}

QString readableSize(qint64 bytes)
{
    constexpr qint64 kibibyte = 1024;
    constexpr qint64 mebibyte = 1024 * kibibyte;
    constexpr qint64 gibibyte = 1024 * mebibyte;
    if (bytes < kibibyte)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
    // The units run from largest to smallest and the first that fits is used. 65536 divides evenly
    // and gives "64 KiB"; 1536 does not and gives "1.5 KiB". The C locale keeps the decimal point
    // a dot whatever the user's language.
    for (const auto& [unit, name] : {std::pair {gibibyte, "GiB"}, {mebibyte, "MiB"}, {kibibyte, "KiB"}}) {
        if (bytes < unit)
            continue;
        if (bytes % unit == 0)
            return QStringLiteral("%1 %2").arg(bytes / unit).arg(QLatin1String(name));
        return QStringLiteral("%1 %2").arg(QLocale::c().toString(double(bytes) / double(unit), 'f', 1), QLatin1String(name));
    }
    return QString();
}
