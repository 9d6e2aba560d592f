#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/report/FirmwareStream.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

// The device object of the Tonewell-edition speakerphones and adapter: commands addressed to a
// unit inside the device (`control`, low three bits; TonewellUnits.h names them) in 32-byte
// reports 9, and files streamed in 64-byte reports 10 with an 8-bit packet counter. The settings
// go through the command table (TonewellCommands.h, sent with sendGet/sendSet/sendSetData), their
// composed data from TonewellPayloads.h; the methods below are the commands with a rule of their
// own and the upgrade's.
//
// Threads: commands run on the caller's thread; the file streams block it (upgrade views run
// them on a background queue). `sleepingForWait` is set from the reply path and read and cleared
// by the adapter stream: an atomic flag, one pause per setting.
class VXTonewellDevice : public VXHIDDevice {
public:
    static constexpr int kStreamPieceBytes = 60;
    static constexpr std::int64_t kStreamTailPauseUs = 150000;
    static constexpr std::int64_t kFlowControlPauseUs = 500000;
    static constexpr int kStreamTailPercent = 99;
    // The adapter's report-10 answer with this byte 4 asks the stream to pause.
    static constexpr std::uint8_t kFlowControlPause = 0x40;

    VXTonewellDevice();
    ~VXTonewellDevice() override;

    bool sleepingForWait() const { return sleepingForWait_.load(); }
    void setSleepingForWait(bool wait) { sleepingForWait_.store(wait); }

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
    // The two transfers stream a file as report-10 packets. Progress goes before each packet to
    // `stream` when it has a progress of its own, else to the page; each packet written and a stop
    // between packets are told to and asked of `stream`. The result is -1 for a missing or empty
    // file, a failed write or a read error.
    //
    // The adapter's transfer: a pause whenever the adapter asked for one.
    report::FirmwareStreamResult streamDongleFile(const QString& path, std::uint8_t control,
                                                  const report::FirmwareStreamControl& stream);
    // The speakerphone's transfer: pauses at the end of the file.
    report::FirmwareStreamResult streamFile(const QString& path, std::uint8_t control,
                                            const report::FirmwareStreamControl& stream);

    const devices::CommandTable* commandTable() const override;

private:
    enum class Pacing { TailPause, FlowControl };
    report::FirmwareStreamResult sendFile(const QString& path, std::uint8_t control, Pacing pacing,
                                          const report::FirmwareStreamControl& stream = {});

    std::atomic_bool sleepingForWait_{false};
};
