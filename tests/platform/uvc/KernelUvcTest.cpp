// The Linux camera route (LinuxUvcBus, LinuxUvcTransport with SystemV4l2Io, LibusbRawAccess) and the
// Pexon camera list over the kernel test bed: sysfs, udev, /dev/videoN and the usbfs node as the kernel
// shows them, every request answered by the camera's model.
#include "camera/chips/pexon/CameraManager.h"
#include "camera/chips/pexon/PexonCam.h"
#include "platform/uvc/LinuxUvcBus.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "platform/uvc/UsbRawAccess.h"
#include "support/kernel/KernelUsbCamera.h"
#include "support/sim/pexon/SimPexonCamera.h"
#include "support/sim/uvc/SimulatedCameras.h"

#include <gtest/gtest.h>

#include <linux/usb/video.h>

#include <algorithm>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A Pexon webcam at the port of `locationId` (bus 1), numbered `deviceNumber` on its bus.
kernel::KernelUsbDeviceFacts cameraAt(std::uint32_t locationId, std::uint32_t deviceNumber,
                                      std::uint16_t productId = 0x6362)
{
    kernel::KernelUsbDeviceFacts usb;
    usb.vendorId = 0x328F;
    usb.productId = productId;
    usb.serialNumber = QStringLiteral("CAM-%1").arg(locationId, 8, 16, QLatin1Char('0'));
    usb.product = QStringLiteral("Pexon Webcam");
    usb.locationId = locationId;
    usb.deviceNumber = deviceNumber;
    return usb;
}

bool contains(const std::vector<QByteArray>& history, const QByteArray& prefix)
{
    return std::any_of(history.begin(), history.end(),
                       [&](const QByteArray& entry) { return entry.startsWith(prefix); });
}

struct KernelUvcFixture : ::testing::Test {
    void SetUp() override
    {
        bus = std::make_shared<platform::LinuxUvcBus>(QStringLiteral("/sys"), QStringLiteral("/dev"),
                                                      std::make_shared<platform::SystemV4l2Io>(),
                                                      [] { return std::make_unique<platform::LibusbRawAccess>(); });
        platform::UvcBus::setInstance(bus);
    }
    void TearDown() override
    {
        // The Pexon list is the process's: it lets go of this bed's cameras before the bed goes.
        platform::UvcBus::setInstance(std::make_shared<platform::SimulatedUvcBus>());
        (void)pexon::CameraManager::getInstance().enumCameras();
    }

    std::unique_ptr<kernel::KernelUsbCamera> plugCamera(std::shared_ptr<platform::SimulatedUvcCamera> model,
                                                        kernel::KernelUsbDeviceFacts usb, bool driverBinds = true)
    {
        auto camera = std::make_unique<kernel::KernelUsbCamera>(
            kernelUsb, std::move(usb),
            kernel::KernelUvcFunction::Options{
                .camera = std::move(model), .driverBindsAtPlug = driverBinds, .streamingInterface = true});
        camera->plug();
        return camera;
    }

    std::optional<platform::UvcDeviceInfo> listed(std::uint16_t productId)
    {
        for (const platform::UvcDeviceInfo& info : bus->devices()) {
            if (info.productId == productId) {
                return info;
            }
        }
        return std::nullopt;
    }

    static bool send(platform::UvcTransport& transport, std::uint8_t unit, std::uint8_t selector, std::uint8_t request,
                     Bytes& data)
    {
        platform::UvcRequest transfer;
        transfer.requestType =
            (request & 0x80) != 0 ? platform::uvcrequest::kRequestTypeGet : platform::uvcrequest::kRequestTypeSet;
        transfer.request = request;
        transfer.value = static_cast<std::uint16_t>(selector << 8);
        transfer.index = static_cast<std::uint16_t>((unit << 8) | transport.interfaceNumber());
        transfer.length = static_cast<std::uint16_t>(data.size());
        transfer.data = data.data();
        return transport.controlRequest(transfer);
    }

    kernel::KernelTestBed bed;
    kernel::KernelUsb kernelUsb{bed};
    std::shared_ptr<platform::LinuxUvcBus> bus;
};

TEST_F(KernelUvcFixture, TheBusListsTheCameraAndItsDriverCarriesTheControls)
{
    auto model = uvctest::makeImageCamera();
    auto camera = plugCamera(model, cameraAt(0x01230000, 7, 0x0042));
    const auto info = listed(0x0042);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->vendorId, 0x328F);
    EXPECT_EQ(info->locationId, 0x01230000u);
    EXPECT_EQ(info->busNumber, 1);
    EXPECT_EQ(info->deviceAddress, 7);
    EXPECT_EQ(info->serialNumber, QStringLiteral("CAM-01230000"));
    EXPECT_EQ(info->name, QStringLiteral("Pexon Webcam"));
    EXPECT_EQ(bus->videoNodeFor(info->sysfsPath), QStringLiteral("/dev/video0"));

    auto transport = bus->openVideoControl(*info);
    ASSERT_NE(transport, nullptr);
    transport->setRawAccessAllowed(true);
    Bytes brightness(2, 0);
    ASSERT_TRUE(send(*transport, 3, 2, UVC_GET_CUR, brightness));
    EXPECT_EQ(brightness, (Bytes{10, 0}));
    Bytes minimum(2, 0);
    ASSERT_TRUE(send(*transport, 3, 2, UVC_GET_MIN, minimum));
    EXPECT_EQ(minimum, (Bytes{0xC0, 0xFF})) << "-64, through VIDIOC_QUERYCTRL";
    Bytes darker = {0xF6, 0xFF};
    ASSERT_TRUE(send(*transport, 3, 2, UVC_SET_CUR, darker));
    EXPECT_EQ(model->currentValue(3, 2), QByteArray("\xF6\xFF", 2));
    Bytes panTilt = {0x10, 0x0E, 0, 0, 0xF0, 0xF1, 0xFF, 0xFF};
    ASSERT_TRUE(send(*transport, 1, 13, UVC_SET_CUR, panTilt));
    EXPECT_EQ(model->currentValue(1, 13), QByteArray("\x10\x0E\x00\x00\xF0\xF1\xFF\xFF", 8));
    Bytes modes(1, 0);
    ASSERT_TRUE(send(*transport, 1, 2, UVC_GET_CUR, modes));
    EXPECT_EQ(modes, Bytes{0x08});
    EXPECT_TRUE(camera->usbfs()->history().empty()) << "nothing went raw: the driver carried every request";
    EXPECT_FALSE(camera->video()->calls().empty());
}

// A Pexon camera just plugged: its driver has not bound yet, so it has no node. The probe that the
// hot-plug starts must not claim the interface for raw requests, or the driver never binds.
TEST_F(KernelUvcFixture, AProbeAtHotPlugLeavesTheInterfaceToItsDriver)
{
    sim::SimPexonCamera chip(sim::SimPexonCamera::arch0Camera());
    auto camera = plugCamera(chip.uvc(), cameraAt(0x01200000, 5), /*driverBinds=*/false);

    EXPECT_FALSE(pexon::CameraManager::getInstance().enumCameras()) << "nothing to identify without the node";
    pexon::CameraManager::getInstance().finishCall();
    EXPECT_FALSE(contains(camera->usbfs()->history(), "claim")) << "the probe claimed the interface";
    EXPECT_FALSE(contains(camera->usbfs()->history(), "control"));

    ASSERT_TRUE(camera->bindDriver()) << "the driver could not bind: a program holds the interface";
    EXPECT_TRUE(camera->hasVideoNode());
    ASSERT_TRUE(pexon::CameraManager::getInstance().enumCameras()) << "once the node is there, the probe finds it";
    unsigned count = 0;
    scDevice_t devices[2] = {};
    ASSERT_TRUE(PexonCam_EnumCameras(&count, devices, 2));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(devices[0].chipID, 0x75);
    EXPECT_FALSE(contains(camera->usbfs()->history(), "claim")) << "identification went through the driver";
}

// Whoever claimed the interface, letting it go must let the kernel bind its driver: an interface
// claimed before the driver bound would otherwise stay without one (and the camera without video).
TEST_F(KernelUvcFixture, ReleasingAnInterfaceLetsItsDriverBind)
{
    auto model = uvctest::makeImageCamera();
    auto camera = plugCamera(model, cameraAt(0x01400000, 9, 0x0042), /*driverBinds=*/false);
    platform::LibusbRawAccess raw;
    QString error;
    ASSERT_TRUE(raw.open(
        {.busNumber = 1, .deviceAddress = 9, .vendorId = 0x328F, .productId = 0x0042, .portPath = QStringLiteral("4")},
        0, &error))
        << error.toStdString();
    EXPECT_FALSE(camera->bindDriver()) << "a claimed interface keeps the driver off";
    raw.close();
    const auto history = camera->usbfs()->history();
    EXPECT_TRUE(contains(history, "release 0"));
    EXPECT_TRUE(contains(history, "attach 0")) << "the driver was not asked back";
    EXPECT_TRUE(camera->usbfs()->driverBound(0));
    EXPECT_TRUE(camera->hasVideoNode());

    // Detached from a bound driver, it is given back the same way.
    ASSERT_TRUE(raw.open({.busNumber = 1, .deviceAddress = 9, .vendorId = 0x328F, .productId = 0x0042}, 0, &error))
        << error.toStdString();
    EXPECT_FALSE(camera->hasVideoNode());
    raw.close();
    EXPECT_TRUE(camera->hasVideoNode());
}

// The bus hands the address of a camera that left to the next device that enumerates: a raw open
// by bus and address alone would reach that device.
TEST_F(KernelUvcFixture, RawAccessRefusesADeviceThatTookTheAddressOfTheListedCamera)
{
    auto first = plugCamera(uvctest::makeImageCamera(), cameraAt(0x01200000, 5, 0x0042));
    const auto info = listed(0x0042);
    ASSERT_TRUE(info.has_value());
    auto transport = bus->openVideoControl(*info);
    first->unplug();
    auto stranger = uvctest::makeImageCamera();
    auto second = plugCamera(stranger, cameraAt(0x01300000, 5, 0x0077));

    transport->setRawAccessPreferred(true);
    EXPECT_FALSE(transport->open());
    EXPECT_FALSE(contains(second->usbfs()->history(), "claim")) << "the other device was claimed";
    EXPECT_FALSE(contains(second->usbfs()->history(), "detach"));
    EXPECT_TRUE(second->usbfs()->driverBound(0));
}

// GET_INFO and a GET_LEN the camera missed once: both stay with the driver.
TEST_F(KernelUvcFixture, ExtensionUnitInfoAndAMissedLengthStayWithTheDriver)
{
    sim::SimPexonCamera chip(sim::SimPexonCamera::arch0Camera());
    auto camera = plugCamera(chip.uvc(), cameraAt(0x01200000, 5));
    const auto info = listed(0x6362);
    ASSERT_TRUE(info.has_value());
    auto transport = bus->openVideoControl(*info);
    transport->setRawAccessAllowed(true);

    Bytes capabilities(1, 0);
    ASSERT_TRUE(send(*transport, 3, 1, UVC_GET_INFO, capabilities));
    EXPECT_EQ(capabilities, Bytes{0x03});

    chip.uvc()->failRequest(3, 4, UVC_GET_LEN);
    Bytes rom(11, 0);
    EXPECT_FALSE(send(*transport, 3, 4, UVC_GET_CUR, rom)) << "no answer to GET_LEN: the request fails";
    chip.uvc()->failRequest(3, 4, UVC_GET_LEN, false);
    rom = {0xF8, 0xAF, 0x08, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(send(*transport, 3, 4, UVC_SET_CUR, rom)) << "the next request asks the length again";
    EXPECT_FALSE(contains(camera->usbfs()->history(), "claim")) << "a missed GET_LEN sent the request raw";
}

// After a resume the camera enumerates again at the same port under a new device number: the list
// must not keep the camera whose node and descriptors belong to the earlier enumeration.
TEST_F(KernelUvcFixture, TheCameraListDropsACameraThatEnumeratedAgainAtItsPort)
{
    sim::SimPexonCamera chip(sim::SimPexonCamera::arch0Camera());
    auto camera = plugCamera(chip.uvc(), cameraAt(0x01200000, 5));
    auto& manager = pexon::CameraManager::getInstance();
    ASSERT_TRUE(manager.enumCameras());
    std::uint32_t count = 0;
    scDevice_t before[1] = {};
    ASSERT_TRUE(manager.getCamears(count, before, 1));

    camera->unplug();
    camera->setUsb(cameraAt(0x01200000, 6));
    camera->plug();
    ASSERT_TRUE(manager.enumCameras());
    scDevice_t after[1] = {};
    ASSERT_TRUE(manager.getCamears(count, after, 1));
    EXPECT_EQ(manager.getCamera(before[0]), nullptr) << "the earlier enumeration's camera was kept";
    pexon::Camera* current = manager.getCamera(after[0]);
    ASSERT_NE(current, nullptr);
    std::uint8_t value = 0;
    EXPECT_TRUE(current->regRead(0x101F, value));
    EXPECT_EQ(value, 0x75);
}

// The driver was rebound (a reset of the camera, the same device): the node the transport holds
// answers ENODEV, and the transport opens the node that the camera has now.
TEST_F(KernelUvcFixture, ATransportOpensTheNodeAgainWhenItsNodeWent)
{
    auto model = uvctest::makeImageCamera();
    auto camera = plugCamera(model, cameraAt(0x01200000, 5, 0x0042));
    const auto info = listed(0x0042);
    ASSERT_TRUE(info.has_value());
    auto transport = bus->openVideoControl(*info);
    Bytes brightness(2, 0);
    ASSERT_TRUE(send(*transport, 3, 2, UVC_GET_CUR, brightness));

    ASSERT_TRUE(camera->usbfs() != nullptr);
    platform::LibusbRawAccess raw; // the driver goes and comes back, as after a reset
    QString error;
    ASSERT_TRUE(raw.open({.busNumber = 1, .deviceAddress = 5, .vendorId = 0x328F, .productId = 0x0042}, 0, &error))
        << error.toStdString();
    raw.close();
    ASSERT_TRUE(camera->hasVideoNode());

    EXPECT_TRUE(send(*transport, 3, 2, UVC_GET_CUR, brightness)) << "the transport kept its dead node";
    EXPECT_EQ(brightness, (Bytes{10, 0}));
}

} // namespace
