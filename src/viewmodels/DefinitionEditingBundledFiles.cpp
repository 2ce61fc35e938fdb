/*
 * Queues the reads and writes of a skill's files on a worker with one thread, so that the GUI
 * thread does no file work. Each job returns a closure that carries its outcome back to the
 * caller. Both kinds share the worker, which keeps them in the order asked.
 */
#include "DefinitionEditing.h"

#include "AppState.h"
#include "AtomicFile.h"
#include "Utf8Text.h"
#include "WindowState.h"

#include <QPointer>

#include <limits>

void DefinitionEditing::readBundledSkillFile(const QUrl& fileUrl, QObject* receiver,
                                             std::function<void(const std::optional<QString>& text)> done)
{
    m_bundledFiles.runFor(receiver, [path = fileUrl.toLocalFile(), done = std::move(done)]() -> BackgroundWorker::Finish {
        // As much as a text can hold: the editor takes the file whole, whatever its size.
        const auto read = Utf8Text::readFile(path, std::numeric_limits<int>::max() - 1);
        std::optional<QString> text;
        // Empty text still sets the optional, so `done` can tell an empty file from a failed read.
        if (read.ok())
            text = read.value();
        return [done, text] { done(text); };
    });
}

void DefinitionEditing::writeBundledSkillFile(const QUrl& fileUrl, const QString& text, QObject* receiver,
                                              std::function<void(bool written)> done)
{
    // Uses run() with a QPointer rather than runFor(), because a failed write must raise its alert
    // even when the receiver is gone; only `done` is skipped then.
    m_bundledFiles.run([this, path = fileUrl.toLocalFile(), bytes = text.toUtf8(),
                        receiver = QPointer<QObject>(receiver), done = std::move(done)]() -> BackgroundWorker::Finish {
        AtomicFile::Options options;
        options.createParentDirectories = false;
        const Result<void> result = AtomicFile::write(path, bytes, options);
        const bool written = result.ok();
        const QString error = result.failure().value_or(QString());
        return [this, receiver, done, written, error] {
            if (!written)
                m_store.window().setErrorMessage(QStringLiteral("Failed to save file: ") + error);
            if (receiver)
                done(written);
        };
    });
}

void DefinitionEditing::waitForBundledSkillFiles()
{
    m_bundledFiles.waitForWork();
}
