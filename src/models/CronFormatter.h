#pragma once

#include <QString>

// Short English descriptions of five-field cron expressions, the same in every interface language.
namespace CronFormatter {

// "Every hour at :05", "Daily at 09:00 UTC", "Weekdays at 14:30 UTC", "Monday at 09:00 UTC", ...;
// the expression itself, unchanged, for any form without a description. Fields are separated by
// spaces only; a one-character hour or minute is written with a leading zero.
QString describe(const QString& expression);

}  // namespace CronFormatter
