/*
 * Looks for the tool in two stages: a quick lookup on the calling thread and, only if that asks
 * for it, a login shell search on the worker, whose returned step stores the path and emits
 * finished().
 */
#include "ClaudePathDetector.h"

#include "CLIPathResolver.h"

ClaudePathDetector::ClaudePathDetector(QObject* parent)
    : QObject(parent), m_loginShellLookup([] {
          return CLIPathResolver::findInLoginShellPATH(CLIProviderType::Claude, LoginShellPath::shared().answer().get());
      }),
      m_worker(1, nullptr, BackgroundWorker::Leftover::LeaveIt)
{
}

void ClaudePathDetector::detect()
{
    // Dropped even when the quick lookup settles the matter, so that no older answer can overwrite
    // the new one.
    m_lookups.dropAll();
    m_detectedPath.reset();
    m_finished = false;

    CLIPathResolver resolver;
    const CLIPathResolver::QuickLookup quick = resolver.lookUpWithoutLoginShell(CLIProviderType::Claude);
    // Here finished() is emitted before detect() returns, so a listener must already be connected.
    if (quick.path || !quick.askLoginShell) {
        m_detectedPath = quick.path;
        m_finished = true;
        emit finished();
        return;
    }
    m_worker.runNewest(this, m_lookups, [this, lookup = m_loginShellLookup]() -> BackgroundWorker::Finish {
        std::optional<QString> path = lookup();
        return [this, path] {
            m_detectedPath = path;
            m_finished = true;
            emit finished();
        };
    });
}

void ClaudePathDetector::waitForFinished()
{
    m_worker.finishAll();
}
