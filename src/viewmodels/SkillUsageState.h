#pragma once

#include "BackgroundWorker.h"
#include "Result.h"
#include "SkillUsageEntry.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ClaudeSettingsService;
class SkillUsageService;

// How often the `claude` tool used each skill, as the skill inspector and the statistics sheet show
// it, and the hook that logs those uses. The counts change only when they are read again.
class SkillUsageState : public QObject {
    Q_OBJECT
public:
    SkillUsageState(SkillUsageService& service, const ClaudeSettingsService& settings, QObject* parent = nullptr);

    // Reads the usage log again.
    void reloadUsage();
    int skillUsageCount(const QString& skill) const;
    // All uses without a start; else those dated at or after it.
    QList<SkillUsageEntry> usageEntries(const std::optional<QDateTime>& since) const;

    // Whether the tool's settings register the logging hook; read from the file each time.
    bool hasSkillUsageHook() const;
    // The same, read on a worker: `done` hears it later on the GUI thread, unless `receiver` is gone by
    // then. Readings and changes of the hook run one after the other in the order asked.
    void readSkillUsageHook(QObject* receiver, std::function<void(bool on)> done) const;
    // Registers (with its script) or removes the logging hook on the worker, after what was asked
    // before. When the settings file could not be changed, `failed` hears why later on the GUI thread,
    // unless `receiver` is gone by then.
    void setSkillUsageHook(bool on, QObject* receiver, std::function<void(const Failure& problem)> failed);
    // Waits until the readings and changes of the hook asked for so far have run, and what they hand
    // over has too.
    void finishHookWork() const;

signals:
    void usageCountsChanged();
    void usageEntriesChanged();

private:
    SkillUsageService& m_service;
    const ClaudeSettingsService& m_settings;
    // Reading the hook changes nothing here, so a const object still reads on its worker.
    mutable BackgroundWorker m_hookWork {1};
};
