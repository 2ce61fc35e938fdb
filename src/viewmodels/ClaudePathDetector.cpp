#include "ClaudePathDetector.h"

#include "CLIPathResolver.h"

#include <QtConcurrent>

ClaudePathDetector::ClaudePathDetector(QObject* parent)
    : QObject(parent), m_loginShellLookup([] {
          return CLIPathResolver::findInLoginShellPATH(CLIProviderType::Claude, LoginShellPath::shared().answer().get());
      })
{
}

void ClaudePathDetector::detect()
{
    if (m_watcher) {
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    m_detectedPath.reset();
    m_finished = false;

    CLIPathResolver resolver;
    const CLIPathResolver::QuickLookup quick = resolver.lookUpWithoutLoginShell(CLIProviderType::Claude);
    if (quick.path || !quick.askLoginShell) {
        m_detectedPath = quick.path;
        m_finished = true;
        emit finished();
        return;
    }
    m_watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, &ClaudePathDetector::takeAnswer);
    m_watcher->setFuture(QtConcurrent::run([lookup = m_loginShellLookup] { return lookup(); }));
}

void ClaudePathDetector::waitForFinished()
{
    if (!m_watcher)
        return;
    m_watcher->waitForFinished();
    takeAnswer();
}

void ClaudePathDetector::takeAnswer()
{
    if (!m_watcher)
        return;
    QFutureWatcher<std::optional<QString>>* watcher = m_watcher;
    m_watcher = nullptr;
    watcher->disconnect(this);
    watcher->deleteLater();
    m_detectedPath = watcher->result();
    m_finished = true;
    emit finished();
}
