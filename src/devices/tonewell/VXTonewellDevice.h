#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/report/FirmwareStream.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

// The device object of the Tonewell-edition speakerphones and adapter: commands addressed to a
// unit inside the device (`control`, low three bits) in 32-byte reports 9, and files streamed in
// 64-byte reports 10 with an 8-bit packet counter.
//
// Threads: commands run on the caller's thread; the file streams block it (upgrade views run
// them on a background queue). `sleepingForWait` is set from the reply path and read and cleared
// by the adapter stream: an atomic flag, one pause per setting.
class VXTonewellDevice : public VXHIDDevice {
public:
    static constexpr int kStreamPieceBytes = 60;
    static constexpr std::int64_t kNamePacketPauseUs = 100000;
    static constexpr std::int64_t kStreamTailPauseUs = 150000;
    static constexpr std::int64_t kFlowControlPauseUs = 500000;
    static constexpr int kStreamTailPercent = 99;
    static constexpr int kBtNameCapacity = 254;
    // The adapter's report-10 answer with this byte 4 asks the stream to pause.
    static constexpr std::uint8_t kFlowControlPause = 0x40;

    VXTonewellDevice();
    ~VXTonewellDevice() override;

    bool sleepingForWait() const { return sleepingForWait_.load(); }
    void setSleepingForWait(bool wait) { sleepingForWait_.store(wait); }

    int hidGetStandByTime(std::uint8_t control);
    int hidSetStandByTime(std::int16_t time, std::uint8_t control);
    int hidGetPCBA(std::uint8_t control);
    // Text of at most 24 bytes of UTF-8, else -1.
    int hidSetPCBA(const QString& pcba, std::uint8_t control);
    int hidGetSN(std::uint8_t control);
    int hidSetSN(const QString& serial, std::uint8_t control);
    int hidGetVersion(std::uint8_t control);
    int hidReset(bool flag, std::uint8_t control);
    int hidSetNotificationSound(std::uint8_t sound, bool on, std::uint8_t language, std::uint8_t control);
    int hidGetNotificationSound(std::uint8_t sound, std::uint8_t control);
    int hidSetDOALight(bool on, std::uint8_t control);
    int hidGetDOALight(std::uint8_t control);
    int hidSetAudioGain(std::int8_t gain, std::uint8_t control);
    int hidGetAudioGain(std::uint8_t control);
    int hidGetBluetooth(std::uint8_t control);
    int hidSetBluetooth(bool on, std::uint8_t control);
    int hidGetBtMode(std::uint8_t control);
    int hidSetBtMode(std::uint8_t mode, std::uint8_t control);
    int hidGetBtReconnect(std::uint8_t control);
    int hidSetBtReconnect(bool on, std::uint16_t time, std::uint8_t control);
    int hidGetBtName(std::uint8_t control);
    // The name in packets of 24 bytes, 0.1 s apart; at most 254 bytes of UTF-8, else -1.
    int hidSetBtName(const QString& name, std::uint8_t control);
    int hidGetBtAddress(std::uint8_t type, std::uint8_t control);
    // `address` is 12 hexadecimal digits, optionally separated by ':' or '-', else -1.
    int hidSetBtAddress(const QString& address, std::uint8_t type, std::uint8_t control);
    int hidGetBtStatus(std::uint8_t control);
    int hidBtSearch(std::uint8_t control);
    // At most 24 bytes, else -1.
    int hidPairBtAddress(const QByteArray& address, std::uint8_t control);
    int hidSetBaudRate(std::int32_t rate, std::uint8_t control);
    int hidStartUpgradeMachine(std::uint8_t control);
    int hidStartUpgradeControl(std::uint8_t control);
    int hidEndUpgradeControl(std::uint8_t control);
    int hidEndUpgradeMachine(std::uint8_t control);

    // Writes the bytes unchanged as an output report (byte 0 is the report id).
    int sendCustomCmd(const QByteArray& bytes);
    // Stream a file as report-10 packets with progress to the page before each packet. -1 for a
    // missing or empty file, a failed write or a read error.
    int hidSendFile(const QString& path, std::uint8_t control);
    int hidDongleSendFile(const QString& path, std::uint8_t control);
    // The adapter's transfer, telling and asking `stream` (progress, each packet, a stop between
    // packets) instead of the page.
    report::FirmwareStreamResult streamDongleFile(const QString& path, std::uint8_t control,
                                                  const report::FirmwareStreamControl& stream);
    // The speakerphone's transfer (hidSendFile()'s pauses at the end of the file), the same way.
    report::FirmwareStreamResult streamFile(const QString& path, std::uint8_t control,
                                            const report::FirmwareStreamControl& stream);

    const devices::CommandTable* commandTable() const override;

private:
    enum class Pacing { TailPause, FlowControl };
    report::FirmwareStreamResult sendFile(const QString& path, std::uint8_t control, Pacing pacing,
                                          const report::FirmwareStreamControl& stream = {});

    std::atomic_bool sleepingForWait_{false};
};
