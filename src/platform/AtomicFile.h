#pragma once

#include "Result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

// Writes a whole file so that readers see either the old content or the new one, never a part:
// the data goes to a temporary file in the same folder, which then replaces the target.
namespace AtomicFile {

struct Options {
    bool createParentDirectories = true;
    // When set, the file gets exactly these permissions (for example owner read/write only).
    QFileDevice::Permissions permissions = {};
};

// Why createNew() or moveWithoutReplacing() put nothing in place.
struct NotPlaced {
    // Something was at the target already, and was left as it was.
    bool existed = false;
    QString message;
};
Failure failureOf(const NotPlaced& refusal);

// On failure the target is left as it was, and the failure says why.
Result<void> write(const QString& path, const QByteArray& data, const Options& options = {});

// Like write(), but only while nothing is at `path`: the finished file is moved into place without
// replacing anything, so a file that exists (or appears meanwhile) is never overwritten.
Result<void, NotPlaced> createNew(const QString& path, const QByteArray& data, const Options& options = {});

// Renames `from` to `to` unless something is at `to`, which is never replaced.
Result<void, NotPlaced> moveWithoutReplacing(const QString& from, const QString& to);

// Test seam: `before` is called with the target path each time a finished file or a moved entry is
// about to take its place, so that a test can look at what a kill at that moment would leave on disk.
// An empty function removes it.
void setBeforeRenameForTesting(std::function<void(const QString& target)> before);

}  // namespace AtomicFile
