#pragma once

#include "devices/core/VXDeviceManager.h"
#include "foundation/audio/VXMuteWatch.h"
#include "pages/PageServices.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/VXDeviceTabServices.h"
#include "platform/core/ServiceSettings.h"
#include "support/Sandbox.h"
#include "support/sim/SimEnvironment.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace devicetab {

inline sim::SimIdentity hidIdentity(std::uint16_t productId, std::uint32_t location, const QString& productName = {})
{
    sim::SimIdentity identity;
    identity.productId = productId;
    identity.locationId = location;
    identity.productName = productName;
    identity.serialNumber = QStringLiteral("SN%1").arg(location, 8, 16, QLatin1Char('0'));
    return identity;
}

// Product ids of the simulated devices the tests plug (HID type table).
inline constexpr std::uint16_t kWebcam = 0x2015;        // type 1
inline constexpr std::uint16_t kSpeakerphone = 0x007D;  // type 63
inline constexpr std::uint16_t kHeadset = 0x0025;       // type 87
inline constexpr std::uint16_t kControlButton = 0x0021; // type 98

// A simulated device world whose manager the devices tab creates when its strip loads.
struct DeviceTabFixture : ::testing::Test {
    DeviceTabFixture() { platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{}); }

    // What the application hands the tab's pages: the world's device layer and the fixture's
    // page registry.
    PageServices pageServices()
    {
        PageServices services = PageServices::fromCurrentContext();
        services.devices = world.services();
        services.pages = &pages;
        return services;
    }

    // What the tab is built with: the world's manager (started when the strip loads), the
    // fixture's page registry and the application's mute listener, not listening to the audio
    // system, and the page services.
    VXDeviceTabServices services()
    {
        VXDeviceTabServices tabServices;
        tabServices.manager = [this]() -> VXDeviceManager& {
            return world.manager() != nullptr ? *world.manager() : world.startManager();
        };
        tabServices.pages = &pages;
        tabServices.muteWatch = VXMuteWatch::shared();
        tabServices.muteWatchEnabled = false;
        tabServices.pageServices = std::make_shared<const PageServices>(pageServices());
        return tabServices;
    }

    sim::SimDevice& make(std::uint16_t productId, std::uint32_t location, const QString& productName = {})
    {
        devices.push_back(
            std::make_unique<sim::SimDevice>(world.hid, world.usb, hidIdentity(productId, location, productName)));
        return *devices.back();
    }
    // Plugs a device while the application runs and lets the arrival and its announcement happen.
    sim::SimDevice& plugLater(std::uint16_t productId, std::uint32_t location)
    {
        sim::SimDevice& device = make(productId, location);
        device.plug();
        world.settle();
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        return device;
    }
    VXUSBDevicePtr record(const sim::SimDevice& device) const { return world.recordFor(device); }

    testsupport::Sandbox sandbox;
    sim::SimEnvironment world;
    VXDevicePageRegistry pages;
    std::vector<std::unique_ptr<sim::SimDevice>> devices;
};

} // namespace devicetab
