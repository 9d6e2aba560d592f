// Firmware files of every HID family through their transfers, against the family's simulated device on the
// virtual clock: the file's bytes come from the input, and so do the numbers a device or an upgrade view hands
// the transfer (offsets and lengths the device asks for, block counts, image types).
//
// Input: a family byte, a file length (two bytes) and the file, then the numbers the family's transfer takes.
// Whatever the file and the numbers, every progress shown stays within 0 to 100 and no transfer crashes.
#include "devices/control/VXUSBControllerDevice.h"
#include "devices/dongle/VXNDongleDevice.h"
#include "devices/headset/VXESHeadsDevice.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "support/sim/control/SimControlButton.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"
#include "support/sim/tonewell/SimTonewell.h"
#include "support/sim/webcam/SimWebcam.h"

#include <QFile>

namespace {

// Each input runs one firmware transfer, or part of one, against a simulated device. The entry
// point takes the family byte, writes the file to a scratch folder, then picks a branch that draws
// any further numbers from the same input, so the order of the draws is the input format. Progress
// is gathered by a recording delegate, and for the speakerphone also from posted notifications,
// and is checked once the calls return. Return values of the transfers are dropped, since refusing
// a bad file is a valid outcome.
constexpr std::size_t kLargestFile = 16 * 1024;

// Signed numbers of any size: the transfers take them from devices and views and must refuse or clamp them.
std::int64_t takeInt64(fuzzsupport::FuzzInput& input)
{
    // Built unsigned, first byte highest, so shifting into the top bit is well defined; eight 0xFF
    // bytes give -1, and a first byte of 0x80 or more makes the number negative.
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | input.takeByte();
    return static_cast<std::int64_t>(value);
}

std::int32_t takeInt32(fuzzsupport::FuzzInput& input)
{
    // The upper half is widened before the shift: a 16-bit value promotes to int, and 0x8000
    // shifted by 16 would not fit there.
    return static_cast<std::int32_t>(input.takeU16() | (static_cast<std::uint32_t>(input.takeU16()) << 16));
}

// An empty list passes, so a transfer refused before it shows any progress is accepted.
void requireProgressInRange(const std::vector<int>& progress)
{
    for (int percent : progress) FUZZ_REQUIRE(percent >= 0 && percent <= 100);
}

void speakerphone(fuzzsupport::FuzzInput& input, const QString& path)
{
    sim::FamilyRig<sim::SimSpeakerphone, VXSPKDevice> rig;
    sim::RecordingDelegate view;
    rig.record->setHidDeviceUpgradeDelegate(&view);
    std::vector<int> posted;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer writes into a local vector by reference, so it has to be removed before this
    // function returns; otherwise a later post would reach a dead object.
    const auto token = center.addObserver(QString::fromLatin1(VXSPKDevice::kUpdateProgressNotification),
                                          [&](const platform::Notification& notification) {
                                              posted.push_back(notification.userInfo.value("progress").toInt());
                                          });
    switch (input.takeByte() % 4) {
        case 0:
            (void)rig.record->writeFile(path); // the result is the device's; only what it shows is checked
            break;
        case 1:
            // At most four packets, each with its own offset and length; the loop ends early once
            // the input is used up, and the packet's index goes along as the last argument.
            for (int packet = 0; packet < 4 && !input.empty(); ++packet) {
                const std::int64_t seek = takeInt64(input);
                const std::int64_t length = takeInt64(input);
                (void)rig.record->sendOTAFile(path, seek, length, packet);
            }
            break;
        case 2: {
            // Drawn once and kept, so that the message and the CRC step are given the same block
            // count.
            const std::int32_t blocks = takeInt32(input);
            (void)rig.record->writeToSendFirewareMsg(takeInt32(input), blocks, takeInt32(input), takeInt32(input));
            (void)rig.record->writeToSendFirmwareCRC(path, input.takeByte() % 4, blocks);
            break;
        }
        default:
            // Both CRC sizes are set before any block is sent, so the block transfers run with
            // sizes the input chose.
            rig.record->setApCRCSize(takeInt32(input));
            rig.record->setCpCRCSize(takeInt32(input));
            for (int block = 0; block < 3 && !input.empty(); ++block) {
                const std::int64_t type = input.takeByte() % 4;
                (void)rig.record->writeToSend4KFirmware(path, type, takeInt32(input), takeInt32(input));
            }
            break;
    }
    center.removeObserver(token);
    requireProgressInRange(view.progress());
    requireProgressInRange(posted);
}

// Runs one family's steps on a fresh rig and checks the progress afterwards. It listens through
// the general device delegate; families that report through the upgrade delegate need a rig of
// their own.
template <class Simulator, class Record, typename Transfer>
void transfer(std::uint64_t deviceType, Transfer&& run)
{
    sim::FamilyRig<Simulator, Record> rig(deviceType);
    sim::RecordingDelegate view;
    rig.record->setHidDeviceDelegate(&view);
    run(*rig.record);
    requireProgressInRange(view.progress());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::coreApplication();
    // Installed once for the process and not reset between inputs, so virtual time carries on from
    // one input to the next.
    auto clock = std::make_shared<platform::VirtualClock>();
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QTemporaryDir& folder = fuzzsupport::scratchFolder();
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t family = input.takeByte();
    // The remainder keeps the length at 16383 or less: a length field of 20000 asks for 3616
    // bytes.
    const QByteArray contents = fuzzsupport::toByteArray(input.takeBytes(input.takeU16() % kLargestFile));
    // Only the control button's branch gets the .hex name; a family byte of 11, for example,
    // leaves remainder 4 and selects it.
    const QString path =
        folder.filePath(family % 7 == 4 ? QStringLiteral("firmware.hex") : QStringLiteral("firmware.bin"));
    {
        // The inner scope closes the file, which flushes it, before a transfer opens it by path.
        // The path is reused between inputs, so truncating keeps the tail of a longer earlier file
        // out of this one.
        QFile file(path);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(contents) == contents.size());
    }
    switch (family % 7) {
        case 0:
            speakerphone(input, path);
            break;
        case 1:
            // Begin, file and end run in this order whatever each returns, so the later steps are
            // also tried after an earlier one failed.
            transfer<sim::SimWebcam, VXWSeriesDevice>(1, [&](VXWSeriesDevice& device) {
                (void)device.writeToOTABegin();
                (void)device.writeToOTAFile(path);
                (void)device.writeToOTAEnd(path);
            });
            break;
        case 2:
            transfer<sim::SimHeadset, VXESHeadsDevice>(87, [&](VXESHeadsDevice& device) {
                device.setUpgrading(true);
                (void)device.writeToUpgradeBegin();
                (void)device.writeToUpgradeFile(path);
                (void)device.writeToUpgradeEnd(path);
            });
            break;
        case 3:
            transfer<sim::SimTonewell, VXTonewellDevice>(0, [&](VXTonewellDevice& device) {
                // Taken in a statement of its own, ahead of the flag that chooses between the
                // dongle and the direct stream.
                const std::uint8_t control = input.takeByte();
                (void)(input.takeBool() ? device.streamDongleFile(path, control, {})
                                        : device.streamFile(path, control, {}));
            });
            break;
        case 4: {
            // Built by hand because progress is recorded here through the upgrade delegate, which
            // the shared helper does not set.
            sim::FamilyRig<sim::SimControlButton, VXUSBControllerDevice> rig(98);
            sim::RecordingDelegate view;
            rig.record->setHidDeviceUpgradeDelegate(&view);
            (void)rig.record->writeToUpgradeFile(path);
            requireProgressInRange(view.progress());
            break;
        }
        case 5:
            transfer<sim::SimAudioAdapter, VXNDongleDevice>(92, [&](VXNDongleDevice& device) {
                (void)device.writeToUpgradeBegin();
                (void)device.writeToUpgradeFile(path);
                (void)device.writeToUpgradeEnd(path);
            });
            break;
        // Remainder 6: the headset again, through its ES25 transfer, with a number from the input
        // passed beside the path.
        default:
            transfer<sim::SimHeadset, VXESHeadsDevice>(87, [&](VXESHeadsDevice& device) {
                device.setUpgrading(true);
                (void)device.writeToUpgradeES25File(path, takeInt32(input));
            });
            break;
    }
    return 0;
}
