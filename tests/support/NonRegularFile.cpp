/*
 * Puts something other than a regular file at a path a test chooses, and supplies the wordings for
 * each kind. Placing a thing reports failure twice, as a test failure naming the kind and as the
 * return value, so a caller can stop early. The socket alone goes through a helper, because its
 * file comes into being only by binding a socket to a name.
 */
#include "NonRegularFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file stays in the folder after its socket is closed. It is made under the short temporary
// folder and moved into place, as a socket's path has room for only 107 bytes.
bool makeSocketFile(const QString& path)
{
    // The process id keeps test processes that run side by side apart; the rename below frees the
    // name for the next socket.
    const QString made = QDir::tempPath() + QStringLiteral("/socket-") + QString::number(::getpid());
    const QByteArray native = QFile::encodeName(made);
    sockaddr_un address {};
    // Refusing equality keeps a byte for the terminating zero, which the zeroed address supplies:
    // with a 108-byte sun_path, 107 bytes pass and 108 do not.
    if (size_t(native.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    // A rename cannot cross file systems, so `path` must be on the one that holds the temporary
    // folder.
    return bound && ::rename(native.constData(), QFile::encodeName(path).constData()) == 0;
}

}  // namespace

bool placeNonRegularFile(NonRegularFile kind, const QString& path)
{
    bool made = false;
    switch (kind) {
    case NonRegularFile::Fifo:
        made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        break;
    case NonRegularFile::LinkToDevice:
        made = QFile::link(QStringLiteral("/dev/zero"), path);
        break;
    case NonRegularFile::Folder:
        // Succeeds also when the folder already exists, whereas a FIFO or link needs a free path.
        made = QDir().mkpath(path);
        break;
    case NonRegularFile::Socket:
        made = makeSocketFile(path);
        break;
    }
    EXPECT_TRUE(made) << "could not make a " << nameOf(kind) << " at " << path.toStdString();
    return made;
}

const char* nameOf(NonRegularFile kind)
{
    switch (kind) {
    case NonRegularFile::Fifo:
        return "FIFO";
    case NonRegularFile::LinkToDevice:
        return "link to a device";
    case NonRegularFile::Folder:
        return "folder";
    case NonRegularFile::Socket:
        return "socket";
    }
    return "?";
}

QString kindText(NonRegularFile kind)
{
    switch (kind) {
    case NonRegularFile::Fifo:
        return QStringLiteral("a FIFO (named pipe)");
    case NonRegularFile::LinkToDevice:
        return QStringLiteral("a character device");
    case NonRegularFile::Folder:
        return QStringLiteral("a folder");
    case NonRegularFile::Socket:
        return QStringLiteral("a socket");
    }
    return QString();
}
