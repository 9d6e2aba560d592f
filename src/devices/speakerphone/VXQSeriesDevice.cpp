#include "devices/speakerphone/VXQSeriesDevice.h"

#include "devices/report/ByteOrder.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "foundation/log/VXLogger.h"

using report::byte;
using report::flag;

VXQSeriesDevice::VXQSeriesDevice() = default;
VXQSeriesDevice::~VXQSeriesDevice() = default;

const devices::CommandTable* VXQSeriesDevice::commandTable() const
{
    return &speakerphone::compactCommands();
}

// These devices report no outcome: a failed write shows only in the missing reply, so the
// writers below drop their results.

void VXQSeriesDevice::writeToGetVersion()
{
    (void)sendGet(speakerphone::Version);
}
void VXQSeriesDevice::writeToGetName()
{
    (void)sendGet(speakerphone::Name);
}
void VXQSeriesDevice::writeToGetLight()
{
    (void)sendGet(speakerphone::Light, byte(0));
}
void VXQSeriesDevice::writeToSetLight(bool on)
{
    (void)sendSetData(speakerphone::Light, byte(1) + flag(on));
}
void VXQSeriesDevice::writeToGetSound(std::uint64_t sound)
{
    (void)sendGet(speakerphone::Sound, byte(std::int64_t(sound)));
}
void VXQSeriesDevice::writeToGetNoiseReduction()
{
    (void)sendGet(speakerphone::NoiseReduction);
}
void VXQSeriesDevice::writeToSetNoiseReduction(bool on)
{
    (void)sendSet(speakerphone::NoiseReduction, on);
}
void VXQSeriesDevice::writeToGetHDCall()
{
    (void)sendGet(speakerphone::HdCall);
}
void VXQSeriesDevice::writeToSetHDCall(bool on)
{
    (void)sendSet(speakerphone::HdCall, on);
}
void VXQSeriesDevice::writeToGetGainLevel()
{
    (void)sendGet(speakerphone::GainLevel);
}
void VXQSeriesDevice::writeToSetGainLevel(std::int64_t level)
{
    (void)sendSet(speakerphone::GainLevel, level);
}
void VXQSeriesDevice::writeToGetStandbyTime()
{
    (void)sendGet(speakerphone::StandbyTime);
}
void VXQSeriesDevice::writeToSetStandbyTime(std::int64_t time)
{
    (void)sendSet(speakerphone::StandbyTime, time);
}

void VXQSeriesDevice::writeToSetSound(bool on, std::uint64_t sound)
{
    // The sound comes first on the wire.
    (void)sendSetData(speakerphone::Sound, byte(std::int64_t(sound)) + flag(on));
}

void VXQSeriesDevice::writeToSetName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > kNameCapacity) {
        VX_LOG_ERROR("speakerphone name of %d bytes not sent: at most %d fit", static_cast<int>(utf8.size()),
                     kNameCapacity);
        return;
    }
    (void)sendSetText(speakerphone::Name, name);
}
