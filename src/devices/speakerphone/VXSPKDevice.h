#pragma once

#include "devices/core/GuardedValue.h"
#include "devices/core/VXHIDDevice.h"
#include "devices/report/FirmwareStream.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// The device object of the full speakerphones. Every setting is one 32-byte report 7 (output
// or feature report, as each command says); the firmware goes one of three ways:
//   - writeFile(): the whole file in 255-byte feature reports 8 of 244 bytes, CRC16_USB closed;
//   - sendOTAFile(): one such packet at a time, paced by the upgrade view;
//   - the two-image transfer: an information packet, a CRC list per image (24 CRCs per report,
//     1.0 s after each full report) and the images in 4-KB blocks of 48-byte pieces, with the
//     notification "updateProgress" after every block.
//
// Every input report goes to the page first, then to the upgrade view (`hidDeviceUpgradeDelegate`),
// which also hears the single-packet transfer's progress.
//
// Threads: commands run on the caller's thread; the transfers block it (upgrade views run them
// on a background queue) and post "updateProgress" on it. Replies and progress reach the
// receivers on the main thread.
class VXSPKDevice : public VXHIDDevice {
public:
    static constexpr std::uint8_t kIdentityGroup = 1;
    static constexpr std::uint8_t kSettingsGroup = 2;
    static constexpr std::uint8_t kUpgradeGroup = 3;
    static constexpr std::uint8_t kStatusGroup = 4;

    static constexpr int kStreamPacketSize = 255;
    static constexpr int kStreamPieceBytes = 244;
    static constexpr int kStreamCrcOffset = 253;
    static constexpr std::int64_t kStreamPauseUs = 5000;
    static constexpr int kSmallPacketSize = 64;
    static constexpr int kBlockBytes = 4096;
    static constexpr int kBlockPieceBytes = 48;
    static constexpr int kCrcsPerReport = 24;
    static constexpr std::int64_t kCrcReportPauseUs = 1000000;
    static constexpr int kPieceWriteTries = 5;
    static constexpr int kNameCapacity = 50;
    static constexpr int kSerialCapacity = 25;
    static constexpr char kUpdateProgressNotification[] = "updateProgress";
    static constexpr char kProgressKey[] = "progress";

    VXSPKDevice();
    ~VXSPKDevice() override;

    VXHIDDeviceDelegate* hidDeviceUpgradeDelegate() const { return upgradeDelegateSlot(); }
    void setHidDeviceUpgradeDelegate(VXHIDDeviceDelegate* delegate) { setUpgradeDelegateSlot(delegate); }
    std::int32_t displayUpgradeTime() const { return displayUpgradeTime_.load(); }
    void setDisplayUpgradeTime(std::int32_t minutes) { displayUpgradeTime_.store(minutes); }
    std::int32_t apCRCSize() const { return apCRCSize_.load(); }
    void setApCRCSize(std::int32_t blocks) { apCRCSize_.store(blocks); }
    std::int32_t cpCRCSize() const { return cpCRCSize_.load(); }
    void setCpCRCSize(std::int32_t blocks) { cpCRCSize_.store(blocks); }
    QString mac() const { return mac_.get(); }
    void setMac(const QString& mac) { mac_.set(mac); }
    QByteArray uuid() const { return uuid_.get(); }
    void setUuid(const QByteArray& uuid) { uuid_.set(uuid); }
    // Stores the MAC address from the six bytes of the MAC reply, as speakerphone::macText() makes it.
    void storeMac(QByteArrayView macFields);
    // The text the device is known by, as stored: its MAC address (`byMac`) or its UUID's
    // (speakerphone::macText(), speakerphone::uuidText()); a null text while none is stored.
    QString identityText(bool byMac) const;

    const devices::CommandTable* commandTable() const override;

    int writeToGetVersion();
    int writeToGetName();
    // One or two reports of 25 bytes; a name of more than 50 bytes is refused with -1.
    int writeToSetName(const QString& name);
    int writeToGetMac();
    int writeToGetUUID();
    int writeToGetSN();
    // At most 25 bytes, else -1.
    int writeToSetSN(const QString& serial);
    int writeToGetAllLight();
    int writeToSetAllLight(bool on);
    int writeToGetLight();
    int writeToSetLight(bool on);
    int writeToGetStandByTime();
    int writeToSetStandByTime(std::int64_t time);
    int writeToGetSound(std::uint64_t sound);
    int writeToSetSound(std::uint64_t sound, bool on);
    int writeToGetNoiseReduction();
    int writeToSetNoiseReduction(bool on);
    int writeToGetHDCall();
    int writeToSetHDCall(bool on);
    int writeToGetGainLevel();
    int writeToSetGainLevel(std::int64_t level);
    int writeToGetPickupPattern();
    int writeToSetPickupPattern(std::uint8_t pattern);
    int writeToGetConnectBack();
    int writeToSetConnectBack(bool on);
    int writeToGetBluetoothSwitch();
    int writeToSetBluetoothSwitch(bool on);
    int writeToGetPlayNoiseReduction();
    int writeToSetPlayNoiseReduction(bool on);
    int writeToReset();
    int writeToGetMicNums();
    int writeToGetBatteryAndMicStatus();
    int writeUpgrade(std::int64_t value);

    // Upgrade control (feature reports unless noted).
    int writeToStartUpgrade(std::int64_t type);
    int writeToUpgradeByType(std::int64_t type, const QString& path);
    // Output report with the file length; -1 without sending for a missing file.
    int writeFinish(const QString& path);
    int writeToSendFirewareMsg(std::int32_t apSize, std::int32_t apBlocks, std::int32_t cpSize, std::int32_t cpBlocks);
    // The CRC list of one image (type 1 AP, 3 CP). 0, or -1 for a missing file, a failed
    // write or a read error.
    int writeToSendFirmwareCRC(const QString& path, std::int64_t type, std::int32_t blockCount);
    // One 4-KB block (type 0 AP, 2 CP) from `offset`; the next sequence number, or -1 for a
    // missing file, a piece that failed five times or a read error.
    int writeToSend4KFirmware(const QString& path, std::int64_t type, std::int32_t offset, std::int32_t sequence);

    // The same transfers without their fixed pacing and notification, for a caller that paces
    // and shows them itself (the firmware update engine):
    //  - the CRC list, with `afterFullReport` run after each full report written (where the
    //    list pauses); when it returns false the list stops there with -1;
    //  - one block: the next sequence number, -1 when a piece failed five times, kMissingImage
    //    when the file cannot be read (nothing was sent then);
    //  - the percentage writeToSend4KFirmware() announces for the block at `offset` of an image
    //    of `blocks` blocks.
    static constexpr int kMissingImage = -2;
    int sendFirmwareCRC(const QString& path, std::int64_t type, std::int32_t blockCount,
                        const std::function<bool()>& afterFullReport);
    int sendFirmwareBlock(const QString& path, std::int64_t type, std::int32_t offset, std::int32_t sequence);
    static int blockPercent(std::int32_t offset, std::int32_t blocks);
    // The whole file; -1 for a missing or empty file, a failed write or a read error.
    int writeFile(const QString& path);
    // The shape writeFile() streams in.
    static report::FirmwareStreamShape streamShape();
    // Writes one packet of that stream in the report kind the shape names (feature or output).
    int sendStreamPacket(const QByteArray& packet);
    // One packet of at most 244 bytes from `seek`; -1 for a missing file or a longer slice. The
    // upgrade view hears the progress unless `tellProgress` is false (an engine run tells its own).
    int sendOTAFile(const QString& path, std::int64_t seek, std::int64_t length, std::int64_t sequence,
                    bool tellProgress = true);

private:
    void postProgress(int percent);

    std::atomic<std::int32_t> displayUpgradeTime_{0};
    std::atomic<std::int32_t> apCRCSize_{0};
    std::atomic<std::int32_t> cpCRCSize_{0};
    GuardedValue<QString> mac_;
    GuardedValue<QByteArray> uuid_;
};
