#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/report/FirmwareStream.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The device object of the conference cameras, of the newer webcams that share their firmware
// protocol and of the QLX streaming camera when it is plugged in by USB.
//
// Every command builds one 32-byte report 7, writes it synchronously and returns 0 when it was
// written, -1 when not; the class parses no reply. Several set commands carry header bytes that
// do not match their data: the cameras' firmware expects exactly these bytes, so they are sent
// as they are and noted where they are built.
//
// Every input report goes to the page (`hidDeviceDelegate`) first and then the upgrade view
// (`hidDeviceUpgradeDelegate`), and to any other subscriber of events(); each must ignore the
// replies that are not its own (the decoded reply names its setting).
//
// The Wi-Fi name and password of the access-point link are never written to a log.
//
// Threads: commands run on the caller's thread; replies and the new-version notice reach the
// receivers on the main thread (setVersion() may be called from any thread).
class VXKJ1Device : public VXHIDDevice {
public:
    static constexpr std::uint8_t kDeviceGroup = 2;
    static constexpr std::uint8_t kUpgradeGroup = 3;
    static constexpr std::uint8_t kCameraGroup = 6;
    static constexpr std::uint8_t kAccessPointGroup = 11;
    static constexpr std::uint8_t kMeteringGroup = 11;
    static constexpr std::uint8_t kLinkedCameraGroup = 12;
    static constexpr std::uint8_t kHostNoticeGroup = 0xF0;

    // The dongle file goes in 64-byte reports 8 of 16 file bytes, 5 ms apart.
    static constexpr int kDongleChunkSize = 64;
    static constexpr int kDonglePieceBytes = 16;
    static constexpr int kDongleCrcOffset = 62;
    static constexpr std::int64_t kDongleChunkPauseUs = 5000;

    // The fields of the network message the access-point controller sends to a QLX camera.
    static constexpr int kWifiNameLength = 9;
    static constexpr int kWifiPasswordLength = 8;
    static constexpr int kMacAddressTextCapacity = 24;
    static constexpr int kControlDataCapacity = 19;

    VXKJ1Device();
    ~VXKJ1Device() override;

    // The second receiver of every input report and of the new-version notice.
    VXHIDDeviceDelegate* hidDeviceUpgradeDelegate() const { return upgradeDelegateSlot(); }
    void setHidDeviceUpgradeDelegate(VXHIDDeviceDelegate* delegate) { setUpgradeDelegateSlot(delegate); }

    // Stores the version, then tells the upgrade view (an upgrade view that waits for the camera
    // to come back learns of the new firmware this way).
    void setVersion(const QString& version) override;

    // Camera and audio settings.
    int writeToGetBrightness();
    int writeToSetBrightness(std::int32_t value);
    int writeToGetContrast();
    int writeToSetContrastC(std::int32_t value);
    int writeToGetSaturation();
    int writeToSetSaturation(std::int32_t value);
    int writeToGetWhitebalance();
    int writeToSetWhitebalance(std::int32_t value);
    int writeToGetAntiFlicker();
    int writeToSetAntiFlicker(std::int32_t value);
    int writeToGetExposure();
    int writeToSetExposure(std::int32_t value);
    int writeToGetHDR();
    int writeToSetHDR(bool on);
    int writeToGetExposureMode();
    int writeToSetExposureMode(bool automatic);
    int writeToGetVideoFilter();
    int writeToSetViderFilter(std::int32_t preset);
    int writeToGetSharpness();
    int writeToSetSharpness(std::int32_t value);
    int writeToGetWhitebalanceMode();
    int writeToSetWhitebalanceMode(bool on);
    int writeToGetZoomValue();
    int writeToSetZoomValue(std::int32_t value);
    int writeToGetHorizontalFlip();
    int writeToSetHorizontalFlip(bool on);
    int writeToGetVerticalFlip();
    int writeToSetVerticalFlip(bool on);
    int writeToGetShotModel();
    int writeToSetShotModel(std::int64_t mode);
    int writeToGetShotDirection();
    int writeToSetShotDirection(std::int64_t direction);
    int writeToGetAutoFraming();
    int writeToSetAutoFraming(bool on);
    int writeToGetSpeechSeparation();
    int writeToSetSpeechSeparation(bool on);
    int writeToGetCameraAngle();
    int writeToSetCameraAngle(std::int32_t angle);
    int writeToGetCameraDisabled();
    int writeToSetCameraDisabled(bool disabled);
    int writeToGetSensitivity();
    int writeToSetSensitivity(std::int32_t level);
    int writeToGetPanoramicFrame();
    int writeToSetPanoramicFrame(bool on);
    int writeToGetNoiseRedution();
    int writeToSetNoiseRedution(bool on);
    int writeToGetAutoFlip();
    int writeToSetAutoFlip(std::int32_t value);
    int writeToGetAutoPowerON();
    int writeToSetAutoPowerON(std::int32_t value);
    int writeToGetFocusArea();
    int writeToSetFocusArea(std::int64_t area);
    int writeToGetCustomMode();
    int writeToSetCustomMode(bool on);
    int writeToGetWBLockStatus();
    int writeToSetWBLockStatus(bool locked);
    int writeToGetEVLockStatus();
    int writeToSetEVLockStatus(bool locked);
    int writeToGetFocusLockStatus();
    int writeToSetFocusLockStatus(bool locked);
    int writeToGetMetering();
    int writeToSetMetering(std::int64_t metering);
    int writeToGetNoiseReduction();
    int writeToSetNoiseReduction(bool on);
    int writeToGetMicrophoneSilence();
    int writeToSetMicrophoneSilence(bool muted);

    // Commands without data.
    int writeToGetMac();
    int writeToGetVersion();
    int writeToGetSN();
    int writeToReset();
    int writeToMoveUp();
    int writeToMoveDown();
    int writeToMoveLeft();
    int writeToMoveRight();
    int writeToResetZoom();
    int writeToSetupHid();
    int writeToGetDefaultPLF();

    // Access-point link, linked cameras, host notice.
    int writeToGetWIFIMes();
    int writeToGetDeviceList();
    int writeToGetAPMode();
    int writeToGetDeviceName();
    int writeToSetAPMode(std::int32_t mode);
    int writeToNoticeDevice(std::int64_t value);
    // -1 for an address of more than 24 characters.
    int writeToGetDeviceMacAddr(const QString& address);
    // -1 for an address of more than 23 characters (it would not fit the report).
    int writeToSetDisconnect(const QString& address);
    // `address` must be 12 hexadecimal digits, else -1.
    int writeToSetQLXView(bool on, const QString& address);
    int writeToGetQLXAllStatus(const QString& address);
    // `data` is hexadecimal text of at most 19 bytes (38 digits), else -1.
    int writeToSetControlQLX(const QString& address, const QString& data);
    // The network name (at most 9 characters) and password (at most 8) in two reports; shorter
    // texts are padded with zeros, longer ones refused with -1. A failed first report suppresses
    // the second.
    int writeToSetWIFIName(const QString& name, const QString& password);

    // Upgrade control.
    int writeToGetUpgradeComplete();
    int writeToGetUpgradeMode();
    int writeToGetUpgradeID();
    // `digest` must be 32 hexadecimal digits, else -1.
    int writeToSendMD5(const QString& digest);
    int writeToSetUpgradeID(std::int32_t upgradeId);
    int writeToSetDownloadStatus(std::int32_t status);
    int writeToUpgradeBegin(const QString& path, std::int64_t upgradeMode);
    int writeToUpgradeEnd(const QString& path, std::int64_t upgradeMode);
    // Streams the dongle file in CRC16_MAXIM-closed chunks. Returns the last write's result: 0
    // for an empty file, -1 for a missing or unreadable file, a failed write or a read error.
    int writeToDongleFile(const QString& path);
    // The same stream with the hooks of a flasher (progress, each packet written, stop between
    // packets) and what happened; the conference camera's flasher streams this way.
    report::FirmwareStreamResult streamDongleFile(const QString& path,
                                                  const report::FirmwareStreamControl& control = {});
    // The shape of the dongle-file stream (FirmwareStream.h).
    static report::FirmwareStreamShape dongleFileShape();

    const devices::CommandTable* commandTable() const override;

private:
};
