/*
 * Builds the simulated cameras and the bus fixture that controller tests share. Each camera is
 * made in two steps: a descriptor block says which units and controls it offers, then setControl
 * stores the answers for each unit and selector. The two have to agree on unit ids, which is why
 * the processing and command units use shared constants. The fixture installs a fresh bus that
 * tests fill with devices, and takes it away again afterwards.
 */
#include "SimulatedCameras.h"

#include "platform/uvc/UvcTransport.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace uvctest {

namespace {

using Control = platform::SimulatedUvcCamera::Control;

// Each int becomes one byte in the order given, so callers write values lowest byte first:
// le({0xF4, 1}) is 0x01F4, or 500. An empty list gives an empty array.
QByteArray le(std::initializer_list<int> bytes)
{
    QByteArray result;
    for (int byte : bytes) {
        result.append(static_cast<char>(byte));
    }
    return result;
}

void addWebcamControls(platform::SimulatedUvcCamera& camera)
{
    // Camera terminal (unit 1).
    camera.setControl(1, 2, {le({0x08}), {}, {}, le({0x09}), le({0x08}), std::nullopt}); // auto-exposure mode
    // The answers stand in the order current, minimum, maximum, step, default. Here they are 156,
    // 3, 2047 (0x07FF), 1 and 250.
    camera.setControl(1, 4,
                      {le({156, 0, 0, 0}), le({3, 0, 0, 0}), le({0xFF, 7, 0, 0}), le({1, 0, 0, 0}), le({250, 0, 0, 0}),
                       std::nullopt});                                                    // exposure time
    camera.setControl(1, 8, {le({1}), le({0}), le({1}), le({1}), le({1}), std::nullopt}); // auto-focus
    camera.setControl(
        1, 11, {le({100, 0}), le({100, 0}), le({0xF4, 1}), le({1, 0}), le({100, 0}), std::nullopt}); // zoom 100..500
    // Pan fills the first four bytes and tilt the last four, each a signed 32-bit number. C0 1C F6
    // FF reads as 0xFFF61CC0, which is -648000.
    camera.setControl(1, 13,
                      {le({0, 0, 0, 0, 0, 0, 0, 0}), le({0xC0, 0x1C, 0xF6, 0xFF, 0xC0, 0x1C, 0xF6, 0xFF}),
                       le({0x40, 0xE3, 0x09, 0, 0x40, 0xE3, 0x09, 0}), le({0x10, 0x0E, 0, 0, 0x10, 0x0E, 0, 0}),
                       le({0, 0, 0, 0, 0, 0, 0, 0}), std::nullopt}); // pan-tilt ±648000 step 3600
    // Processing unit (unit 3).
    camera.setControl(kWebcamProcessingUnit, 2,
                      {le({128, 0}), le({0, 0}), le({255, 0}), le({1, 0}), le({64, 0}), std::nullopt}); // brightness
    // Blue comes first and red second, 16 bits each: the current value is blue 4000 and red 3000,
    // the maximum 8000 for both.
    camera.setControl(kWebcamProcessingUnit, 12,
                      {le({0xA0, 0x0F, 0xB8, 0x0B}), le({0, 0, 0, 0}), le({0x40, 0x1F, 0x40, 0x1F}), le({1, 0, 1, 0}),
                       le({0xA0, 0x0F, 0xA0, 0x0F}), std::nullopt}); // white balance
}

} // namespace

std::shared_ptr<platform::SimulatedUvcCamera> makeWebcam(std::uint8_t interfaceNumber)
{
    // Bit positions in the bitmap are not selectors. Auto-focus is bit 17 here but selector 8 in
    // addWebcamControls, and the white-balance component is bit 7 but selector 12.
    const QByteArray descriptors = platform::UvcDescriptorBuilder()
                                       .cameraTerminal(1, {0x0A, 0x1A, 0x02})               // bits 1, 3, 9, 11, 12, 17
                                       .processingUnit(kWebcamProcessingUnit, {0x81, 0x00}) // bits 0, 7
                                       .outputTerminal(4, kWebcamProcessingUnit)
                                       .build();
    auto camera = std::make_shared<platform::SimulatedUvcCamera>(descriptors, interfaceNumber);
    addWebcamControls(*camera);
    return camera;
}

std::shared_ptr<platform::SimulatedUvcCamera> makeCommandCamera(std::uint8_t interfaceNumber)
{
    // The command unit is put between the processing unit and the output terminal, so the
    // terminal's source is the command unit here. Its bitmap {0xFF, 0x01} sets bits 0 to 8, one
    // for each of the nine commands.
    const QByteArray descriptors =
        platform::UvcDescriptorBuilder()
            .cameraTerminal(1, {0x0A, 0x1A, 0x02})
            .processingUnit(kWebcamProcessingUnit, {0x81, 0x00})
            .extensionUnit(kCommandUnit, platform::UvcDescriptorBuilder::extensionCommandGuid(),
                           {kWebcamProcessingUnit}, {0xFF, 0x01}, 9)
            .outputTerminal(4, kCommandUnit)
            .build();
    auto camera = std::make_shared<platform::SimulatedUvcCamera>(descriptors, interfaceNumber);
    addWebcamControls(*camera);
    // Each command starts with a two-byte zero value and no range, step or default. A test that
    // needs other data replaces the entry with setControl.
    for (std::uint8_t selector = 1; selector <= 9; ++selector) {
        camera->setControl(kCommandUnit, selector, {le({0, 0}), {}, {}, {}, {}, std::nullopt});
    }
    return camera;
}

platform::UvcDeviceInfo deviceInfo(const char* name, std::uint32_t locationId, std::uint16_t vendorId,
                                   std::uint16_t productId)
{
    platform::UvcDeviceInfo info;
    // A null name gives a null QString. Fields that are not set here keep the defaults of
    // UvcDeviceInfo.
    info.name = name != nullptr ? QString::fromUtf8(name) : QString();
    info.locationId = locationId;
    info.vendorId = vendorId;
    info.productId = productId;
    return info;
}

void SimulatedBusFixture::SetUp()
{
    // The fixture keeps its own reference to the installed bus, so tests can add and remove
    // devices while controllers are using it.
    bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
}

void SimulatedBusFixture::TearDown()
{
    platform::UvcBus::setInstance(nullptr);
}

} // namespace uvctest
