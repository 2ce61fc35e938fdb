#pragma once

#include "BackgroundWorker.h"
#include "Result.h"

#include <QString>

#include <functional>
#include <optional>

class ClaudeSettingsService;
class CodexSyncService;
class QObject;

// The switch that keeps the user's skills linked for the `codex` tool: on exactly while its hook is in
// the `claude` tool's settings file. Its readings and changes run on a worker, one after the other in
// the order asked, so a reading sees every change asked before it.
class CodexSkillSync {
public:
    CodexSkillSync(const CodexSyncService& service, const ClaudeSettingsService& settings);

    // Whether the sync is on, read from the settings file; `done` hears it later on the GUI thread,
    // unless `receiver` is gone by then.
    void readIsOn(QObject* receiver, std::function<void(bool on)> done) const;
    // Switches the sync on or off after what was asked before. On failure nothing changed, and
    // `failed` hears why later on the GUI thread, unless `receiver` is gone by then.
    void setOn(bool on, QObject* receiver, std::function<void(const Failure& problem)> failed) const;
    // Waits until the readings and changes asked for so far have run, and what they hand over has too.
    void finishWork() const;

private:
    const CodexSyncService& m_service;
    const ClaudeSettingsService& m_settings;
    // The object holds no state of its own, so a const one still works on its worker.
    mutable BackgroundWorker m_work {1};
};
