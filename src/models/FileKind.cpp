/*
 * Decides how a file is shown, by its extension and, where the first bytes are given, by content
 * too. The extension lookup lets the source code exceptions win, asks the MIME database next and
 * falls back to fixed media lists. The content check starts from that result and reads the head
 * only for a media kind that the lists do not confirm.
 */
#include "FileKind.h"

#include <QMimeDatabase>
#include <QSet>
#include <QTextCodec>

#include <optional>

namespace {

// Extensions that the system's type database files under media (MPEG transport streams, ...) but that
// are source code here.
const QSet<QString>& codeExtensions()
{
    static const QSet<QString> extensions {QStringLiteral("ts"), QStringLiteral("tsx"), QStringLiteral("mts"),
                                           QStringLiteral("cts"), QStringLiteral("m"),  QStringLiteral("mm")};
    return extensions;
}

// Tests the type's own name and its ancestors' names, so a type filed under another top level
// still counts when it inherits from a media type. Image is tried before video, and video before
// audio.
std::optional<FileKind> kindOfMimeType(const QMimeType& type)
{
    const auto isA = [&type](const QLatin1String& topLevel) {
        if (type.name().startsWith(topLevel))
            return true;
        for (const QString& parent : type.allAncestors()) {
            if (parent.startsWith(topLevel))
                return true;
        }
        return false;
    };
    if (isA(QLatin1String("image/")))
        return FileKind::Image;
    if (isA(QLatin1String("video/")))
        return FileKind::Video;
    if (isA(QLatin1String("audio/")))
        return FileKind::Audio;
    return std::nullopt;
}

std::optional<FileKind> kindOfKnownExtension(const QString& extension)
{
    static const QSet<QString> images {
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("bmp"), QStringLiteral("tiff"), QStringLiteral("tif"),
        QStringLiteral("ico"), QStringLiteral("svg"), QStringLiteral("heic"), QStringLiteral("heif")};
    static const QSet<QString> videos {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                       QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("mkv")};
    static const QSet<QString> audio {
        QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac"),
        QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("oga"), QStringLiteral("opus"),
        QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("caf")};
    if (images.contains(extension))
        return FileKind::Image;
    if (videos.contains(extension))
        return FileKind::Video;
    if (audio.contains(extension))
        return FileKind::Audio;
    return std::nullopt;
}

// UTF-8 without NUL bytes; a character cut off at the end of the head still counts.
bool readsAsText(const QByteArray& head)
{
    // NUL is valid UTF-8, so the decoder would not count it as invalid.
    if (head.contains('\0'))
        return false;
    // With a state passed in, the decoder keeps an incomplete last sequence as remaining input
    // instead of counting it as invalid.
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(head.constData(), head.size(), &state);
    return state.invalidChars == 0;
}

}  // namespace

FileKind fileKindFromExtension(const QString& extension)
{
    const QString lowered = extension.toLower();
    if (lowered.isEmpty() || codeExtensions().contains(lowered))
        return FileKind::Text;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + lowered, QMimeDatabase::MatchExtension);
    // The default type means the database has no match; a match without media ancestry goes on to
    // the lists as well.
    if (!type.isDefault()) {
        if (const auto kind = kindOfMimeType(type))
            return *kind;
    }
    return kindOfKnownExtension(lowered).value_or(FileKind::Text);
}

FileKind fileKindFromExtensionAndHead(const QString& extension, const QByteArray& head)
{
    const FileKind kind = fileKindFromExtension(extension);
    // The lists are asked again because the kind does not tell where it came from: "mp4" stays
    // Video whatever the head holds.
    if (kind == FileKind::Text || kindOfKnownExtension(extension.toLower()))
        return kind;
    // An empty head reads as text.
    return readsAsText(head) ? FileKind::Text : kind;
}
