#pragma once

#include <QString>

#include <array>

// Things that can sit where the app expects a regular file and must never be read as one. A device
// node itself needs privileges a test should not assume; where a test names the path, it also uses
// /dev/zero directly.
enum class NonRegularFile {
    Fifo,
    LinkToDevice,
    Folder,
    Socket,
};

constexpr std::array<NonRegularFile, 4> kNonRegularFiles {
    NonRegularFile::Fifo, NonRegularFile::LinkToDevice, NonRegularFile::Folder, NonRegularFile::Socket};

// Creates the thing at `path`, whose folder must exist; the device linked to is /dev/zero, which never
// runs out of bytes. False (and a test failure) when it could not be made.
bool placeNonRegularFile(NonRegularFile kind, const QString& path);

// "FIFO", "link to a device", ...: for test messages.
const char* nameOf(NonRegularFile kind);

// What the readers call it in their messages: "a FIFO (named pipe)", "a character device", ...
QString kindText(NonRegularFile kind);
