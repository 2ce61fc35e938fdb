/*
 * Puts readings and changes on one worker as jobs that do the slow part there and return a step to
 * run afterwards. That step carries the answer or the failure to the caller.
 */
#include "CodexSkillSync.h"

#include "ClaudeSettingsService.h"
#include "CodexSyncService.h"
#include "Logger.h"

#include <QPointer>

namespace {
const Logger kLog(QStringLiteral("CodexSkillSync"));
}  // namespace

CodexSkillSync::CodexSkillSync(const CodexSyncService& service, const ClaudeSettingsService& settings)
    : m_service(service), m_settings(settings)
{
}

void CodexSkillSync::readIsOn(QObject* receiver, std::function<void(bool on)> done) const
{
    // The job refers to the settings service itself, not a copy, so the service must outlive the
    // work.
    m_work.runFor(receiver, [&settings = m_settings, done = std::move(done)]() -> BackgroundWorker::Finish {
        const bool on = settings.hasCodexSyncHook();
        return [done, on] { done(on); };
    });
}

void CodexSkillSync::setOn(bool on, QObject* receiver, std::function<void(const Failure& problem)> failed) const
{
    // Not tied to the receiver as a reading is: the change is carried out, and a failure logged,
    // even when the receiver has gone.
    m_work.run([&service = m_service, on, receiver = QPointer<QObject>(receiver),
                failed = std::move(failed)]() -> BackgroundWorker::Finish {
        const Result<void> changed = on ? service.enable() : service.disable();
        if (changed.ok())
            return {};
        return [receiver, failed, problem = changed.reason()] {
            kLog.warning(problem.message);
            if (receiver)
                failed(problem);
        };
    });
}

void CodexSkillSync::finishWork() const
{
    // What is handed over may ask for more, such as a reading after a failed change.
    m_work.finishAll();
}
