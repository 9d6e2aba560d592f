#include "camera/chips/doz760o/Doz760oCommand.h"

#include "camera/chips/doz760o/Doz760oBytes.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oLog.h"
#include "camera/uvc/UVCUtil.h"
#include "camera/uvc/UVCUtilCommand.h"
#include "foundation/log/VXLogStream.h"
#include "foundation/log/VXLogger.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

namespace doz760o {

namespace {

// Designators are what the library's callers format with "%u" or "%d": digits only. Anything
// else (a sign, trailing text, a number past any list) names no camera, so nothing is sent.
constexpr std::size_t kMaxDesignatorDigits = 9;

// The identity an identity designator ("@01100000:328f:00a5") names.
std::optional<DeviceIdentity> namedIdentity(const char* designator)
{
    if (designator == nullptr || designator[0] != '@') {
        return std::nullopt;
    }
    // Exactly designatorOf()'s form: 8, 4 and 4 hexadecimal digits with ":" between.
    const std::string_view text(designator + 1);
    const auto hex = [&text](std::size_t from, std::size_t digits, std::uint32_t* value) {
        if (text.size() < from + digits) return false;
        *value = 0;
        for (std::size_t at = from; at < from + digits; ++at) {
            const char c = text[at];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            *value = *value * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    };
    std::uint32_t location = 0;
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    if (text.size() != 18 || text[8] != ':' || text[13] != ':' || !hex(0, 8, &location) || !hex(9, 4, &vendor) ||
        !hex(14, 4, &product)) {
        DOZ760O_FAILURE("DOZ760o: \"%s\" is no camera identity\n", designator);
        return std::nullopt;
    }
    return DeviceIdentity{location, static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product)};
}

std::optional<std::size_t> deviceIndexOf(const char* designator)
{
    if (designator == nullptr || designator[0] == '\0') {
        return std::nullopt;
    }
    std::size_t index = 0;
    std::size_t digits = 0;
    for (const char* at = designator; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9' || ++digits > kMaxDesignatorDigits) {
            DOZ760O_FAILURE("DOZ760o: \"%s\" is no camera index\n", designator);
            return std::nullopt;
        }
        index = index * 10 + static_cast<std::size_t>(*at - '0');
    }
    return index;
}

// The watch of this thread's requests, if any (RequestWatch).
thread_local RequestWatch* requestWatch = nullptr;

// The level of one message of the utility: its errors ("ERROR:  unable to write new value to
// control start") are what went wrong, its warnings are warnings, and its information notes and
// listings are traces.
int frontEndLevel(std::string_view line)
{
    if (line.starts_with("ERROR:")) return VXLogger::Error;
    if (line.starts_with("WARNING:")) return VXLogger::Warn;
    return VXLogger::Debug;
}

// The utility writes its messages to the streams its caller chooses and to none without them: a
// failed call would leave the log without the utility's reason. These reach the log. They are made
// once and kept to the end of the process, since the utility holds on to them.
void giveTheUtilityTheLog()
{
    static VXLogStream* const output =
        new VXLogStream(__FILE__, __LINE__, [](std::string_view) { return VXLogger::Debug; });
    static VXLogStream* const errors = new VXLogStream(__FILE__, __LINE__, frontEndLevel);
    UVCUtilSetStreams(output->file(), errors->file());
}

// The camera a designator names: its index in the list, or its identity.
struct Target {
    std::size_t index = 0;
    std::optional<DeviceIdentity> identity;
};

std::optional<Target> targetOf(const char* designator)
{
    if (designator != nullptr && designator[0] == '@') {
        const std::optional<DeviceIdentity> identity = namedIdentity(designator);
        return identity ? std::optional<Target>(Target{0, identity}) : std::nullopt;
    }
    const std::optional<std::size_t> index = deviceIndexOf(designator);
    return index ? std::optional<Target>(Target{*index, std::nullopt}) : std::nullopt;
}

// One exchange through the utility, seen by this thread's watch.
int exchange(const Target& target, uvcutil::Action action, const std::string& name, std::span<std::uint8_t> channel,
             const char* value = nullptr)
{
    if (!RequestWatch::mayAsk()) {
        DOZ760O_FAILURE("DOZ760o: %s not sent, the upgrade was given up\n", name.c_str());
        return -1;
    }
    giveTheUtilityTheLog();
    const std::string valueText = value != nullptr ? value : "0";
    int code = 0;
    if (target.identity) {
        const uvcutil::Device camera{
            {}, target.identity->locationId, target.identity->vendorId, target.identity->productId};
        code = uvcutil::extensionCommand(camera, action, name, channel, valueText);
        if (code == ENODEV) {
            DOZ760O_FAILURE("DOZ760o: %s not sent, the camera at location 0x%08x (%04x:%04x) is not listed\n",
                            name.c_str(), target.identity->locationId, target.identity->vendorId,
                            target.identity->productId);
        }
    } else {
        code = uvcutil::extensionCommand(target.index, action, name, channel, valueText);
    }
    RequestWatch::requestCameBack();
    return code;
}

bool report(int code, const char* what, const char* name)
{
    if (code != 0) {
        DOZ760O_FAILURE("DOZ760o: %s %s failed (%d)\n", what, name, code);
        return false;
    }
    return true;
}

bool chipParameter(const char* designator, std::uint8_t index, std::uint16_t width, std::uint32_t* value)
{
    std::uint16_t unit = 0;
    if (!FicExtenCmdGetLen(designator, control::kPacketUnit, &unit)) {
        return false;
    }
    // The request needs its two leading bytes and the answer `width` bytes.
    if (unit < width) {
        DOZ760O_FAILURE("DOZ760o: parameter packets of %u bytes cannot carry parameter %u\n", unsigned{unit},
                        unsigned{index});
        return false;
    }
    std::vector<std::uint8_t> packet(unit, 0);
    packet[0] = kChipParameterRequest;
    packet[1] = index;
    if (!FicExtenCmdSet(designator, command::kChipParameter, unit, packet.data()) ||
        !FicExtenCmdGet(designator, control::kPacketUnit, unit, packet.data())) {
        return false;
    }
    *value = width == 2 ? bytes::le16(packet.data()) : bytes::le32(packet.data());
    return true;
}

} // namespace

RequestWatch::RequestWatch(std::function<void()> cameBack, std::function<bool()> givenUp)
    : cameBack_(std::move(cameBack)), givenUp_(std::move(givenUp)), previous_(requestWatch)
{
    requestWatch = this;
}

RequestWatch::~RequestWatch()
{
    requestWatch = previous_;
}

bool RequestWatch::mayAsk()
{
    return requestWatch == nullptr || !requestWatch->givenUp_ || !requestWatch->givenUp_();
}

void RequestWatch::requestCameBack()
{
    if (requestWatch != nullptr && requestWatch->cameBack_) requestWatch->cameBack_();
}

bool FicExtenCmdSet(const char* designator, const char* command, std::int32_t length, const std::uint8_t* data)
{
    Doz760oLibraryLock lock;
    if (length < 1 || data == nullptr || command == nullptr) {
        return false;
    }
    const char* equals = std::strchr(command, '=');
    if (equals == nullptr) {
        DOZ760O_FAILURE("DOZ760o: set \"%s\" has no value\n", command);
        return false;
    }
    const auto target = targetOf(designator);
    if (!target) {
        return false;
    }
    const std::string name(command, equals);
    // The channel is the caller's; the utility may be handed only a buffer it can write.
    std::vector<std::uint8_t> channel(data, data + length);
    return report(exchange(*target, uvcutil::Action::Write, name, channel, equals + 1), "set", command);
}

bool FicExtenCmdGet(const char* designator, const char* name, std::int32_t length, std::uint8_t* data)
{
    Doz760oLibraryLock lock;
    if (length < 1 || data == nullptr || name == nullptr) {
        return false;
    }
    const auto target = targetOf(designator);
    if (!target) {
        return false;
    }
    const std::span<std::uint8_t> channel(data, static_cast<std::size_t>(length));
    return report(exchange(*target, uvcutil::Action::Read, name, channel), "get", name);
}

bool FicExtenCmdGetLen(const char* designator, const char* name, std::uint16_t* length)
{
    Doz760oLibraryLock lock;
    if (length == nullptr || name == nullptr) {
        return false;
    }
    const auto target = targetOf(designator);
    if (!target) {
        return false;
    }
    std::uint8_t answer[2] = {0, 0};
    if (!report(exchange(*target, uvcutil::Action::Length, name, answer), "length of", name)) {
        return false;
    }
    *length = bytes::le16(answer);
    return true;
}

bool Fic_XuFunStart(const char* designator)
{
    Doz760oLibraryLock lock;
    if (designator == nullptr) {
        return false;
    }
    const std::uint8_t start = byte::kStart;
    return FicExtenCmdSet(designator, command::kStart, 1, &start);
}

bool Fic_XuDeviceCheck(const char* designator)
{
    Doz760oLibraryLock lock;
    if (designator == nullptr) {
        return false;
    }
    std::uint8_t answer = 0;
    if (!FicExtenCmdGet(designator, control::kCheck, 1, &answer)) {
        return false;
    }
    if (answer == byte::kCheckOpen) {
        return true;
    }
    const std::uint8_t probe = byte::kCheckProbe;
    if (!FicExtenCmdSet(designator, command::kCheckProbe, 1, &probe)) {
        return false;
    }
    answer = 0;
    if (!FicExtenCmdGet(designator, control::kCheck, 1, &answer)) {
        return false;
    }
    if (answer != byte::kCheckProbeAnswer) {
        DOZ760O_FAILURE("DOZ760o: check probe answered 0x%02X\n", unsigned{answer});
        return false;
    }
    const std::uint8_t confirm = byte::kCheckConfirm;
    return FicExtenCmdSet(designator, command::kCheckConfirm, 1, &confirm);
}

bool readVersionWord(const char* designator, const char* command, std::uint16_t which, std::uint16_t* word)
{
    Doz760oLibraryLock lock;
    if (word == nullptr) {
        return false;
    }
    std::uint8_t request[2];
    bytes::putLe16(request, which);
    if (!FicExtenCmdSet(designator, command, 2, request)) {
        return false;
    }
    std::uint8_t answer[2] = {0, 0};
    if (!FicExtenCmdGet(designator, control::kVersion, 2, answer)) {
        return false;
    }
    *word = bytes::le16(answer);
    return true;
}

bool Fic_XuInit(const char* designator)
{
    Doz760oLibraryLock lock;
    std::uint16_t word = 0;
    return Fic_XuFunStart(designator) && Fic_XuDeviceCheck(designator) &&
           readVersionWord(designator, command::kVersionWord0, 0, &word);
}

bool Fic_XuVerGet(const char* designator, std::uint16_t* word)
{
    Doz760oLibraryLock lock;
    if (designator == nullptr) {
        return false;
    }
    return readVersionWord(designator, command::kVersionWord0, 0, word);
}

bool Fic_ChipParams_GetU16(const char* designator, std::uint8_t index, std::uint16_t* value)
{
    Doz760oLibraryLock lock;
    std::uint32_t parameter = 0;
    if (value == nullptr || !chipParameter(designator, index, 2, &parameter)) {
        return false;
    }
    *value = static_cast<std::uint16_t>(parameter);
    return true;
}

bool Fic_ChipParams_GetU32(const char* designator, std::uint8_t index, std::uint32_t* value)
{
    Doz760oLibraryLock lock;
    return value != nullptr && chipParameter(designator, index, 4, value);
}

bool CheckChipId(const char* designator, std::uint32_t* chip)
{
    Doz760oLibraryLock lock;
    if (chip == nullptr) {
        return false;
    }
    *chip = 0;
    std::uint16_t word0 = 0;
    if (!readVersionWord(designator, command::kVersionWord0, 0, &word0)) {
        return false;
    }
    std::uint16_t word1 = 0;
    if (word0 == kModeUsbBootRom) {
        // The boot ROM tells its chip only through the USB identity it enumerates with.
        const auto identity = identityOf(designator);
        if (!identity) {
            return false;
        }
        for (const BootIdentity& row : kBootIdentities) {
            if (row.vendorId == identity->vendorId && row.productId == identity->productId) {
                *chip = row.chip;
                return true;
            }
        }
        if (!readVersionWord(designator, command::kVersionWord1, 1, &word1)) {
            return false;
        }
        *chip = word1 >> 4;
        return true;
    }
    if (!readVersionWord(designator, command::kVersionWord1, 1, &word1)) {
        return false;
    }
    if (word1 != word0) {
        *chip = word1 >> 4;
        return true;
    }
    // Both words alike: a 760x and a 761x firmware look the same here; the chip word tells them apart.
    std::uint16_t unit = 0;
    std::uint16_t chipWord = 0;
    if (!FicExtenCmdGetLen(designator, control::kPacketUnit, &unit) ||
        !Fic_ChipParams_GetU16(designator, kChipParameterChipWord, &chipWord)) {
        return false;
    }
    *chip = chipWord == kChipWord761x ? kChip761x : std::uint32_t{chipWord} >> 4;
    return true;
}

bool Fic_ChipId_Check(std::uint32_t chip)
{
    return chip == kChip760M || chip == kChip760x || chip == kChip761x || chip == kChip763x;
}

std::uint16_t Fic_Xu_Fw_GetPacketUnit(const char* designator)
{
    Doz760oLibraryLock lock;
    std::uint16_t unit = 0;
    if (designator == nullptr || !FicExtenCmdGetLen(designator, control::kData, &unit)) {
        return 0;
    }
    return unit;
}

bool Fic_Xu_Fw_StartTransmitFw(const char* designator)
{
    Doz760oLibraryLock lock;
    const std::uint8_t start = byte::kDataStart;
    return FicExtenCmdSet(designator, command::kDataStart, 1, &start);
}

std::uint8_t Fic_Xu_Fw_CrcCalc(const std::uint8_t* bytes, std::uint32_t count)
{
    std::uint8_t sum = 0;
    for (std::uint32_t index = 0; bytes != nullptr && index < count; ++index) {
        sum = static_cast<std::uint8_t>(sum + bytes[index]);
    }
    return static_cast<std::uint8_t>(sum ^ 0xFF);
}

std::vector<std::uint8_t> flashTransferRecord(std::uint8_t kind, std::uint32_t address, std::uint32_t length)
{
    std::vector<std::uint8_t> record(kTransferRecordSize, 0);
    record[0] = kind;
    bytes::putBe32(&record[1], address);
    bytes::putBe32(&record[5], length);
    record[9] = Fic_Xu_Fw_CrcCalc(record.data(), 9);
    return record;
}

bool Fic_Xu_Fw_SetFlashInfo1(const char* designator, std::uint8_t kind, std::uint32_t address, std::uint32_t length)
{
    Doz760oLibraryLock lock;
    const std::vector<std::uint8_t> record = flashTransferRecord(kind, address, length);
    return FicExtenCmdSet(designator, command::kTransferRecord, static_cast<std::int32_t>(record.size()),
                          record.data());
}

bool FIC_FlashCtrl_Read(const char* designator, std::uint8_t* destination, std::uint32_t address, std::uint32_t length)
{
    Doz760oLibraryLock lock;
    if (designator == nullptr || (destination == nullptr && length != 0)) {
        return false;
    }
    if (!Fic_XuInit(designator)) {
        return false;
    }
    const std::uint16_t unit = Fic_Xu_Fw_GetPacketUnit(designator);
    if (unit == 0) {
        return false;
    }
    const std::uint64_t announced = std::uint64_t{unit} * ((std::uint64_t{length} + unit - 1) / unit);
    if (announced > 0xFFFFFFFFu) {
        DOZ760O_FAILURE("DOZ760o: a read of %u bytes does not fit the transfer record\n", length);
        return false;
    }
    if (!Fic_Xu_Fw_StartTransmitFw(designator) ||
        !Fic_Xu_Fw_SetFlashInfo1(designator, kind::kFlashRead, address, static_cast<std::uint32_t>(announced))) {
        return false;
    }
    std::vector<std::uint8_t> packet(unit, 0);
    for (std::uint64_t offset = 0; offset < length; offset += unit) {
        if (!FicExtenCmdGet(designator, control::kData, unit, packet.data())) {
            return false;
        }
        const auto count = std::min<std::uint64_t>(length - offset, unit);
        std::memcpy(destination + offset, packet.data(), static_cast<std::size_t>(count));
    }
    // The camera ends a read by itself once the announced length went out: no "dat_stop".
    return true;
}

bool checkCustomerMemory(const _Customer_Memory_t& block, std::uint32_t address)
{
    const std::uint8_t* raw = block.bytes.data();
    if (block.headerCheck() != Fic_CheckSum16_Calc_BigEnding(raw + 2, 3)) {
        DOZ760O_ERROR("DOZ760o customer memory at 0x%X: header check word 0x%04X does not match\n", address,
                      unsigned{block.headerCheck()});
        return false;
    }
    // The data area holds 4088 bytes; a longer length would sum bytes past the block.
    if (block.dataLength() > kCustomerMemoryDataCapacity) {
        DOZ760O_ERROR("DOZ760o customer memory at 0x%X: data length %u exceeds the %u-byte data area\n", address,
                      unsigned{block.dataLength()}, kCustomerMemoryDataCapacity);
        return false;
    }
    const auto words = static_cast<std::uint16_t>(block.dataLength() / 2);
    if (block.dataCheck() != Fic_CheckSum16_Calc_BigEnding(block.data(), words)) {
        DOZ760O_ERROR("DOZ760o customer memory at 0x%X: data check word 0x%04X does not match\n", address,
                      unsigned{block.dataCheck()});
        return false;
    }
    return true;
}

bool Doz760o_CustomerMemory_Get(const char* designator, _Customer_Memory_t* block, std::uint32_t address)
{
    Doz760oLibraryLock lock;
    return block != nullptr && FIC_FlashCtrl_Read(designator, block->bytes.data(), address, kCustomerMemorySize) &&
           checkCustomerMemory(*block, address);
}

bool DOZ760o_Device_Version_Get(const char* designator, std::uint32_t* version)
{
    Doz760oLibraryLock lock;
    if (designator == nullptr || version == nullptr) {
        return false;
    }
    std::uint16_t mode = 0;
    if (!readVersionWord(designator, command::kVersionWord0, 0, &mode)) {
        return false;
    }
    if (mode < kModeFirmwareRunning) {
        *version = 0;
        return true;
    }
    return Fic_ChipParams_GetU32(designator, kChipParameterFirmwareVersion, version);
}

std::uint32_t DOZ760o_UpgradeDll_Version_Get()
{
    return kUpgradeLibraryVersion;
}

bool FicFoundDevice(std::vector<std::string>* list, std::uint32_t* count)
{
    Doz760oLibraryLock lock;
    if (list == nullptr || count == nullptr) {
        return false;
    }
    FicFreeDevice(list, count);
    std::vector<uvcutil::Device> devices;
    giveTheUtilityTheLog();
    if (uvcutil::listDevices(&devices) != 0 || devices.empty()) {
        return false;
    }
    for (const uvcutil::Device& device : devices) {
        list->push_back(device.name.toStdString());
    }
    *count = static_cast<std::uint32_t>(list->size());
    return true;
}

void FicFreeDevice(std::vector<std::string>* list, std::uint32_t* count)
{
    if (list != nullptr) {
        list->clear();
        list->shrink_to_fit();
    }
    if (count != nullptr) {
        *count = 0;
    }
}

std::optional<DeviceIdentity> identityOf(const char* designator)
{
    Doz760oLibraryLock lock;
    const std::optional<Target> target = targetOf(designator);
    if (!target) {
        return std::nullopt;
    }
    std::vector<uvcutil::Device> devices;
    giveTheUtilityTheLog();
    if (uvcutil::listDevices(&devices) != 0) {
        DOZ760O_FAILURE("DOZ760o: no camera is listed for %s\n", designator);
        return std::nullopt;
    }
    if (target->identity) {
        for (const uvcutil::Device& device : devices) {
            const DeviceIdentity listed{device.locationId, device.vendorId, device.productId};
            if (listed == *target->identity) {
                return listed;
            }
        }
        DOZ760O_FAILURE("DOZ760o: the camera %s is not listed\n", designator);
        return std::nullopt;
    }
    if (target->index >= devices.size()) {
        DOZ760O_FAILURE("DOZ760o: no camera at index %s\n", designator);
        return std::nullopt;
    }
    const uvcutil::Device& device = devices[target->index];
    return DeviceIdentity{device.locationId, device.vendorId, device.productId};
}

std::string designatorOf(const DeviceIdentity& identity)
{
    char text[32];
    std::snprintf(text, sizeof text, "@%08x:%04x:%04x", identity.locationId, identity.vendorId, identity.productId);
    return text;
}

std::uint16_t Fic_CheckSum16_Calc_BigEnding(const std::uint8_t* words, std::uint16_t count)
{
    std::uint16_t sum = 0;
    for (std::uint32_t index = 0; words != nullptr && index < count; ++index) {
        sum = static_cast<std::uint16_t>(sum + bytes::be16(words + 2 * index));
    }
    return static_cast<std::uint16_t>(sum ^ 0xFFFF);
}

std::uint32_t Fic_CheckSum32_Calc(const std::uint8_t* words, std::uint32_t count)
{
    std::uint32_t sum = 0;
    for (std::uint32_t index = 0; words != nullptr && index < count; ++index) {
        sum += bytes::le32(words + 4 * std::size_t{index});
    }
    return ~sum;
}

void Fic_Memory_Release(std::vector<std::uint8_t>* buffer)
{
    if (buffer != nullptr) {
        buffer->clear();
        buffer->shrink_to_fit();
    }
}

} // namespace doz760o
