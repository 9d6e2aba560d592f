/*
 * Connects one interface of a simulated device to the boot-loader engine. Output reports on that
 * interface go to the engine and its reports come back as replies, while requests of another kind
 * or on another interface get an empty answer.
 */
#include "support/sim/tonewell/SimZlbBootLoader.h"

#include "support/sim/report/FamilyIdentity.h"

namespace sim {

SimIdentity SimZlbBootLoader::defaultIdentity()
{
    SimIdentity identity =
        familyIdentity(0x0064, QStringLiteral("Simulated Tonewell speakerphone"), QStringLiteral("SIMTWZLB01"));
    identity.locationId = 0x01230000;
    // Order matters here: the responder compares the position in this list, not the interface
    // number. The boot loader is number 4 but sits at index 1, which is kBootLoaderInterfaceIndex.
    identity.interfaces = {
        SimInterface{.interfaceNumber = 3, .maxInputReportSize = 32, .usagePage = 0x0C, .usage = 0x01},
        SimInterface{.interfaceNumber = 4,
                     .maxInputReportSize = 64,
                     .usagePage = kBootLoaderUsagePage,
                     .usage = kBootLoaderUsage}};
    return identity;
}

SimZlbBootLoader::SimZlbBootLoader(std::shared_ptr<platform::SimHidManager> hid,
                                   std::shared_ptr<platform::SimUsbWatcher> usb, SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity))
{
    std::weak_ptr<ZlbBootLoaderEngine> weakEngine = engine_;
    setFallbackResponder([this, weakEngine](const SimRequest& request) {
        // The lock keeps the engine alive until this request is answered.
        auto engine = weakEngine.lock();
        if (!engine || request.interfaceIndex != kBootLoaderInterfaceIndex ||
            request.kind != platform::HidReportKind::Output) {
            return Replies{};
        }
        ZlbBootLoaderEngine::Output output =
            engine->receive(reinterpret_cast<const std::uint8_t*>(request.bytes.constData()),
                            static_cast<std::size_t>(request.bytes.size()));
        // The device is unplugged on the writing thread, and reports already gathered are dropped.
        if (output.leaves) {
            unplug();
            return Replies{};
        }
        Replies replies;
        for (const ZlbBootLoaderEngine::Report& report : output.reports) {
            replies.emplace_back(reinterpret_cast<const char*>(report.data()), static_cast<qsizetype>(report.size()));
        }
        return replies;
    });
}

} // namespace sim
