#pragma once

#include "SkillUsageEntry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The text form of `skill_usage.jsonl`, one JSON object per line that the skill-usage hook appends:
// {"timestamp": "2026-03-01T09:30:05Z", "skill": "pdf"}. Reading is lenient per line: a line that is
// not such an object is skipped, and one whose timestamp is unusable still counts, without an entry.
struct SkillUsageLog {
    // Uses per skill name, the names exactly as logged.
    QMap<QString, int> counts;
    // The lines with a usable timestamp, in file order.
    QList<SkillUsageEntry> entries;

    // Bytes that are not valid UTF-8 give an empty log.
    static SkillUsageLog parse(const QByteArray& bytes);
};
