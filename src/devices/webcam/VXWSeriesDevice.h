#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/report/FirmwareStream.h"
#include "devices/webcam/VXFilterPreset.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The device object of the older webcams that are set through the maker's vendor HID camera
// protocol. Every command builds one 32-byte report 7, writes it synchronously and returns 0 when
// it was written, -1 when not; replies come back through the page's hidReadData().
//
// The firmware is streamed as 128-byte reports 8 of 117 file bytes each, closed by the CRC16_USB
// checksum of bytes 0 to 125. The class also offers the video-filter preset tables of every
// camera model (static, usable without a device object).
//
// Threads: commands run on the caller's thread and block it for the write; the upgrade flow runs
// writeToOTAFile() on a background queue, and upgradeProgress() reaches the delegate there.
class VXWSeriesDevice : public VXHIDDevice {
public:
    // Command groups of the camera protocol.
    static constexpr std::uint8_t kDeviceGroup = 2;
    static constexpr std::uint8_t kUpgradeGroup = 3;
    static constexpr std::uint8_t kCameraGroup = 6;

    static constexpr int kFirmwarePacketSize = 128;
    static constexpr int kFirmwareChunkBytes = 117;
    static constexpr int kFirmwareCrcOffset = 126;
    // Only two webcam models take their firmware paced, 8 ms after every chunk.
    static constexpr std::int64_t kPacedChunkPauseUs = 8000;
    static constexpr char kSendPackageError[] = "send package error!";

    // The shape the camera of `deviceType` takes its firmware in (the paced models pause).
    static report::FirmwareStreamShape firmwareStream(std::uint64_t deviceType);

    VXWSeriesDevice();
    ~VXWSeriesDevice() override;

    // Shared memory of the camera pages; the class itself never reads them.
    std::int64_t filter() const { return filter_; }
    void setFilter(std::int64_t filter) { filter_ = filter; }
    std::int32_t zoomValue() const { return zoomValue_; }
    void setZoomValue(std::int32_t value) { zoomValue_ = value; }

    // Camera settings (group 6): each query has no data, each set carries the encoding noted.
    int writeToGetBrightness();
    int writeToSetBrightness(std::int32_t value); // word
    int writeToGetContrast();
    int writeToSetContrast(std::int32_t value); // word
    int writeToGetSaturation();
    int writeToSetSaturation(std::int32_t value); // word
    int writeToGetWhiteBalanceValue();
    int writeToSetWhiteBalanceValue(std::int32_t value); // word
    int writeToGetPLFreq();
    int writeToSetPLFreq(std::int64_t value); // byte
    int writeToGetFocusValue();
    int writeToSetFocusValue(std::int32_t value); // word
    int writeToGetExposureValue();
    int writeToSetExposureValue(std::int32_t value); // word
    int writeToGetResolution();
    int writeToSetResolution(std::int32_t value); // word
    int writeToGetFrameRate();
    int writeToSetFrameRate(std::int32_t value); // word
    int writeToGetVision();
    int writeToSetVision(std::int32_t value); // word
    int writeToGetPriority();
    int writeToSetPriority(std::int64_t value); // byte
    int writeToGetHDR();
    int writeToSetHDR(bool on);
    int writeToGetCameraMode();
    int writeToSetCameraModel(std::int64_t mode); // byte
    int writeToGetName();
    // The name's UTF-8 bytes in one report; a name of more than 25 bytes is refused with -1.
    int writeToSetName(const QString& name);
    int writeToGetExposureMode();
    int writeToSetExposureMode(bool automatic); // 2 automatic, 1 manual
    int writeToGetFocusMode();
    int writeToSetFocusMode(bool on);
    int writeToGetFilter();
    int writeToSetFilter(std::int64_t preset); // byte
    int writeToGetSharpen();
    int writeToSetSharpen(std::int32_t value); // word
    int writeToGetWhiteBalanceMode();
    int writeToSetWhiteBalanceMode(bool on);
    int writeToGetZoomMode();
    int writeToSetZoomMode(bool on);
    int writeToGetZoomValue();
    int writeToSetZoomValue(std::int32_t value); // word
    int writeToGetWatermask();
    int writeToSetWatermask(bool on);
    int writeToGetHorizontalFlip();
    int writeToSetHorizontalFlip(bool on);
    int writeToGetVerticalFlip();
    int writeToSetVerticalFlip(bool on);
    int writeToGetProtection();
    int writeToSetProtection(bool on);
    int writeToGetNoiseRedution();
    int writeToSetNoiseRedution(bool on);
    int writeToGetHVB();
    int writeToSetHVB(bool on);

    // Commands without data.
    int writeToMoveTop();
    int writeToMoveBottom();
    int writeToMoveLeft();
    int writeToMoveRight();
    int writeToGetVersion();
    int writeToGetSN();
    int writeToReset();
    int writeVerify();

    // Firmware upgrade: begin, the file as checksummed chunks, then the end report with the
    // file's length (0 for a missing file).
    int writeToOTABegin();
    // Streams the file. Progress goes to the delegate before each chunk is written. Returns 0
    // after a complete transfer, -1 for a missing, unreadable or empty file, a failed write or
    // a read error in the middle of the file.
    int writeToOTAFile(const QString& path);
    int writeToOTAEnd(const QString& path);

    // Video-filter presets, one table per camera model or sensor variant; presets 0 to 3.
    // A preset number outside 0 to 3 gives preset 0 (the defaults).
    static VXFilterPreset getFilterData(std::int64_t preset);
    static VXFilterPreset getFilterW330Data(std::int64_t preset);
    static VXFilterPreset getFilterW350Data(std::int64_t preset);
    static VXFilterPreset getFilterW350ProData(std::int64_t preset);
    static VXFilterPreset getFilterW310Data(std::int64_t preset);
    static VXFilterPreset getFilterW310_UVCData(std::int64_t preset);
    static VXFilterPreset getFilterW310SHData(std::int64_t preset);
    static VXFilterPreset getFilterW310CSHData(std::int64_t preset);
    static VXFilterPreset getFilterW315Data(std::int64_t preset);
    static VXFilterPreset getFilterW315SHData(std::int64_t preset);
    static VXFilterPreset getFilterW325Data(std::int64_t preset);
    static VXFilterPreset getFilterW325SHData(std::int64_t preset);
    static VXFilterPreset getFilterQuasraSNData(std::int64_t preset);
    static VXFilterPreset getFilterY410Data(std::int64_t preset);
    static VXFilterPreset getFilterW3202KData(std::int64_t preset);
    static VXFilterPreset getFilterW172Data(std::int64_t preset);
    static VXFilterPreset getFilterY410FIC7606Data(std::int64_t preset);
    static VXFilterPreset getFilterW3202KFIC7606Data(std::int64_t preset);
    static VXFilterPreset getFilterW3202KRKData(std::int64_t preset);
    static VXFilterPreset getFilterY410TOFData(std::int64_t preset);
    static VXFilterPreset getFilterW110Data(std::int64_t preset);
    static VXFilterPreset getFilterW110_2KData(std::int64_t preset);
    static VXFilterPreset getFilterW110_4KData(std::int64_t preset);

    const devices::CommandTable* commandTable() const override;

private:
    std::int64_t filter_ = 0;
    std::int32_t zoomValue_ = 0;
};
