#pragma once

#include "devices/core/VXHIDDevice.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// The device object of the X30/X35 audio adapters: search, pairing, link state and version in
// 32-byte feature reports 7; the one-file firmware stream of the headsets in 64-byte output
// reports 8; and a raw relay of report-7 frames for the chip-specific upgrade view.
class VXNDongleDevice : public VXHIDDevice {
public:
    static constexpr std::uint8_t kLinkGroup = 5;
    static constexpr int kRelayBytes = 31;

    VXNDongleDevice();
    ~VXNDongleDevice() override;

    std::int32_t displayUpgradeTime() const { return displayUpgradeTime_.load(); }
    void setDisplayUpgradeTime(std::int32_t minutes) { displayUpgradeTime_.store(minutes); }

    int writeToGetVersion();
    int writeToGetBTDeviceList();
    // At most 25 bytes, else -1.
    int writeToPairing(const QByteArray& address);
    int writeToGetStates();

    int writeToUpgradeBegin();
    // The whole file, to its end; -1 for a missing or empty file, a failed write or a read error.
    int writeToUpgradeFile(const QString& path);
    // -1 without sending for a missing file.
    int writeToUpgradeEnd(const QString& path);
    // Report 7 with bytes 1 to 31 from `buffer` (shorter buffers are zero-filled; longer ones
    // are refused with -1).
    int ravuvoDeviceSendInfoWithBuf(const QByteArray& buffer);

    const devices::CommandTable* commandTable() const override;

private:
    std::atomic<std::int32_t> displayUpgradeTime_{0};
};
