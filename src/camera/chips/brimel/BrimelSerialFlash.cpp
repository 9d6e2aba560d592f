#include "camera/chips/brimel/BrimelSerialFlash.h"
#include "foundation/log/VXLogger.h"

#include "camera/chips/brimel/BrimelCamera.h"
#include "camera/chips/brimel/BrimelHandles.h"
#include "camera/chips/brimel/BrimelLog.h"
#include "camera/chips/brimel/BrimelPause.h"
#include "camera/chips/brimel/BrimelTransport.h"

#include <algorithm>
#include <cstdio>

namespace brimel {

// Standard opcodes by entry: read, fast read, read status, write enable, write disable, sector
// erase, block erase, chip erase, page program, auto-increment program, enable write status,
// write status, mode, (13), (14), (15).
const SfCommandTable SF_SST_CMD = {0x03, 0xFF, 0x05, 0x06, 0x04, 0x20, 0x52, 0x60,
                                   0x02, 0xAF, 0x50, 0x01, 0x01, 0x00, 0x00, 0x00};
const SfCommandTable SF_PMC_CMD = {0x03, 0x0B, 0x05, 0x06, 0x04, 0xD7, 0xD8, 0xC7,
                                   0x02, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00};
const SfCommandTable SF_EON_CMD = {0x03, 0x0B, 0x05, 0x06, 0x04, 0x20, 0xD8, 0xC7,
                                   0x02, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00};
const SfCommandTable SF_AMIC_CMD = {0x03, 0x0B, 0x05, 0x06, 0x04, 0x20, 0xD8, 0xC7,
                                    0x02, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00};
const SfCommandTable SF_ATM_CMD = {0x03, 0x0B, 0x05, 0x06, 0x04, 0x20, 0xD8, 0xC7,
                                   0x02, 0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00, 0x00};
const SfCommandTable SF_MX32_CMD = {0x03, 0x0B, 0x05, 0x06, 0x04, 0x20, 0xD8, 0xC7,
                                    0x02, 0xFF, 0xFF, 0x01, 0x02, 0x00, 0x00, 0x00};
const SfCommandTable SF_MX_CMD = {0x03, 0x0B, 0x05, 0x06, 0x04, 0x20, 0xD8, 0xC7,
                                  0x02, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00};
const SfCommandTable SF_ST_CMD = {0x03, 0x0B, 0x05, 0x06, 0x04, 0xD8, 0xFF, 0xC7,
                                  0x02, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00};

std::uint8_t sf_CS_active = 0;

namespace {

// Registers of the chip's SPI engine.
constexpr std::uint16_t kSpiEnable = 0x2020;
constexpr std::uint16_t kSpiBusy = 0x2021;
constexpr std::uint16_t kSpiSend = 0x2022;
constexpr std::uint16_t kSpiStrobe = 0x2023;
constexpr std::uint16_t kSpiReceive = 0x2024;
constexpr std::uint16_t kSpiSelect = 0x2025;
constexpr std::uint8_t kSpiOn = 0x80;

// Registers of the 056 engine.
constexpr std::uint16_t k056Data = 0x2C24;
constexpr std::uint16_t k056Control = 0x2C25;
constexpr std::uint16_t k056Count = 0x2C26;
constexpr std::uint16_t k056Parameter27 = 0x2C27;
constexpr std::uint16_t k056StatusPoll = 0x2C2A;
constexpr std::uint16_t k056Parameter2B = 0x2C2B;
constexpr std::uint16_t k056Parameter2C = 0x2C2C;
constexpr std::uint8_t k056Prepare = 0x10;
constexpr std::uint8_t k056Start = 0x01;
constexpr std::uint8_t k056Busy = 0x80;

// Flash opcodes the library sends itself.
constexpr std::uint8_t kWriteEnable = 0x06;
constexpr std::uint8_t kWriteDisable = 0x04;
constexpr std::uint8_t kEnableWriteStatus = 0x50;
constexpr std::uint8_t kReadStatus = 0x05;
constexpr std::uint8_t kWriteStatus = 0x01;
constexpr std::uint8_t kPageProgram = 0x02;
constexpr std::uint8_t kRead = 0x03;
constexpr std::uint8_t kReadJedecId = 0x9F;
constexpr std::uint8_t kReadManufacturerId = 0x90;
constexpr std::uint8_t kReadDeviceId = 0xAB;
constexpr std::uint8_t kWriteInProgress = 0x01;

constexpr std::uint8_t kStatusUnprotected = 0x00;
constexpr std::uint8_t kStatusProtected = 0x0C;
// The command-table index of the ID command that selector 0x17 answers.
constexpr std::uint8_t kIdCommandIndex = 0x0D;

struct FlashIdRow {
    std::uint8_t id[3];
    std::uint8_t type;
};

constexpr FlashIdRow kIdsAfter90[] = {
    {{0xC2, 0x05, 0xC2}, 1},  {{0xC8, 0x05, 0xC8}, 2},  {{0xA1, 0x05, 0xA1}, 3},  {{0x51, 0x05, 0x51}, 5},
    {{0x51, 0x10, 0x51}, 6},  {{0xC2, 0x10, 0xC2}, 7},  {{0x9D, 0x05, 0xC4}, 8},  {{0xEF, 0x05, 0xEF}, 10},
    {{0xC2, 0x12, 0xC2}, 11}, {{0x5E, 0x14, 0x5E}, 12}, {{0xBA, 0x14, 0xBA}, 13}, {{0xC2, 0x14, 0xC2}, 13},
    {{0xC8, 0x10, 0xC8}, 14}, {{0xE0, 0x05, 0xE0}, 15}, {{0xEF, 0x10, 0xEF}, 17}, {{0xEF, 0x12, 0xEF}, 45},
    {{0xEF, 0x11, 0xEF}, 46}, {{0xBF, 0x48, 0xBF}, 62}, {{0x9D, 0x05, 0x7F}, 63}, {{0x9D, 0x02, 0x7F}, 64},
    {{0x1C, 0x05, 0x1C}, 67}, {{0x42, 0x05, 0xC2}, 72},
};
constexpr FlashIdRow kIdsAfterAB[] = {
    {{0x9D, 0x7B, 0x7F}, 65},
};
constexpr FlashIdRow kIdsAfter9F[] = {
    {{0xC8, 0x40, 0x10}, 2},  {{0xA1, 0x31, 0x11}, 4},  {{0x51, 0x40, 0x11}, 6},  {{0xC2, 0x20, 0x11}, 7},
    {{0xC4, 0xD9, 0x20}, 8},  {{0xEF, 0x30, 0x10}, 10}, {{0xC2, 0x23, 0x12}, 11}, {{0xC2, 0x20, 0x15}, 13},
    {{0xC8, 0x40, 0x11}, 14}, {{0xEF, 0x30, 0x11}, 17}, {{0xBA, 0x20, 0x13}, 18}, {{0xC8, 0x40, 0x13}, 19},
    {{0xC2, 0x20, 0x14}, 20}, {{0x85, 0x60, 0x13}, 21}, {{0xEF, 0x40, 0x14}, 22}, {{0x85, 0x60, 0x10}, 23},
    {{0x85, 0x60, 0x11}, 24}, {{0xC2, 0x20, 0x13}, 25}, {{0x7F, 0x9D, 0x54}, 26}, {{0x7F, 0x9D, 0x44}, 27},
    {{0xC8, 0x60, 0x18}, 28}, {{0xC8, 0x60, 0x14}, 29}, {{0xEF, 0x50, 0x14}, 30}, {{0xC8, 0x40, 0x15}, 31},
    {{0xC8, 0x40, 0x12}, 32}, {{0x00, 0x62, 0x06}, 33}, {{0xE0, 0x40, 0x13}, 34}, {{0x68, 0x40, 0x13}, 36},
    {{0xC2, 0x20, 0x12}, 38}, {{0x85, 0x40, 0x12}, 40}, {{0xA1, 0x28, 0x13}, 41}, {{0xA1, 0x40, 0x13}, 42},
    {{0xA1, 0x28, 0x12}, 43}, {{0xEF, 0x30, 0x13}, 45}, {{0xEF, 0x30, 0x12}, 46}, {{0x0B, 0x40, 0x11}, 48},
    {{0x68, 0x40, 0x10}, 50}, {{0x68, 0x40, 0x11}, 51}, {{0xC2, 0x23, 0x14}, 52}, {{0xC2, 0x20, 0x17}, 53},
    {{0x5E, 0x60, 0x14}, 54}, {{0x85, 0x60, 0x14}, 55}, {{0xC8, 0x40, 0x14}, 56}, {{0x1C, 0x30, 0x14}, 57},
    {{0xC2, 0x20, 0x10}, 58}, {{0xC2, 0x22, 0x11}, 59}, {{0xC2, 0x22, 0x10}, 60}, {{0x7F, 0x9D, 0x20}, 63},
    {{0x7F, 0x9D, 0x2F}, 64}, {{0x1F, 0x65, 0x00}, 66}, {{0x1C, 0x31, 0x10}, 67}, {{0x1C, 0x31, 0x13}, 68},
    {{0x1C, 0x31, 0x11}, 69}, {{0x1C, 0x31, 0x12}, 70}, {{0x1C, 0x30, 0x13}, 71}, {{0x30, 0x64, 0x78}, 73},
};

struct FlashSizeRow {
    std::uint32_t size;
    std::initializer_list<std::uint8_t> types;
};

const FlashSizeRow kFlashSizes[] = {
    {32 * 1024, {64}},
    {64 * 1024, {1, 2, 3, 5, 8, 9, 10, 15, 23, 58, 60, 62, 63, 65, 66, 67, 72}},
    {128 * 1024, {4, 6, 7, 14, 16, 17, 24, 33, 48, 49, 50, 51, 59, 61, 69}},
    {256 * 1024, {12, 13, 32, 37, 38, 39, 40, 43, 44, 46, 70}},
    {512 * 1024, {11, 19, 21, 25, 34, 35, 36, 41, 42, 45, 68, 71}},
    {1024 * 1024, {18, 20, 22, 26, 27, 29, 30, 52, 54, 55, 56, 57}},
    {2 * 1024 * 1024, {31}},
    {4 * 1024 * 1024, {47}},
    {8 * 1024 * 1024, {53}},
    {16 * 1024 * 1024, {28}},
};
constexpr std::uint32_t kDefaultFlashSize = 128 * 1024;

// Flash types whose write-status command takes two status bytes.
constexpr std::uint8_t kTwoStatusByteTypes[] = {2, 24, 28, 29, 30, 31, 41, 42, 43, 55, 56};

bool usesEwsr(std::uint8_t flashType)
{
    return flashType == 62 || flashType == 1;
}

// A run of register accesses that stops at the first failure and keeps its status.
class EngineSteps {
public:
    explicit EngineSteps(XuDevice* record) : record_(record) {}

    EngineSteps& write(std::uint16_t address, std::uint8_t value)
    {
        if (status_ == 0) status_ = Register_Write(record_, address, value);
        return *this;
    }
    EngineSteps& read(std::uint16_t address, std::uint8_t* value)
    {
        if (status_ == 0) status_ = Register_Read(record_, address, value);
        return *this;
    }
    EngineSteps& waitIdle()
    {
        if (status_ == 0) status_ = sfSpiBusyWait(record_);
        return *this;
    }
    // The register engine: one byte out, then the wait until it has gone.
    EngineSteps& send(std::uint8_t byte) { return write(kSpiSend, byte).waitIdle(); }
    EngineSteps& enable() { return write(kSpiEnable, kSpiOn); }
    EngineSteps& disable() { return write(kSpiEnable, 0); }
    EngineSteps& select() { return write(kSpiSelect, sf_CS_active); }
    EngineSteps& release() { return write(kSpiSelect, static_cast<std::uint8_t>(2 - sf_CS_active)); }
    // Clocks one byte in: the strobe read starts it, the receive register holds it.
    EngineSteps& receive(std::uint8_t* byte)
    {
        std::uint8_t strobe = 0;
        return read(kSpiStrobe, &strobe).waitIdle().read(kSpiReceive, byte);
    }
    EngineSteps& then(int result)
    {
        if (status_ == 0) status_ = result;
        return *this;
    }
    int status() const { return status_; }

private:
    XuDevice* record_;
    int status_ = 0;
};

// Reads the status register until its write-in-progress bit clears.
int readStatusWhenIdle(XuDevice* record, std::uint8_t* status)
{
    EngineSteps steps(record);
    steps.enable();
    for (int poll = 0; poll < kBusyPollLimit && steps.status() == 0; ++poll) {
        std::uint8_t value = 0xFF;
        steps.select().send(kReadStatus).receive(&value).release();
        if (steps.status() != 0) break;
        *status = value;
        if ((value & kWriteInProgress) == 0) return 0;
    }
    if (steps.status() != 0) return steps.status();
    BRIMEL_LOG("DEBUG [%s:%d] flash stays busy\n");
    return status::kBusyTimeout;
}

void to056(EngineSteps& steps, std::initializer_list<std::pair<std::uint16_t, std::uint8_t>> writes)
{
    for (const auto& [address, value] : writes) steps.write(address, value);
}

// One 056 transaction that sends `command` and receives three bytes.
bool read056(XuDevice* record, std::uint8_t command, std::uint8_t* out)
{
    EngineSteps steps(record);
    to056(steps, {{k056Control, k056Prepare},
                  {k056Data, command},
                  {k056Count, 3},
                  {k056Parameter27, 0},
                  {k056StatusPoll, 0},
                  {k056Control, k056Start}});
    steps.then(steps.status() == 0 ? AAF056_sfSpiBusyWait(record) : 0);
    for (int index = 0; index < 3; ++index) steps.read(k056Data, &out[index]);
    return steps.status() == 0;
}

bool blank(const std::uint8_t* id)
{
    const auto all = [&](std::uint8_t value) { return id[0] == value && id[1] == value && id[2] == value; };
    return all(0x00) || all(0xFF);
}

int chipTypeOf(XuDevice* record)
{
    return record != nullptr ? record->chipType : chip::kUnknown;
}

} // namespace

std::uint8_t GetSfType(std::uint8_t flashType)
{
    if (flashType >= 58 && flashType <= 61) return 6;
    if (flashType == 62) return 1;
    if (flashType >= 63 && flashType <= 65) return 2;
    if (flashType == 66) return 5;
    if (flashType >= 67 && flashType <= 71) return 3;
    if (flashType == 72) return 4;
    if (flashType == 73) return 10;
    return 0;
}

const SfCommandTable& commandTableOf(std::uint8_t flashType)
{
    switch (GetSfType(flashType)) {
        case 1:
            return SF_SST_CMD;
        case 2:
            return SF_PMC_CMD;
        case 3:
            return SF_EON_CMD;
        case 4:
            return SF_AMIC_CMD;
        case 5:
            return SF_ATM_CMD;
        case 6:
            return SF_MX32_CMD;
        default:
            return SF_MX_CMD;
    }
}

int SetFlashType(XuDevice* record, std::uint8_t flashType)
{
    BRIMEL_LOG("DEBUG [%s:%d]  SetFlashType()\n");
    const SfCommandTable& table = commandTableOf(flashType);
    int firstFailure = 0;
    const auto keep = [&](int result) {
        if (firstFailure == 0) firstFailure = result;
    };
    for (std::uint8_t entry = 1; entry <= 12; ++entry) {
        const auto command = static_cast<std::uint8_t>(table[entry - 1]);
        keep(XU_SET_CUR(record, selector::value(selector::kCommandIndex), 1, &entry));
        keep(XU_SET_CUR(record, selector::value(selector::kCommandByte), 1, &command));
    }
    const auto mode = static_cast<std::uint8_t>(table[12]);
    keep(XU_SET_CUR(record, selector::value(selector::kFlashMode), 1, &mode));
    // Asking the transfer size closes the table update.
    std::uint16_t unused = 0;
    keep(XU_GET_LEN(record, selector::value(selector::kFlashData), &unused));
    return firstFailure;
}

bool CHKInputFlashType(std::uint8_t flashType)
{
    if (flashType < kFirstUnusableFlashType) return true;
    VX_LOG_ERROR("CHKInputFlashType error.");
    return false;
}

int GetFlashSize(std::uint8_t flashType, std::uint32_t* size)
{
    if (size == nullptr) return 0;
    *size = kDefaultFlashSize;
    for (const FlashSizeRow& row : kFlashSizes) {
        if (std::find(row.types.begin(), row.types.end(), flashType) != row.types.end()) *size = row.size;
    }
    return 0;
}

int Get_FlashSize(int /*ignored*/, std::uint8_t flashType, std::uint32_t* size)
{
    return GetFlashSize(flashType, size);
}

std::optional<std::uint8_t> flashTypeOfId(std::uint8_t command, const std::uint8_t* id)
{
    if (id == nullptr) return std::nullopt;
    const auto find = [&](const auto& rows) -> std::optional<std::uint8_t> {
        for (const FlashIdRow& row : rows) {
            if (std::equal(row.id, row.id + 3, id)) return row.type;
        }
        return std::nullopt;
    };
    switch (command) {
        case kReadManufacturerId:
            return find(kIdsAfter90);
        case kReadDeviceId:
            return find(kIdsAfterAB);
        case kReadJedecId:
            return find(kIdsAfter9F);
        default:
            return std::nullopt;
    }
}

// --- register engine -----------------------------------------------------------------------------

int sfSpiBusyWait(XuDevice* record)
{
    int failedReads = 0;
    for (int poll = 0; poll < kBusyPollLimit; ++poll) {
        std::uint8_t busy = 1;
        const int result = Register_Read(record, kSpiBusy, &busy);
        if (result != 0) {
            if (++failedReads >= kBusyFailedReadLimit) return result;
            continue;
        }
        if (busy == 0) return 0;
    }
    BRIMEL_LOG("DEBUG [%s:%d] SPI engine stays busy\n");
    return status::kBusyTimeout;
}

int sfWREN(XuDevice* record)
{
    return EngineSteps(record).enable().select().send(kWriteEnable).release().status();
}

int sfWRDI(XuDevice* record)
{
    return EngineSteps(record).enable().send(kWriteDisable).status();
}

int sfEWSR(XuDevice* record)
{
    return EngineSteps(record).enable().select().send(kEnableWriteStatus).release().status();
}

std::uint8_t sfRDSR(XuDevice* record)
{
    std::uint8_t status = 0xFF;
    if (readStatusWhenIdle(record, &status) != 0) return 0xFF;
    return status;
}

std::uint8_t sfWRSR(XuDevice* record, std::uint8_t value, bool useEwsr)
{
    const std::uint8_t current = sfRDSR(record);
    if (current == value) return current;
    EngineSteps steps(record);
    steps.then(useEwsr ? sfEWSR(record) : sfWREN(record));
    steps.enable().select().send(kWriteStatus).send(value).release();
    return sfRDSR(record);
}

bool sfPageProgram(XuDevice* record, const SfTransferRecord& transfer)
{
    if (transfer.length > SfTransferRecord::kMaxData) return false;
    EngineSteps steps(record);
    steps.enable().then(sfWREN(record)).select().send(kPageProgram);
    for (const std::uint8_t byte : transfer.address) steps.send(byte);
    for (std::uint16_t index = 0; index < transfer.length; ++index) steps.send(transfer.data[index]);
    steps.release();
    std::uint8_t status = 0xFF;
    if (steps.status() == 0) steps.then(readStatusWhenIdle(record, &status));
    steps.then(steps.status() == 0 ? sfWRDI(record) : 0).disable();
    return steps.status() == 0;
}

int sfReadBytes(XuDevice* record, SfTransferRecord* transfer)
{
    if (transfer == nullptr || transfer->length > SfTransferRecord::kMaxData) return status::kBadArgument;
    EngineSteps steps(record);
    steps.enable().then(sfWRDI(record)).select().send(kRead);
    for (const std::uint8_t byte : transfer->address) steps.send(byte);
    for (std::uint16_t index = 0; index < transfer->length; ++index) steps.receive(&transfer->data[index]).waitIdle();
    return steps.release().disable().status();
}

// --- 056 engine ----------------------------------------------------------------------------------

int AAF056_sfSpiBusyWait(XuDevice* record)
{
    pauseMs(kEngine056SettleMs);
    for (int poll = 0; poll < kBusyPollLimit; ++poll) {
        std::uint8_t control = k056Busy;
        if (const int result = Register_Read(record, k056Control, &control)) return result;
        if ((control & k056Busy) == 0) return 0;
    }
    BRIMEL_LOG("DEBUG [%s:%d] 056 engine stays busy\n");
    return status::kBusyTimeout;
}

bool ReadSF_Method_056(XuDevice* record, std::uint8_t* out)
{
    if (out == nullptr) return false;
    for (const std::uint8_t command : {kReadJedecId, kReadManufacturerId, kReadDeviceId}) {
        std::uint8_t id[3] = {0, 0, 0};
        if (!read056(record, command, id)) return false;
        if (!blank(id)) {
            std::copy(id, id + 3, out);
            return true;
        }
    }
    return false;
}

int AAF056_Flash_Unlock(XuDevice* record, std::uint8_t flashType)
{
    std::uint8_t id[3] = {0, 0, 0};
    if (!ReadSF_Method(record, id, kReadJedecId)) return 1;
    const bool twoBytes = std::find(std::begin(kTwoStatusByteTypes), std::end(kTwoStatusByteTypes), flashType) !=
                          std::end(kTwoStatusByteTypes);

    EngineSteps steps(record);
    // Write enable.
    to056(steps, {{k056Control, k056Prepare},
                  {k056Data, kWriteEnable},
                  {k056Count, 0},
                  {k056Parameter27, 0},
                  {k056StatusPoll, 0},
                  {k056Control, k056Start}});
    steps.then(steps.status() == 0 ? AAF056_sfSpiBusyWait(record) : 0);
    // Write status with zeros; the engine then polls the status until the flash is idle.
    to056(steps, {{k056Control, k056Prepare}, {k056Data, kWriteStatus}, {k056Data, 0x00}});
    if (twoBytes) steps.write(k056Data, 0x00);
    to056(steps, {{k056Data, kReadStatus},
                  {k056Count, 1},
                  {k056Parameter27, 0},
                  {k056Parameter2B, 1},
                  {k056Parameter2C, 0},
                  {k056StatusPoll, 1},
                  {k056Control, k056Start}});
    steps.then(steps.status() == 0 ? AAF056_sfSpiBusyWait(record) : 0);
    return steps.status() == 0 ? 0 : 1;
}

// --- identification ------------------------------------------------------------------------------

bool ReadSF_Method(XuDevice* record, std::uint8_t* out, std::uint8_t command)
{
    if (out == nullptr) return false;
    BRIMEL_LOG("DEBUG [%s:%d] ReadSF_Method(0x%X)\n", command);
    std::uint8_t revision = 0;
    if (const int result = Register_Read(record, reg::kRevision, &revision)) {
        BRIMEL_LOG("DEBUG [%s:%d] revision read failed (0x%X)\n", result);
        return false;
    }
    BRIMEL_LOG("DEBUG [%s:%d] rev = 0x%X\n", revision);
    const std::uint8_t index = kIdCommandIndex;
    const int selected = XU_SET_CUR(record, selector::value(selector::kCommandIndex), 1, &index);
    const int high = revision >> 4;

    if (high == 0xB || high == 0xC || high == 0xD) {
        if (selected != 0) return false;
        std::uint8_t answer[3] = {0, 0, 0};
        if (XU_SET_CUR(record, selector::value(selector::kCommandIndex), 1, &index) != 0 ||
            XU_SET_CUR(record, selector::value(selector::kCommandByte), 1, &command) != 0 ||
            XU_GET_CUR(record, selector::value(selector::kFlashCommand), 3, answer) != 0)
            return false;
        std::copy(answer, answer + 3, out);
        return true;
    }
    if ((revision == 0x0E || revision == 0x0F || (revision & 1) == 0) && high != 0xA)
        return ReadSF_Method_056(record, out);

    EngineSteps steps(record);
    steps.then(sfWRDI(record)).select().send(command);
    if (command != kReadJedecId) steps.send(0x00).send(0x00).send(0x00);
    std::uint8_t answer[3] = {0, 0, 0};
    for (std::uint8_t& byte : answer) steps.receive(&byte).waitIdle();
    steps.release();
    if (steps.status() != 0) return false;
    std::copy(answer, answer + 3, out);
    return true;
}

int Get_FlashType(BrimelCameraHandle handle, std::uint8_t* flashType)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        if (flashType == nullptr) return -1;
        *flashType = 0;
        std::uint8_t id[3] = {0, 0, 0};
        for (const std::uint8_t command : {kReadManufacturerId, kReadDeviceId, kReadJedecId}) {
            const bool read = ReadSF_Method(camera.extensionUnit, id, command);
            BRIMEL_LOG("DEBUG [%s:%d] Read 0x%X : 0x%X, 0x%X, 0x%X\n", command, id[0], id[1], id[2]);
            if (!read) continue; // a failed read names no part
            if (const auto type = flashTypeOfId(command, id)) {
                *flashType = *type;
                break;
            }
        }
        BRIMEL_LOG("DEBUG [%s:%d] FlashID: 0x%X, 0x%X, 0x%X (type = %d)\n", id[0], id[1], id[2], *flashType);
        return 0;
    });
}

int Get_FlashID(BrimelCameraHandle handle, std::uint8_t command, std::uint8_t* out)
{
    return withHandle(handle, -1,
                      [&](HandleRecord& camera) { return ReadSF_Method(camera.extensionUnit, out, command) ? 1 : 0; });
}

// --- write protection ----------------------------------------------------------------------------

int SetSF_WProtect_OFF(BrimelCameraHandle handle, std::uint8_t flashType)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        XuDevice* record = camera.extensionUnit;
        if (record->chipType == chip::k110) return AAF056_Flash_Unlock(record, flashType);
        if (!CHKInputFlashType(flashType)) return status::kBadFlashType;
        if (chip::isWindowChip(record->chipType)) return status::kBadFlashType;
        (void)sfWRSR(record, kStatusUnprotected, usesEwsr(flashType)); // a flash left protected fails its read-back
        return 0;
    });
}

int SetSF_WProtect_ON(BrimelCameraHandle handle, std::uint8_t flashType)
{
    return withHandle(handle, -1, [&](HandleRecord& camera) {
        XuDevice* record = camera.extensionUnit;
        if (!CHKInputFlashType(flashType)) return status::kBadFlashType;
        if (chip::isWindowChip(record->chipType) || record->chipType == chip::k110) return status::kBadFlashType;
        (void)sfWRSR(record, kStatusProtected, usesEwsr(flashType));
        return 0;
    });
}

int c_SetSF_WProtect_OFF(XuDevice* record, std::uint8_t flashType)
{
    if (!CHKInputFlashType(flashType) || chip::isWindowChip(chipTypeOf(record))) return status::kBadFlashType;
    (void)sfWRSR(record, kStatusUnprotected, usesEwsr(flashType));
    return 0;
}

int c_SetSF_WProtect_ON(XuDevice* record, std::uint8_t flashType)
{
    if (!CHKInputFlashType(flashType) || chip::isWindowChip(chipTypeOf(record))) return status::kBadFlashType;
    (void)sfWRSR(record, kStatusProtected, usesEwsr(flashType));
    return 0;
}

} // namespace brimel
