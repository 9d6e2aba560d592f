#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/report/FirmwareStream.h"

#include <QString>

#include <atomic>
#include <cstdint>

// The device object of the USB mute/control button: knob actions, soft-phone, light, feedback
// codes, the host mute sync, and the firmware upgrade from an Intel HEX file sent one record per
// 64-byte output report 8, 5.4088 ms apart. Data records below 0x1400 (the boot loader's own
// area) are not sent.
//
// Every input report goes to the page first, then to the upgrade view (`hidDeviceUpgradeDelegate`),
// which also hears the upgrade's progress, on the main thread.
//
// Threads: commands run on the caller's thread; the upgrade blocks it (the upgrade view runs it
// on a background queue). `mode` may be read and written from any thread.
class VXUSBControllerDevice : public VXHIDDevice {
public:
    static constexpr std::uint8_t kSettingsGroup = 2;
    static constexpr std::uint8_t kUpgradeGroup = 3;
    static constexpr std::uint8_t kButtonGroup = 9;
    static constexpr std::uint16_t kFirstSentDataAddress = 0x1400;
    static constexpr std::int64_t kRecordPauseUs = 5409; // 5.4088 ms
    // After its restart into the upgrade mode the button takes the begin again this late (1.54088 s).
    static constexpr std::int64_t kBeginAgainDelayMs = 1541;
    static constexpr std::uint8_t kAllMutedCode = 47;
    static constexpr std::uint8_t kNotAllMutedCode = 48;

    VXUSBControllerDevice();
    ~VXUSBControllerDevice() override;

    std::int64_t mode() const { return mode_.load(); }
    void setMode(std::int64_t mode) { mode_.store(mode); }
    VXHIDDeviceDelegate* hidDeviceUpgradeDelegate() const { return upgradeDelegateSlot(); }
    void setHidDeviceUpgradeDelegate(VXHIDDeviceDelegate* delegate) { setUpgradeDelegateSlot(delegate); }

    const devices::CommandTable* commandTable() const override;

    int writeToGetVersion();
    int writeToGetLight();
    int writeToGetAllLight();
    int writeToSetLight(bool on);
    int writeToSetAllLight(bool on);
    int writeToRestore();
    int writeToGetGainLevel();
    // Sends the fixed bytes the button has always been sent; the gain itself is not carried.
    int writeToSetGainLevel(std::int64_t gain);
    int writeToUpgradeBegin();
    // -1 without sending for a missing file.
    int writeToUpgradeEnd(const QString& path);
    int writeToGetBtnSetting();
    int writeToSetBtnSetting(std::int64_t mode, std::int64_t spin, std::int64_t press, std::int64_t sap);
    int writeToGetCurSoftPhone();
    int writeToSetSoftPhone(std::int64_t softPhone);
    int writeToGetBtnFuncEnable();
    int writeToSetBtnFuncEnable(bool on);
    int writeToSync(std::int64_t mode, std::uint8_t buttonCode);
    int writeToNoticeCurSoftPhone(std::int64_t softPhone);
    int writeToGetVoctaRoomBtn();
    int writeToSetVoctaRoomBtn(std::int64_t mode, std::int64_t spin, std::int64_t press, std::int64_t sap);
    int writeToGetUSBFeedback();
    int writeToSetUSBFeedback(std::int64_t feedback, std::uint8_t spinCode, std::uint8_t pressCode,
                              std::uint8_t sapCode);

    // Reads and checks the whole file first; a missing, too large or malformed file is refused
    // with -1 before anything is sent. Then one record per report, progress to the upgrade view
    // before each. 0 after the last record, -1 after a failed write or when nothing was sent.
    int writeToUpgradeFile(const QString& path);
    // The same transfer, telling and asking `control` (progress before each record, a stop
    // between records).
    report::FirmwareStreamResult streamUpgradeFile(const QString& path, const report::FirmwareStreamControl& control);

private:
    int output(const QByteArray& report) { return sendOutputData(report); }

    std::atomic<std::int64_t> mode_{-1};
};
