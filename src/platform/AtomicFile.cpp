#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& data, QString* error, const Options& options)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Could not write %1: %2").arg(path, reason);
        return false;
    };

    if (options.createParentDirectories) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return fail(QStringLiteral("the folder %1 could not be created").arg(parent));
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (options.permissions != QFileDevice::Permissions() && !file.setPermissions(options.permissions)) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace AtomicFile
