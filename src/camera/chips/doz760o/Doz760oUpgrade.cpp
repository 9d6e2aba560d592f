#include "camera/chips/doz760o/Doz760oUpgrade.h"

#include "camera/chips/doz760o/Doz760oBootCode.h"
#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oImage.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oLog.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace doz760o {

namespace {

// The section list of the running FicUpdateCode, and the camera the send functions talk to
// (designator and who it named when the send began). Guarded by the library lock.
ficUpgradeInfo_t stUpgradeInfo;
std::string deviceHandle;
std::optional<DeviceIdentity> deviceIdentity;

const char* designatorInUse()
{
    return deviceHandle.empty() ? nullptr : deviceHandle.c_str();
}

// The announced length of a transfer: whole packets, within the record's 32 bits.
std::optional<std::uint32_t> announcedLength(std::uint32_t size, std::uint16_t unit)
{
    if (unit == 0) {
        return std::nullopt;
    }
    const std::uint64_t announced = std::uint64_t{unit} * ((std::uint64_t{size} + unit - 1) / unit);
    if (announced > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(announced);
}

void setProgress(std::atomic<float>* progress, std::uint32_t index, std::uint32_t count, std::uint64_t done,
                 std::uint32_t size)
{
    if (progress == nullptr || count == 0 || size == 0) {
        return;
    }
    const float share = static_cast<float>(done) / static_cast<float>(size);
    progress->store(share * (1.0f / static_cast<float>(count)) + static_cast<float>(index) / static_cast<float>(count));
}

// The camera in use is still the one the send began with.
bool sameCameraInUse()
{
    const auto now = identityOf(designatorInUse());
    if (!now || !deviceIdentity || !(*now == *deviceIdentity)) {
        DOZ760O_ERROR("DOZ760o: the camera at index %s is no longer the one being written\n", deviceHandle.c_str());
        return false;
    }
    return true;
}

// After a flash section's record the camera erases and does not answer until it is done.
bool waitForErase(std::uint32_t index, std::uint32_t announced)
{
    const std::uint32_t attempts = (announced + kEraseWaitBytesPerAttempt - 1) / kEraseWaitBytesPerAttempt;
    for (std::uint32_t attempt = 0; attempt < attempts; ++attempt) {
        std::uint16_t mode = 0;
        if (Fic_Xu_Fw_GetVer(&mode)) {
            return true;
        }
        if (!sameCameraInUse()) {
            return false;
        }
        platform::Clock::instance().sleepMs(kEraseWaitPauseMs);
    }
    DOZ760O_ERROR("DOZ760o section %u: the camera did not answer after erasing (%u polls)\n", index, attempts);
    return false;
}

bool sendDataStop(const char* designator)
{
    const std::uint8_t stop = byte::kDataStop;
    return FicExtenCmdSet(designator, command::kDataStop, 1, &stop);
}

} // namespace

bool Fic_Xu_Fw_SetFlashInfo(std::uint8_t kind, std::uint32_t address, std::uint32_t length)
{
    Doz760oLibraryLock lock;
    const char* designator = designatorInUse();
    return designator != nullptr && Fic_Xu_Fw_SetFlashInfo1(designator, kind, address, length);
}

bool Fic_Xu_Fw_GetVer(std::uint16_t* word)
{
    Doz760oLibraryLock lock;
    const char* designator = designatorInUse();
    return designator != nullptr && readVersionWord(designator, command::kVersionWord0, 0, word);
}

bool FIC_Upgrade_UsbBoot_GetFlashId(std::uint16_t packetUnit, std::uint8_t* identification)
{
    Doz760oLibraryLock lock;
    const char* designator = designatorInUse();
    if (designator == nullptr || identification == nullptr || packetUnit < 3) {
        return false;
    }
    if (!Fic_Xu_Fw_SetFlashInfo(kind::kFlashIdentification, 0, 0)) {
        return false;
    }
    std::vector<std::uint8_t> packet(packetUnit, 0);
    if (!FicExtenCmdGet(designator, control::kData, packetUnit, packet.data())) {
        return false;
    }
    std::memcpy(identification, packet.data(), 3);
    return true;
}

bool Fic_Upgrade_DownLoadDatSectionThread(ficUpgradeInfo_t* list, std::uint32_t index, std::int32_t* error,
                                          std::atomic<float>* progress)
{
    Doz760oLibraryLock lock;
    if (error != nullptr) {
        *error = sectionerror::kNone;
    }
    const char* designator = designatorInUse();
    if (list == nullptr || index >= list->count || index >= kMaxSections || designator == nullptr) {
        return false;
    }
    const ficSectionInfo_t& section = list->sections[index];
    if (section.data.empty()) {
        return false;
    }
    const std::uint16_t unit = Fic_Xu_Fw_GetPacketUnit(designator);
    const auto announced = announcedLength(section.size(), unit);
    if (!announced || !Fic_Xu_Fw_StartTransmitFw(designator)) {
        return false;
    }
    std::uint16_t mode = 0;
    if (!Fic_Xu_Fw_GetVer(&mode)) {
        return false;
    }
    const bool flash = section.kind == section::kFlash;
    if (flash && (mode == kModeBootCodeA || mode == kModeBootCodeB)) {
        std::uint8_t identification[3] = {0, 0, 0};
        if (!FIC_Upgrade_UsbBoot_GetFlashId(unit, identification)) {
            return false;
        }
        const bool allClear = identification[0] == 0x00 && identification[1] == 0x00 && identification[2] == 0x00;
        const bool allSet = identification[0] == 0xFF && identification[1] == 0xFF && identification[2] == 0xFF;
        if (allClear || allSet) {
            DOZ760O_ERROR("DOZ760o section %u: no flash chip answers (id %02X %02X %02X)\n", index,
                          unsigned{identification[0]}, unsigned{identification[1]}, unsigned{identification[2]});
            if (error != nullptr) {
                *error = sectionerror::kNoFlashChip;
            }
            return false;
        }
    }
    if (!Fic_Xu_Fw_SetFlashInfo(static_cast<std::uint8_t>(section.kind), section.address, *announced)) {
        return false;
    }
    if (flash && !waitForErase(index, *announced)) {
        if (error != nullptr) {
            *error = sectionerror::kEraseWaitExhausted;
        }
        return false;
    }
    // Every packet is a whole unit; the last one is padded with zeros.
    std::vector<std::uint8_t> packet(unit, 0);
    const std::uint32_t size = section.size();
    for (std::uint64_t offset = 0; offset < size; offset += unit) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(unit, size - offset));
        std::fill(packet.begin(), packet.end(), 0);
        std::memcpy(packet.data(), section.data.data() + offset, count);
        if (!FicExtenCmdSet(designator, command::kDataPacket, unit, packet.data())) {
            DOZ760O_ERROR("DOZ760o section %u at 0x%X: packet at offset 0x%llX not accepted\n", index, section.address,
                          static_cast<unsigned long long>(offset));
            return false;
        }
        setProgress(progress, index, list->count, offset + count, size);
    }
    return sendDataStop(designator);
}

bool Fic_Upgrade_UploadDatSectionThread(ficUpgradeInfo_t* list, std::uint32_t index, std::atomic<float>* progress)
{
    Doz760oLibraryLock lock;
    const char* designator = designatorInUse();
    if (list == nullptr || index >= list->count || index >= kMaxSections || designator == nullptr) {
        return false;
    }
    const ficSectionInfo_t& section = list->sections[index];
    if (section.data.empty()) {
        return false;
    }
    // RAM boot code cannot be read back, and a section may opt out.
    if (section.kind == section::kBootCode || !section.verify) {
        return true;
    }
    const std::uint16_t unit = Fic_Xu_Fw_GetPacketUnit(designator);
    const auto announced = announcedLength(section.size(), unit);
    if (!announced || !Fic_Xu_Fw_StartTransmitFw(designator) ||
        !Fic_Xu_Fw_SetFlashInfo(static_cast<std::uint8_t>(section.kind | kind::kReadFlag), section.address,
                                *announced)) {
        return false;
    }
    std::vector<std::uint8_t> packet(unit, 0);
    const std::uint32_t size = section.size();
    for (std::uint64_t offset = 0; offset < size; offset += unit) {
        if (!FicExtenCmdGet(designator, control::kData, unit, packet.data())) {
            return false;
        }
        // Only the section's own bytes count; the padding of the last packet is the camera's.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(unit, size - offset));
        const auto mismatch = std::mismatch(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(count),
                                            section.data.begin() + static_cast<std::ptrdiff_t>(offset));
        if (mismatch.first != packet.begin() + static_cast<std::ptrdiff_t>(count)) {
            const auto at = offset + static_cast<std::uint64_t>(mismatch.first - packet.begin());
            DOZ760O_ERROR("DOZ760o section %u: flash at 0x%llX reads 0x%02X, the image has 0x%02X\n", index,
                          static_cast<unsigned long long>(section.address + at), unsigned{*mismatch.first},
                          unsigned{*mismatch.second});
            return false;
        }
        setProgress(progress, index, list->count, offset + count, size);
    }
    return sendDataStop(designator);
}

bool Fic_Upgrade_LoadThread(ficUpgradeInfo_t* list, std::atomic<float>* progress)
{
    Doz760oLibraryLock lock;
    if (list == nullptr || designatorInUse() == nullptr || list->count > kMaxSections) {
        return false;
    }
    for (std::uint32_t index = 0; index < list->count; ++index) {
        std::int32_t error = sectionerror::kNone;
        if (!Fic_Upgrade_DownLoadDatSectionThread(list, index, &error, progress)) {
            DOZ760O_FAILURE("DOZ760o: writing section %u of %u failed (%d)\n", index, list->count, error);
            return false;
        }
    }
    return true;
}

bool Fic_Upgrade_UploadThread(ficUpgradeInfo_t* list, std::atomic<float>* progress)
{
    Doz760oLibraryLock lock;
    if (list == nullptr || designatorInUse() == nullptr || list->count > kMaxSections) {
        return false;
    }
    for (std::uint32_t index = 0; index < list->count; ++index) {
        if (!Fic_Upgrade_UploadDatSectionThread(list, index, progress)) {
            DOZ760O_FAILURE("DOZ760o: reading back section %u of %u failed\n", index, list->count);
            return false;
        }
    }
    return true;
}

bool setUpgradeInfoAndLoadFirmware(ficUpgradeInfo_t* list, const char* designator, std::atomic<float>* progress)
{
    Doz760oLibraryLock lock;
    if (list == nullptr || designator == nullptr) {
        return false;
    }
    deviceHandle = designator;
    // Who the designator names now: the erase wait holds the camera to it.
    deviceIdentity = identityOf(designator);
    if (!deviceIdentity) {
        return false;
    }
    if (!Fic_Upgrade_LoadThread(list, progress)) {
        return false;
    }
    if (list->verify && !Fic_Upgrade_UploadThread(list, progress)) {
        return false;
    }
    if (list->restart) {
        // The camera restarts as it takes the byte; whether the request reports success tells nothing.
        const std::uint8_t restart = byte::kRestart;
        (void)FicExtenCmdSet(designator, command::kRestart, 1, &restart);
    }
    return true;
}

std::int32_t FicUpdateCode(const char* designator, const char* path, std::atomic<float>* progress, bool verify,
                           bool restart)
{
    Doz760oLibraryLock lock;
    if (!Fic_XuInit(designator)) {
        return result::kOpeningFailed;
    }
    std::uint32_t chip = 0;
    if (!CheckChipId(designator, &chip)) {
        return result::kChipIdentificationFailed;
    }
    if (path == nullptr || path[0] == '\0') {
        return result::kNoImagePath;
    }
    ficFirmwareInfo_t info;
    if (!Fic_Firmware_Info_Get(path, &info)) {
        return result::kNotAnImage;
    }
    if (info.chipId != chip) {
        DOZ760O_ERROR("DOZ760o: the image is for chip 0x%X, the camera is chip 0x%X\n", info.chipId, chip);
        return result::kChipMismatch;
    }
    // The text names word 1, but the bytes 00 00 are what the camera reads: this is word 0, the mode.
    std::uint16_t mode = 0;
    if (!readVersionWord(designator, command::kVersionWord1, 0, &mode)) {
        return result::kModeQueryFailed;
    }
    FicFwMemRelease(&stUpgradeInfo);
    stUpgradeInfo.verify = verify;
    stUpgradeInfo.restart = restart;
    std::int32_t code = result::kSuccess;
    if (!FicFwReadToMen(&stUpgradeInfo, path, chip, mode == kModeUsbBootRom)) {
        code = result::kSectionListFailed;
    } else if (!FicFwModify(&stUpgradeInfo)) {
        code = result::kReorderingFailed;
    } else if (!setUpgradeInfoAndLoadFirmware(&stUpgradeInfo, designator, progress)) {
        code = result::kTransferFailed;
    }
    // The sections are copies of the image; nothing reads them after the run.
    FicFwMemRelease(&stUpgradeInfo);
    return code;
}

bool FicUsbCam_BootDeviceInit(const char* designator, std::uint32_t chip)
{
    Doz760oLibraryLock lock;
    std::uint16_t mode = 0;
    if (!Fic_XuVerGet(designator, &mode)) {
        return false;
    }
    // Only a camera still in its USB boot ROM takes RAM boot code; one that runs a firmware or
    // boot code already is left alone.
    if (mode != kModeUsbBootRom) {
        return false;
    }
    ficUpgradeInfo_t list;
    if (!Fic_XuInit(designator) || FicUsbBootCfgFileToSection(&list, chip) != 0) {
        return false;
    }
    std::atomic<float> progress{0.0f};
    const bool loaded = setUpgradeInfoAndLoadFirmware(&list, designator, &progress);
    FicFwMemRelease(&list);
    return loaded;
}

bool FIC760_Device_Check(const char* designator)
{
    Doz760oLibraryLock lock;
    std::uint32_t chip = 0;
    if (!CheckChipId(designator, &chip) || !Fic_ChipId_Check(chip)) {
        return false;
    }
    return FicUsbCam_BootDeviceInit(designator, chip);
}

} // namespace doz760o
