#include "JsonDate.h"

#include <cmath>

namespace JsonDate {

double toReferenceSeconds(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpochOffsetSeconds;
}

QDateTime fromReferenceSeconds(double seconds)
{
    const auto msecs = static_cast<qint64>(std::llround((seconds + kReferenceEpochOffsetSeconds) * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

}  // namespace JsonDate
