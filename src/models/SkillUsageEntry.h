#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One dated use of a skill, as read from the skill-usage log. The id is made anew at every reading.
struct SkillUsageEntry {
    QUuid id;
    QString skill;
    QDateTime date;
};
