/*
 * Makes simulated cameras for tests, and the bus fixture they can be plugged into. The three
 * camera makers follow one path: build descriptors, construct the camera from them, then fill its
 * control table, with the descriptor bits and the table entries chosen to match. makeWebcam() and
 * makeCommandCamera() share one set of hand-written control values, and the latter puts an
 * extension unit behind the processing unit. makeImageCamera() works from a table of named
 * controls instead, so a test can leave some out.
 */
#include "support/sim/uvc/SimulatedCameras.h"

#include "platform/uvc/UvcTransport.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace uvctest {

namespace {

using Control = platform::SimulatedUvcCamera::Control;

// Takes the bytes as they travel, lowest first, so a 16-bit 500 is written {0xF4, 1}. Values are
// meant to lie in 0..255; the cast keeps the low byte.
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
    camera.setControl(1, 4,
                      {le({156, 0, 0, 0}), le({3, 0, 0, 0}), le({0xFF, 7, 0, 0}), le({1, 0, 0, 0}), le({250, 0, 0, 0}),
                       std::nullopt});                                                    // exposure time
    camera.setControl(1, 8, {le({1}), le({0}), le({1}), le({1}), le({1}), std::nullopt}); // auto-focus
    camera.setControl(
        1, 11, {le({100, 0}), le({100, 0}), le({0xF4, 1}), le({1, 0}), le({100, 0}), std::nullopt}); // zoom 100..500
    // Two signed 32-bit numbers, pan then tilt: C0 1C F6 FF is 0xFFF61CC0, which is -648000, and
    // 40 E3 09 00 is 648000.
    camera.setControl(1, 13,
                      {le({0, 0, 0, 0, 0, 0, 0, 0}), le({0xC0, 0x1C, 0xF6, 0xFF, 0xC0, 0x1C, 0xF6, 0xFF}),
                       le({0x40, 0xE3, 0x09, 0, 0x40, 0xE3, 0x09, 0}), le({0x10, 0x0E, 0, 0, 0x10, 0x0E, 0, 0}),
                       le({0, 0, 0, 0, 0, 0, 0, 0}), std::nullopt}); // pan-tilt ±648000 step 3600
    // Processing unit (unit 3).
    camera.setControl(kWebcamProcessingUnit, 2,
                      {le({128, 0}), le({0, 0}), le({255, 0}), le({1, 0}), le({64, 0}), std::nullopt}); // brightness
    // Two 16-bit components share this 4-byte field: the current value reads 4000 and 3000, the
    // default 4000 and 4000, the maximum 8000 for both.
    camera.setControl(kWebcamProcessingUnit, 12,
                      {le({0xA0, 0x0F, 0xB8, 0x0B}), le({0, 0, 0, 0}), le({0x40, 0x1F, 0x40, 0x1F}), le({1, 0, 1, 0}),
                       le({0xA0, 0x0F, 0xA0, 0x0F}), std::nullopt}); // white balance
}

} // namespace

std::shared_ptr<platform::SimulatedUvcCamera> makeWebcam(std::uint8_t interfaceNumber)
{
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
    // The units form a chain by source id: terminal 1, processing unit 3, command unit 6, output
    // terminal 4. The output terminal must therefore name the command unit here, not the
    // processing unit as in makeWebcam(). The bitmap FF 01 has nine bits set, matching the count
    // of 9 and the selectors 1 to 9 filled in below.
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
    for (std::uint8_t selector = 1; selector <= 9; ++selector) {
        // Two zero bytes as the current value; range, step and default stay empty.
        camera->setControl(kCommandUnit, selector, {le({0, 0}), {}, {}, {}, {}, std::nullopt});
    }
    return camera;
}

namespace {

// Writes the low `size` bytes of a number, lowest first and in two's complement: 6500 in 2 bytes
// is 64 19, and -40 is D8 FF.
QByteArray littleEndian(std::int64_t value, int size)
{
    QByteArray bytes;
    for (int index = 0; index < size; ++index) {
        bytes.append(static_cast<char>((value >> (8 * index)) & 0xFF));
    }
    return bytes;
}

struct ImageControl {
    const char* name;
    std::uint8_t unit;
    std::uint8_t selector;
    int bit; // in the unit's bmControls
    int size;
    // The order follows the values handed to setControl(), current first. The rows below are
    // positional, so swapping two fields here would silently change what the camera answers.
    std::int64_t current, minimum, maximum, resolution, defaultValue;
};

constexpr std::uint8_t kTerminal = 1;

// The names are the keys that `without` is matched against, letter for letter. Pan-tilt is missing
// because its 8-byte value holds two numbers, which one row cannot express; makeImageCamera() adds
// it under the name "pan-tilt-abs".
const ImageControl kImageControls[] = {
    {"auto-exposure-mode", kTerminal, 2, 1, 1, 8, 0, 0, 9, 8},
    {"exposure-time-abs", kTerminal, 4, 3, 4, 300, 1, 10000, 1, 156},
    {"focus-abs", kTerminal, 6, 5, 2, 50, 0, 200, 1, 0},
    {"auto-focus", kTerminal, 8, 17, 1, 1, 0, 1, 1, 1},
    {"iris-abs", kTerminal, 9, 7, 2, 0, 0, 3, 1, 0},
    {"zoom-abs", kTerminal, 11, 9, 2, 240, 100, 500, 1, 100},
    {"roll-abs", kTerminal, 15, 13, 2, 0, 0, 3, 1, 0},
    {"backlight-compensation", kWebcamProcessingUnit, 1, 8, 2, 1, 0, 2, 1, 1},
    {"brightness", kWebcamProcessingUnit, 2, 0, 2, 10, -64, 64, 1, 0},
    {"contrast", kWebcamProcessingUnit, 3, 1, 2, 50, 0, 100, 1, 32},
    {"power-line-frequency", kWebcamProcessingUnit, 5, 10, 1, 1, 0, 2, 1, 2},
    {"hue", kWebcamProcessingUnit, 6, 2, 2, 0, -40, 40, 1, 0},
    {"saturation", kWebcamProcessingUnit, 7, 3, 2, 64, 0, 128, 1, 60},
    {"sharpness", kWebcamProcessingUnit, 8, 4, 2, 3, 0, 7, 1, 2},
    {"white-balance-temp", kWebcamProcessingUnit, 10, 6, 2, 4600, 2800, 6500, 1, 4600},
    {"auto-white-balance-temp", kWebcamProcessingUnit, 11, 12, 1, 1, 0, 1, 1, 1},
};

} // namespace

// Goes through the table twice with the same test on `without`: first to set descriptor bits,
// then, once the camera exists, to store the values. Both passes must skip the same rows, or the
// camera would advertise a control it has no entry for, or the reverse. With nothing left out the
// terminal's bitmap is AA 2A 02; without "focus-abs" (bit 5) its first byte becomes 8A. A name
// that matches no control has no effect.
std::shared_ptr<platform::SimulatedUvcCamera> makeImageCamera(const std::set<std::string>& without)
{
    std::vector<std::uint8_t> terminalBits(3, 0);
    std::vector<std::uint8_t> unitBits(2, 0);
    const bool panTilt = without.count("pan-tilt-abs") == 0;
    if (panTilt) terminalBits[1] |= 1u << 3; // bit 11
    for (const ImageControl& control : kImageControls) {
        if (without.count(control.name) != 0) continue;
        std::vector<std::uint8_t>& bits = control.unit == kTerminal ? terminalBits : unitBits;
        bits[static_cast<std::size_t>(control.bit / 8)] |= static_cast<std::uint8_t>(1u << (control.bit % 8));
    }
    const QByteArray descriptors = platform::UvcDescriptorBuilder()
                                       .cameraTerminal(kTerminal, {terminalBits[0], terminalBits[1], terminalBits[2]})
                                       .processingUnit(kWebcamProcessingUnit, {unitBits[0], unitBits[1]})
                                       .outputTerminal(4, kWebcamProcessingUnit)
                                       .build();
    auto camera = std::make_shared<platform::SimulatedUvcCamera>(descriptors, 0);
    for (const ImageControl& control : kImageControls) {
        if (without.count(control.name) != 0) continue;
        const int size = control.size;
        camera->setControl(control.unit, control.selector,
                           {littleEndian(control.current, size), littleEndian(control.minimum, size),
                            littleEndian(control.maximum, size), littleEndian(control.resolution, size),
                            littleEndian(control.defaultValue, size), std::nullopt});
    }
    // Must depend on the same flag as bit 11 above. The range is ±648000 with a step of 3600 for
    // both axes.
    if (panTilt) {
        camera->setControl(kTerminal, 13,
                           {le({0, 0, 0, 0, 0, 0, 0, 0}), le({0xC0, 0x1C, 0xF6, 0xFF, 0xC0, 0x1C, 0xF6, 0xFF}),
                            le({0x40, 0xE3, 0x09, 0, 0x40, 0xE3, 0x09, 0}), le({0x10, 0x0E, 0, 0, 0x10, 0x0E, 0, 0}),
                            le({0, 0, 0, 0, 0, 0, 0, 0}), std::nullopt});
    }
    return camera;
}

// A null `name` gives an empty device name; fields not set here keep the defaults of
// UvcDeviceInfo.
platform::UvcDeviceInfo deviceInfo(const char* name, std::uint32_t locationId, std::uint16_t vendorId,
                                   std::uint16_t productId)
{
    platform::UvcDeviceInfo info;
    info.name = name != nullptr ? QString::fromUtf8(name) : QString();
    info.locationId = locationId;
    info.vendorId = vendorId;
    info.productId = productId;
    return info;
}

// The fixture and the global instance share one bus, so what a test does through `bus` is what
// code asking UvcBus sees. A derived fixture with its own SetUp() has to call this one first.
void SimulatedBusFixture::SetUp()
{
    bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
}

// Clears the global instance so the next test does not meet this bus; `bus` itself lives until the
// fixture is destroyed.
void SimulatedBusFixture::TearDown()
{
    platform::UvcBus::setInstance(nullptr);
}

} // namespace uvctest
