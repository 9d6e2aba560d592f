#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/report/FirmwareStream.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

// The device object of the headsets. Settings are 32-byte feature reports 7; firmware goes in
// 64-byte output reports 8, either as one file (begin, file, end) or, on the ES25 family, as two
// files announced first by an information packet (sizes, CRC-32 values, tails) and per-4-KB
// tables of file 2, then streamed.
//
// Each packet type covers its own bytes with a CRC16_USB, high byte first: bytes 0-40 at 41-42
// in the one-file stream, 0-32 at 33-34 in the information packet, 0-61 at 62-63 in the tables
// and the two-file data stream.
//
// `upgrading` gates the file loops: clearing it from any thread ends a running stream after the
// packet in flight.
//
// Threads: commands run on the caller's thread; the streams block it (upgrade views run them on
// a background queue).
class VXESHeadsDevice : public VXHIDDevice {
public:
    static constexpr std::uint8_t kSettingsGroup = 2;
    static constexpr std::uint8_t kUpgradeGroup = 3;
    static constexpr std::uint8_t kWearGroup = 7;
    static constexpr int kFile1HeadBytes = 1052;
    static constexpr int kFileTailBytes = 4;
    static constexpr int kTableBlockBytes = 16384;
    static constexpr int kTablePieceBytes = 4096;
    static constexpr int kDataPieceBytes = 53;
    static constexpr std::uint32_t kNoCrc = 0xFFFFFFFF;

    VXESHeadsDevice();
    ~VXESHeadsDevice() override;

    bool upgrading() const { return upgrading_.load(); }
    void setUpgrading(bool upgrading) { upgrading_.store(upgrading); }

    int writeToGetVersion();
    int writeToGetSN();
    int writeToGetName();
    // At most 25 bytes of UTF-8, else -1.
    int writeToSetName(const QString& name);
    int writeToGetStandByTime();
    int writeToSetStandByTime(std::int64_t time);
    int writeToGetShutDownTime();
    int writeToSetShutDownTime(std::int64_t time);
    int writeToGetBeep();
    int writeToSetBeep(bool on, std::int64_t languageIndex);
    int writeToReset();
    int writeToGetMonitor();
    int writeToSetMonitor(bool on);
    int writeToGetRemainingTime();
    int writeToGetTouchStatus();
    int writeToSetTouchStatusWithWear(bool wear, bool mute);
    // Type 2 announces the file's length and CRC-32 (-1 for a missing file); others the type.
    int writeToUpgradeBegin(std::int64_t type, const QString& path);

    int writeToUpgradeBegin();
    int writeToUpgradeFile(const QString& path);
    // -1 without sending for a missing file.
    int writeToUpgradeEnd(const QString& path);
    // CRC-32 of file 1 without its 1052-byte head and 4-byte tail; 0xFFFFFFFF for a missing or
    // unreadable file or one shorter than head and tail.
    std::uint32_t getES21File1CRC32(const QString& path);
    int writeToUpgradeFile1InfoWithPath1(const QString& path1, const QString& path2);
    int writeToUpgradeBeginFile2WithPath(const QString& path2);
    int writeToUpgradeES25File(const QString& path, std::int32_t command);
    // The shape writeToUpgradeES25File() streams in: 53 file bytes per packet of type `command`.
    static report::FirmwareStreamShape twoFileStreamShape(std::int32_t command);

    const devices::CommandTable* commandTable() const override;

private:
    std::optional<std::uint32_t> file1Crc(const QString& path);

    std::atomic_bool upgrading_{false};
};
