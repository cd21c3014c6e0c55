#include "platform/Clock.h"

#include <QTimeZone>

namespace Clock {

namespace {
bool gFixed = false;
QDateTime gUtc;
int gOffset = 0;
}  // namespace

QDateTime NowUtc()
{
    return gFixed ? gUtc : QDateTime::currentDateTimeUtc();
}

QDateTime NowLocal()
{
    if (!gFixed)
        return QDateTime::currentDateTime();
    return gUtc.toOffsetFromUtc(gOffset);
}

int UtcOffsetSeconds()
{
    if (gFixed)
        return gOffset;
    return QDateTime::currentDateTime().offsetFromUtc();
}

int UtcOffsetSecondsAt(const QDateTime& utc)
{
    if (gFixed)
        return gOffset;
    return utc.toLocalTime().offsetFromUtc();
}

void SetFixed(const QDateTime& utc, int offsetSeconds)
{
    gFixed = true;
    gUtc = utc.toUTC();
    gOffset = offsetSeconds;
}

void Reset()
{
    gFixed = false;
}

}  // namespace Clock
