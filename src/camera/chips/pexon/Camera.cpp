#include "camera/chips/pexon/Camera.h"

#include "platform/uvc/UvcTransport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pexon {

namespace {

constexpr std::uint16_t kChipIdRegister = 0x101F;
constexpr std::uint8_t kExtendedChipIdMarker = 0xAA;
constexpr std::uint16_t kExtendedChipId0 = 0x80F0;
constexpr std::uint16_t kExtendedChipId1 = 0x80F1;
constexpr std::uint16_t kExtendedChipId3 = 0x80F3;
constexpr std::uint16_t kIdentificationRomAddress = 0xAFF8;

constexpr std::uint16_t kRegister1200 = 0x1200;
constexpr std::uint16_t kRegister8001 = 0x8001;

constexpr std::uint16_t kGpioInput0 = 0x1005;
constexpr std::uint16_t kGpioOutput0 = 0x1006;
constexpr std::uint16_t kGpioEnable0 = 0x1007;

// Chips whose I2C master sits in the register block at 0x8600.
constexpr std::uint16_t kChips8600[] = {0x86, 0x88, 0x89, 0x90, 0x98, 0x99};

// The ROM rows whose record names the chip variant only after a look at its registers.
constexpr std::uint32_t kRow270 = 18;
constexpr std::uint32_t kRow271 = 19;
constexpr std::uint32_t kRow276AtBFF8 = 16;
constexpr std::uint32_t kRow280 = 20;
constexpr std::uint32_t kRow281 = 21;
constexpr std::uint32_t kRow288 = 33;

bool sameRom(const std::array<std::uint8_t, 8>& record, const char* characters)
{
    return std::memcmp(record.data(), characters, 4) == 0;
}

bool anyRom(const std::array<std::uint8_t, 8>& record, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return sameRom(record, name); });
}

} // namespace

Camera::Camera() = default;

Camera::Camera(std::unique_ptr<platform::UvcTransport> usbInterface, bool rawAccessAllowed)
    : usbInterface_(std::move(usbInterface)), rawAccessAllowed_(rawAccessAllowed)
{
}

Camera::~Camera()
{
    finishCall();
}

void Camera::finishCall()
{
    if (usbInterface_ && usbInterface_->rawAccessAllowed()) usbInterface_->setRawAccessAllowed(false);
}

bool Camera::romIndexIn(std::initializer_list<std::uint32_t> indexes) const
{
    return std::find(indexes.begin(), indexes.end(), romInfo.romIndex) != indexes.end();
}

// --- transport and registers -------------------------------------------------------------------

bool Camera::controlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint8_t selector, std::uint8_t unit,
                             std::uint8_t* data, std::uint16_t length, int /*timeout*/)
{
    if (!usbInterface_) return false;
    if (length != 0 && data == nullptr) return false;
    // Requests whose size the kernel driver cannot pass on (a selector-6 chunk shorter than the
    // control) go out raw; the driver gets the interface back when the call ends.
    if (rawAccessAllowed_ && !usbInterface_->rawAccessAllowed()) usbInterface_->setRawAccessAllowed(true);
    platform::UvcRequest transfer;
    transfer.requestType = requestType;
    transfer.request = request;
    transfer.value = static_cast<std::uint16_t>(selector << 8);
    transfer.index = static_cast<std::uint16_t>((unit << 8) | usbInterface_->interfaceNumber());
    transfer.length = length;
    transfer.data = data;
    return usbInterface_->controlRequest(transfer);
}

bool Camera::xuRead(std::uint8_t unit, std::uint8_t selector, std::uint8_t* out, std::uint16_t length)
{
    if (out == nullptr) return false;
    return controlTransfer(kGetRequestType, kGetCur, selector, unit, out, length);
}

bool Camera::xuWrite(std::uint8_t unit, std::uint8_t selector, const std::uint8_t* data, std::uint16_t length)
{
    if (data == nullptr) return false;
    std::vector<std::uint8_t> copy(data, data + length);
    return controlTransfer(kSetRequestType, kSetCur, selector, unit, copy.data(), length);
}

bool Camera::regWrite(std::uint16_t address, std::uint8_t value)
{
    std::uint8_t packet[4] = {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8), value,
                              0x00};
    return controlTransfer(kSetRequestType, kSetCur, kSelectorRegister, kUnit, packet, sizeof packet);
}

bool Camera::regRead(std::uint16_t address, std::uint8_t& value)
{
    std::uint8_t packet[4] = {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8), 0x00,
                              0xFF};
    if (!controlTransfer(kSetRequestType, kSetCur, kSelectorRegister, kUnit, packet, sizeof packet)) return false;
    std::uint8_t answer[4] = {0, 0, 0, 0};
    if (!controlTransfer(kGetRequestType, kGetCur, kSelectorRegister, kUnit, answer, sizeof answer)) return false;
    value = answer[2];
    return true;
}

bool Camera::regReads(std::uint16_t address, std::uint8_t* values, std::uint32_t count)
{
    if (values == nullptr || std::uint32_t{address} + count > 0x10000) return false;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (!regRead(static_cast<std::uint16_t>(address + index), values[index])) return false;
    }
    return true;
}

bool Camera::regWrites(std::uint16_t address, const std::uint8_t* values, std::uint32_t count)
{
    if (values == nullptr || std::uint32_t{address} + count > 0x10000) return false;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (!regWrite(static_cast<std::uint16_t>(address + index), values[index])) return false;
    }
    return true;
}

bool Camera::regWriteMask(std::uint16_t address, std::uint8_t mask, std::uint8_t value)
{
    std::uint8_t old = 0;
    if (!regRead(address, old)) return false;
    return regWrite(address, static_cast<std::uint8_t>((old & ~mask) | (value & mask)));
}

bool Camera::setRegisterBit(std::uint16_t address, int bit, bool on)
{
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    return regWriteMask(address, mask, on ? mask : 0);
}

bool Camera::enableAsicRegBit(std::uint16_t address, int bit)
{
    return setRegisterBit(address, bit, true);
}

bool Camera::disableAsicRegBit(std::uint16_t address, int bit)
{
    return setRegisterBit(address, bit, false);
}

bool Camera::romRead(std::uint16_t address, std::uint8_t* out, std::uint32_t /*length*/)
{
    if (out == nullptr) return false;
    std::uint8_t packet[11] = {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8),
                               0x08};
    if (!controlTransfer(kSetRequestType, kSetCur, kSelectorRom, kUnit, packet, sizeof packet)) return false;
    std::uint8_t answer[11] = {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8),
                               0x08};
    if (!controlTransfer(kGetRequestType, kGetCur, kSelectorRom, kUnit, answer, sizeof answer)) return false;
    std::memcpy(out, answer + 3, 8);
    return true;
}

bool Camera::xu5Read(std::uint8_t& value)
{
    std::uint8_t answer[11] = {};
    if (!controlTransfer(kGetRequestType, kGetCur, kSelectorXu5, kUnit, answer, sizeof answer)) return false;
    value = answer[3];
    return true;
}

bool Camera::isConnect()
{
    std::uint8_t answer[4] = {};
    return controlTransfer(kGetRequestType, kGetCur, kSelectorRegister, kUnit, answer, sizeof answer);
}

// --- identification ----------------------------------------------------------------------------

bool Camera::getChipID(std::uint16_t& id)
{
    std::uint8_t value = 0;
    if (!regRead(kChipIdRegister, value)) return false;
    if (value != kExtendedChipIdMarker) {
        id = value;
        return true;
    }
    // The newer chips answer 0xAA there and carry their id in the 0x80F0 page.
    std::uint8_t b0 = 0, b1 = 0, b3 = 0;
    if (!regRead(kExtendedChipId0, b0) || !regRead(kExtendedChipId1, b1) || !regRead(kExtendedChipId3, b3))
        return false;
    switch (b0) {
        case 0x85:
        case 0x86:
        case 0x88:
        case 0x89:
        case 0x90:
        case 0x98:
        case 0x99:
            id = b0;
            return true;
        default:
            break;
    }
    if (b1 != 0x02) return false;
    if (b0 == 0x00 && b3 == 0x24)
        id = 0x200;
    else if (b0 == 0x01 && b3 == 0x23)
        id = 0x2201;
    else if (b0 == 0x04 && b3 == 0x24)
        id = 0x204;
    else
        return false;
    return true;
}

ASIC_ARCH_TYPE Camera::getChipArchType(std::uint16_t& id)
{
    if (!getChipID(id)) return ASIC_ARCH_UNKNOWN;
    return RomInfo::archOfChip(id);
}

bool Camera::getRomVersion(std::uint8_t* record)
{
    if (record == nullptr) return false;
    for (const std::uint16_t address : RomInfo::romStringAddr) {
        std::uint8_t read[8] = {};
        if (!romRead(address, read)) return false;
        const auto revision = static_cast<std::int8_t>(read[5]);
        for (std::size_t row = 0; row < RomInfo::romInfos.size(); ++row) {
            const RomRecord& candidate = RomInfo::romInfos[row];
            if (candidate.address == address && std::memcmp(candidate.characters.data(), read, 4) == 0 &&
                candidate.revision <= revision) {
                std::memcpy(record, read, 8);
                romInfo.romIndex = static_cast<std::uint32_t>(row);
                return true;
            }
        }
    }
    // Two chips may show no ROM string at all; their records are known.
    if (chipId == 0x200 || chipId == 0x204) {
        const auto& fallback = chipId == 0x200 ? RomInfo::fallbackRecord200 : RomInfo::fallbackRecord204;
        std::memcpy(record, fallback.data(), fallback.size());
        romInfo.romIndex = chipId == 0x200 ? 38 : 40;
        return true;
    }
    return false;
}

// Drives GPIO `bit` high as an output and reads the pin back: a strap on the board pulls it.
bool Camera::probeGpioBit(int bit, bool& set)
{
    std::uint8_t input = 0;
    if (!disableAsicRegBit(kGpioEnable0, bit) || !enableAsicRegBit(kGpioOutput0, bit) || !regRead(kGpioInput0, input))
        return false;
    set = (input >> bit) & 1;
    return true;
}

// The "271R" and "281R" ROMs also serve a sibling chip, which shows its own id in the chip-id
// register while bit 4 of 0x100A is cleared; straps on GPIO 3 (and, for "271R", GPIO 4) then name
// the board variant.
bool Camera::refineSharedRom(std::uint8_t* record, std::uint8_t siblingChip, std::uint32_t siblingIndex, bool probeBit4)
{
    std::uint8_t saved = 0, chip = 0;
    if (!regRead(0x100A, saved) || !regWrite(0x100A, static_cast<std::uint8_t>(saved & ~0x10)) ||
        !regRead(kChipIdRegister, chip) || !regWrite(0x100A, saved))
        return false;
    if (chip == siblingChip) {
        record[2] = '0';
        romInfo.romIndex = siblingIndex;
    }
    bool bit3 = false;
    if (!probeGpioBit(3, bit3)) return false;
    if (bit3) {
        record[4] = '1';
        return disableAsicRegBit(kGpioOutput0, 3);
    }
    if (!probeBit4) {
        record[4] = '0';
        return true;
    }
    bool bit4 = false;
    if (!probeGpioBit(4, bit4)) return false;
    record[4] = bit4 ? '0' : '2';
    return bit4 || romInfo.romIndex != siblingIndex || disableAsicRegBit(kGpioOutput0, 4);
}

bool Camera::getChipRomVersion(std::uint8_t* record)
{
    if (!getRomVersion(record)) return false;

    if (romInfo.romIndex == kRow271 && !refineSharedRom(record, 0x70, kRow270, true)) return false;
    if (romInfo.romIndex == kRow276AtBFF8) {
        std::uint8_t value = 0;
        if (!regRead(0x1185, value) || !regWrite(0x1185, static_cast<std::uint8_t>(value | 0x70)) ||
            !regRead(0x1185, value))
            return false;
        if ((value & 0x70) == 0x70) record[4] = '1';
    }
    if (romInfo.romIndex == kRow281 && !refineSharedRom(record, 0x80, kRow280, false)) return false;
    if (romInfo.romIndex == kRow288) {
        std::uint8_t chip = 0;
        if (!regRead(kChipIdRegister, chip)) return false;
        if (chip == 0x89) {
            record[2] = '9';
        } else {
            bool bit5 = false;
            if (!probeGpioBit(5, bit5)) return false;
            if (bit5)
                record[4] = '1';
            else if (!disableAsicRegBit(kGpioOutput0, 5))
                return false;
        }
    }
    return true;
}

bool Camera::setAsicArchInfo()
{
    std::uint8_t unused[8] = {};
    if (!romRead(kIdentificationRomAddress, unused)) return false;
    std::uint16_t id = 0;
    const ASIC_ARCH_TYPE arch = getChipArchType(id);
    if (arch == ASIC_ARCH_UNKNOWN) return false;
    i2cBlock8600 = std::find(std::begin(kChips8600), std::end(kChips8600), id) != std::end(kChips8600);
    chipId = id;
    device.chipID = id;
    std::array<std::uint8_t, 8> record = {};
    if (!getChipRomVersion(record.data())) return false;
    romVersion = record;
    flashViaXu6 = romInfo.romIndex == 30 || (romInfo.romIndex >= 32 && romInfo.romIndex <= 40);
    xu6ExactLength = romIndexIn({37, 38, 40});
    romInfo.setArchInfo(arch);
    // A flash that cannot be set up or identified still leaves the camera usable for registers.
    (void)setControlSCK_SF();
    (void)getSerialFlashType();
    return true;
}

bool Camera::isChipBaseFrom299() const
{
    return romIndexIn({37, 38, 40});
}

void Camera::setInfo(const char* name, std::uint16_t vendorId, std::uint16_t productId, std::uint32_t locationId)
{
    if (name != nullptr && std::strlen(name) <= sizeof device.name - 1) {
        std::memset(device.name, 0, sizeof device.name);
        std::memcpy(device.name, name, std::strlen(name));
    }
    device.vid = vendorId;
    device.pid = productId;
    device.locationID = locationId;
    device.chipID = chipId;
}

bool Camera::setControlSCK_SF()
{
    bool written = true;
    std::uint8_t value = 0;
    if (romIndexIn({16, 17, 28})) {
        written =
            regRead(0x100D, value) && regWrite(0x100D, static_cast<std::uint8_t>(value & ~0x04)) && regWrite(0x1090, 1);
    } else if (romInfo.romIndex == 27) {
        written = regWrite(0x1002, 1) && regWrite(0x100D, 1) && regWrite(0x1090, 1);
    } else if (romIndexIn({32, 33})) {
        written = regWrite(0x8045, 4) && regWrite(0x8E10, 4);
    } else if (romIndexIn({34, 35, 36})) {
        written = regWrite(0x8045, 4) && regWrite(0x8E10, 4) && regWrite(0x8018, 0x4C);
    } else if (romIndexIn({37, 40})) {
        written = regWrite(0x8045, 4) && regWrite(0x8E10, 4) && regWrite(0x8E18, 0x4C) && regWrite(0x8E19, 0x44);
    } else if (romInfo.romIndex == 38) {
        written = regRead(0x8045, value) && regWrite(0x8045, static_cast<std::uint8_t>((value & 0xC0) | 0x05)) &&
                  regWrite(0x980B, 1) && regRead(0x8052, value) &&
                  regWrite(0x8052, static_cast<std::uint8_t>(value & ~0x04));
    }
    if (!written) return false;
    // The status block tells whether the flash clock needs the slower setting; the camera works
    // either way, so none of these three transfers decides the result.
    (void)regWrite(0x0DDB, 0);
    std::uint8_t status[64] = {};
    if (controlTransfer(kGetRequestType, kGetCur, kSelectorStatus, kUnit, status, sizeof status) &&
        (status[6] & 0x20) != 0)
        (void)regWrite(0x0ABC, 1);
    return true;
}

// --- restart and restore -----------------------------------------------------------------------

bool Camera::restart()
{
    // The two oldest ROMs have no restart bit.
    if (romInfo.romIndex < 2) return false;
    std::uint8_t value = 0;
    if (!regRead(reg(slot::kRestart), value)) return false;
    release();
    // The chip restarts at once and may not answer this write.
    (void)regWrite(reg(slot::kRestart), static_cast<std::uint8_t>(value & ~0x01));
    return true;
}

void Camera::release()
{
    if (saved1200Valid) {
        (void)regWrite(kRegister1200, saved1200); // nothing better to do when it fails
        saved1200Valid = false;
    }
    if (saved8001Valid) {
        (void)regWrite(kRegister8001, saved8001);
        saved8001Valid = false;
    }
}

bool Camera::checkStreamOn(bool& streaming)
{
    std::uint16_t first = 0;
    if (anyRom(romVersion, {"232R", "263R", "267R", "270R", "275R", "280R", "281R", "283R", "292R"}))
        first = 0x1101;
    else if (sameRom(romVersion, "287R"))
        first = 0x4891;
    else if (sameRom(romVersion, "276R"))
        first = 0x4A91;
    else if (anyRom(romVersion, {"285R", "286R", "288R", "289R", "290R", "298R", "299R", "200R", "204R"}))
        first = 0xA302;
    else
        return true;

    std::uint8_t value = 0;
    if (!regRead(first, value)) return false;
    if (value & 0x01) {
        streaming = true;
        return true;
    }
    if (anyRom(romVersion, {"288R", "289R"})) {
        if (!regRead(0xA312, value)) return false;
        streaming = value & 0x01;
    } else if (sameRom(romVersion, "292R")) {
        if (!regRead(0x1101, value)) return false;
        streaming = (value & 0x10) != 0;
    } else {
        streaming = false;
    }
    return true;
}

} // namespace pexon
