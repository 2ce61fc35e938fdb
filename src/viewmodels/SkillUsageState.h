#pragma once

#include "SkillUsageEntry.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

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
    // Registers (with its script) or removes the logging hook.
    void setSkillUsageHook(bool on);

signals:
    void usageCountsChanged();
    void usageEntriesChanged();

private:
    SkillUsageService& m_service;
    const ClaudeSettingsService& m_settings;
};
