/*
 * Splits incoming writes between two responders on one HID interface. Report-10 frames on the boot
 * loader's channel go to the engine, and the rest goes to the base simulator's answer(). The
 * engine's reports return as the replies to the same write, and a request that makes the chip
 * leave unplugs the device.
 */
#include "support/sim/tonewell/SimTonewellSpeakerphone.h"

#include "devices/report/Report9.h"
#include "devices/tonewell/zlb/ZlbStreamReport.h"
#include "support/sim/report/FamilyIdentity.h"

namespace sim {

SimIdentity SimTonewellSpeakerphone::defaultIdentity()
{
    SimIdentity identity =
        familyIdentity(0x0109, QStringLiteral("Simulated Tonewell speakerphone"), QStringLiteral("SIMTW00064"));
    identity.locationId = 0x01230000;
    identity.interfaces = {SimInterface{
        .interfaceNumber = 3, .maxInputReportSize = 64, .usagePage = kBootLoaderUsagePage, .usage = kBootLoaderUsage}};
    return identity;
}

void SimTonewellSpeakerphone::dropBootLoaderUsage(SimIdentity& identity)
{
    // Every interface in the identity is changed, so this has to run before the identity is passed
    // to the constructor.
    for (SimInterface& interface : identity.interfaces) {
        interface.usagePage = 0xFF00;
        interface.usage = 0x01;
    }
}

SimTonewellSpeakerphone::SimTonewellSpeakerphone(std::shared_ptr<platform::SimHidManager> hid,
                                                 std::shared_ptr<platform::SimUsbWatcher> usb, SimIdentity identity)
    : SimTonewell(std::move(hid), std::move(usb), std::move(identity))
{
    // The responder holds the engine weakly and locks it for one request at a time; once the
    // engine is gone, boot-loader frames get no answer.
    std::weak_ptr<ZlbBootLoaderEngine> weakEngine = engine_;
    setFallbackResponder([this, weakEngine](const SimRequest& request) {
        const QByteArray& bytes = request.bytes;
        const bool bootLoaderFrame =
            request.kind == platform::HidReportKind::Output && bytes.size() > 1 &&
            static_cast<std::uint8_t>(bytes[0]) == report::kReport10Id &&
            static_cast<std::uint8_t>(bytes[1]) == zlb::streamAddressByte(zlb::kBootLoaderChannel);
        if (!bootLoaderFrame) return answer(request);
        auto engine = weakEngine.lock();
        if (!engine) return Replies{};
        ZlbBootLoaderEngine::Output output = engine->receive(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                             static_cast<std::size_t>(bytes.size()));
        // Leaving wins over answering: reports gathered in the same call are dropped with the
        // device.
        if (output.leaves) {
            unplug();
            return Replies{};
        }
        Replies replies;
        for (const ZlbBootLoaderEngine::Report& report : output.reports)
            replies.emplace_back(reinterpret_cast<const char*>(report.data()), static_cast<qsizetype>(report.size()));
        return replies;
    });
}

QByteArray SimTonewellSpeakerphone::flash(std::uint32_t size) const
{
    // The engine returns nothing for a range beyond the flash, so too large a size gives an empty
    // array, not a shortened one.
    const std::vector<std::uint8_t> bytes = engine_->flash(0, size);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace sim
