#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

// A file the user attaches to a chat message; only its path reaches the agent tool.
struct ChatAttachment {
    enum class AttachmentType { Image, File };

    QUuid id = QUuid::createUuid();
    // The file's plain path.
    QString path;
    AttachmentType type = AttachmentType::File;

    // The image types the image picker offers, as MIME names, the generic "image" first: any image
    // type counts as one of them.
    static const QStringList& imageContentTypes();
    // An image when the file name's extension names an image type; a file otherwise (also without one).
    static AttachmentType typeForFile(const QString& path);
    // The name shown on a chip: the path's last component.
    QString fileName() const;

    bool operator==(const ChatAttachment& other) const { return id == other.id; }
    bool operator!=(const ChatAttachment& other) const { return id != other.id; }
};
