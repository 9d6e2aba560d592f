#include "devices/speakerphone/VXQSeriesDevice.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "foundation/log/VXLogger.h"

using report::byte;
using report::flag;

VXQSeriesDevice::VXQSeriesDevice() = default;
VXQSeriesDevice::~VXQSeriesDevice() = default;

void VXQSeriesDevice::feature(const QByteArray& report)
{
    // These devices report no outcome; a failed write shows only in the missing reply.
    (void)sendFeatureData(report);
}

void VXQSeriesDevice::query(std::uint8_t command)
{
    feature(report::report7Query(kSettingsGroup, command, report::kReport7ShortSize));
}

void VXQSeriesDevice::set(std::uint8_t command, const QByteArray& data)
{
    feature(report::report7Set(kSettingsGroup, command, data, report::kReport7ShortSize));
}

void VXQSeriesDevice::writeToGetVersion()
{
    query(9);
}
void VXQSeriesDevice::writeToGetName()
{
    query(3);
}
void VXQSeriesDevice::writeToGetLight()
{
    set(12, byte(0));
}
void VXQSeriesDevice::writeToSetLight(bool on)
{
    set(13, byte(1) + flag(on));
}
void VXQSeriesDevice::writeToGetSound(std::uint64_t sound)
{
    set(10, byte(std::int64_t(sound)));
}
void VXQSeriesDevice::writeToGetNoiseReduction()
{
    query(5);
}
void VXQSeriesDevice::writeToSetNoiseReduction(bool on)
{
    set(6, flag(on));
}
void VXQSeriesDevice::writeToGetHDCall()
{
    query(14);
}
void VXQSeriesDevice::writeToSetHDCall(bool on)
{
    set(15, flag(on));
}
void VXQSeriesDevice::writeToGetGainLevel()
{
    query(16);
}
void VXQSeriesDevice::writeToSetGainLevel(std::int64_t level)
{
    set(17, byte(level));
}
void VXQSeriesDevice::writeToGetStandbyTime()
{
    query(7);
}
void VXQSeriesDevice::writeToSetStandbyTime(std::int64_t time)
{
    set(8, byte(time));
}

void VXQSeriesDevice::writeToSetSound(bool on, std::uint64_t sound)
{
    // The sound comes first on the wire; the length fields say 1 although two bytes follow.
    feature(report::report7(kSettingsGroup, 11, report::Report7Header::regular(1), byte(std::int64_t(sound)) + flag(on),
                            report::kReport7ShortSize));
}

void VXQSeriesDevice::writeToSetName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > kNameCapacity) {
        VX_LOG_ERROR("speakerphone name of %d bytes not sent: at most %d fit", static_cast<int>(utf8.size()),
                     kNameCapacity);
        return;
    }
    set(4, utf8);
}
