#include "cloud/crypto/VXTimestamp.h"

#include "platform/core/Clock.h"

std::int64_t VXTimestamp::currentMillisecondTimestamp()
{
    return platform::Clock::instance().currentMSecsSinceEpoch();
}

QString VXTimestamp::currentMillisecondTimestampString()
{
    return QString::number(currentMillisecondTimestamp());
}
