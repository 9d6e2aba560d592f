/*
 * Builds a simulated webcam whose descriptors and control answers come from one table, so a
 * control added as a row is both advertised and answered. controlUnits() turns the rows' bits into
 * the two unit bitmaps, descriptors() closes that chain with an output terminal, and install()
 * stores the rows' values under their unit and selector. Auto-exposure mode, focus and pan-tilt
 * stay outside the table and are handled by hand in both places. makeCamera() joins the steps:
 * descriptors first, then the controls on the finished camera.
 */
#include "support/sim/uvc/SimImageControls.h"

#include "platform/uvc/UvcDescriptorBuilder.h"

#include <array>

namespace sim {

namespace {

struct ImageControl {
    std::uint8_t unit;
    std::uint8_t selector;
    int bit; // in the unit's bmControls
    int size;
    // The range comes first and the current value last, whereas Control starts with the current
    // value; install() does the reordering.
    std::int64_t minimum, maximum, resolution, defaultValue, current;
};

constexpr std::uint8_t kTerminal = SimImageControls::kTerminal;
constexpr std::uint8_t kUnit = SimImageControls::kProcessingUnit;

// Selector, bmControls bit and field size as the video class defines them.
constexpr ImageControl kControls[] = {
    {kTerminal, 4, 3, 4, 3, 2047, 1, 156, 312},    // exposure-time-abs (100 µs units)
    {kTerminal, 9, 7, 2, 0, 3, 1, 0, 0},           // iris-abs (flip bits on some firmware; none set)
    {kTerminal, 8, 17, 1, 0, 1, 1, 1, 1},          // auto-focus
    {kTerminal, 11, 9, 2, 100, 400, 1, 100, 150},  // zoom-abs
    {kTerminal, 15, 13, 2, 0, 3, 1, 0, 0},         // roll-abs (flip bits on some firmware; none set)
    {kUnit, 1, 8, 2, 0, 2, 1, 1, 1},               // backlight-compensation
    {kUnit, 2, 0, 2, -64, 64, 1, 0, 12},           // brightness
    {kUnit, 3, 1, 2, 0, 100, 1, 50, 56},           // contrast
    {kUnit, 5, 10, 1, 0, 2, 1, 1, 1},              // power-line-frequency
    {kUnit, 6, 2, 2, -40, 40, 1, 0, 4},            // hue
    {kUnit, 7, 3, 2, 0, 128, 1, 64, 72},           // saturation
    {kUnit, 8, 4, 2, 0, 15, 1, 4, 6},              // sharpness
    {kUnit, 10, 6, 2, 2800, 6500, 10, 4600, 5000}, // white-balance-temp
    {kUnit, 11, 12, 1, 0, 1, 1, 1, 1},             // auto-white-balance-temp
};

// These three have no row in kControls: auto-exposure mode answers no minimum or maximum, focus
// takes its current value from the caller, and pan-tilt packs two numbers into one field. A bit
// listed here therefore needs its own setControl() call in install().
constexpr int kAutoExposureModeBit = 1;
constexpr int kFocusBit = 5;
constexpr int kPanTiltBit = 11;
// In arc-seconds, as the video class counts pan and tilt: 180000 is 50 degrees, or 50 steps of
// 3600 to either side.
constexpr std::int32_t kPanTiltLimit = 180000;
constexpr std::int32_t kPanTiltStep = 3600;

// Lowest byte first, in two's complement: the shift carries the sign down, so -64 in 2 bytes gives
// C0 FF and 2047 gives FF 07. Bytes beyond `size` are cut off.
QByteArray littleEndian(std::int64_t value, int size)
{
    QByteArray bytes;
    for (int index = 0; index < size; ++index) {
        bytes.append(static_cast<char>((value >> (8 * index)) & 0xFF));
    }
    return bytes;
}

QByteArray panTilt(std::int32_t pan, std::int32_t tilt)
{
    return littleEndian(pan, 4) + littleEndian(tilt, 4);
}

void setBit(std::vector<std::uint8_t>& bits, int bit)
{
    // Bit 17 lands in byte 2 with mask 0x02. The vector must already reach that byte, since
    // nothing grows it here.
    bits[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
}

} // namespace

QByteArray SimImageControls::descriptors()
{
    return controlUnits().outputTerminal(kOutputTerminal, kProcessingUnit).build();
}

platform::UvcDescriptorBuilder SimImageControls::controlUnits()
{
    std::vector<std::uint8_t> terminalBits(3, 0);
    std::vector<std::uint8_t> unitBits(2, 0);
    setBit(terminalBits, kAutoExposureModeBit);
    setBit(terminalBits, kFocusBit);
    setBit(terminalBits, kPanTiltBit);
    // With the rows added to the three bits above, the terminal's bitmap is AA 2A 02 and the
    // processing unit's 5F 15.
    for (const ImageControl& control : kControls) {
        setBit(control.unit == kTerminal ? terminalBits : unitBits, control.bit);
    }
    platform::UvcDescriptorBuilder builder;
    builder.cameraTerminal(kTerminal, terminalBits).processingUnit(kProcessingUnit, unitBits, kTerminal);
    return builder;
}

void SimImageControls::install(platform::SimulatedUvcCamera& camera, std::int64_t focus)
{
    using Control = platform::SimulatedUvcCamera::Control;
    // Auto-exposure mode answers its bitmap of modes as the resolution: manual (1) and aperture
    // priority (8); the camera runs in aperture priority.
    camera.setControl(kTerminal, 2, Control{littleEndian(8, 1), {}, {}, littleEndian(0x09, 1), littleEndian(8, 1), {}});
    for (const ImageControl& control : kControls) {
        camera.setControl(control.unit, control.selector,
                          Control{littleEndian(control.current, control.size),
                                  littleEndian(control.minimum, control.size),
                                  littleEndian(control.maximum, control.size),
                                  littleEndian(control.resolution, control.size),
                                  littleEndian(control.defaultValue, control.size),
                                  {}});
    }
    // `focus` is stored as given, without a check against the range 0..1023.
    camera.setControl(kTerminal, 6,
                      Control{littleEndian(focus, 2),
                              littleEndian(0, 2),
                              littleEndian(1023, 2),
                              littleEndian(1, 2),
                              littleEndian(0, 2),
                              {}});
    camera.setControl(kTerminal, 13,
                      Control{panTilt(0, 0),
                              panTilt(-kPanTiltLimit, -kPanTiltLimit),
                              panTilt(kPanTiltLimit, kPanTiltLimit),
                              panTilt(kPanTiltStep, kPanTiltStep),
                              panTilt(0, 0),
                              {}});
}

std::shared_ptr<platform::SimulatedUvcCamera> SimImageControls::makeCamera(std::int64_t focus)
{
    auto camera = std::make_shared<platform::SimulatedUvcCamera>(descriptors(), 0);
    install(*camera, focus);
    return camera;
}

} // namespace sim
