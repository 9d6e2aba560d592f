#pragma once

#include "devices/report/FirmwarePacket.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <vector>

namespace sim {

// Where a family's report-8 firmware packet keeps its fields. The defaults are the usual layout,
// so a family names only what differs: FirmwareLayout{.crcCoveredBytes = 126}.
struct FirmwareLayout {
    int sequenceOffset = 3; // 32 bits, high byte first
    int lengthOffset = 7;   // 16 bits, high byte first
    int lengthAdjust = 0;   // subtracted from the length field to get the file bytes carried
    int dataOffset = 9;
    int crcCoveredBytes = -1; // the CRC follows the covered bytes; -1: the packet has none
    report::Crc16Kind crcKind = report::Crc16Kind::Usb;
};

// The receiving end of a firmware stream: checks each packet's sequence number (from 0, one more
// per packet) and checksum, and collects the file bytes of the sound ones.
//
// Threads: every member may be called from any thread.
class FirmwareReceiver {
public:
    explicit FirmwareReceiver(FirmwareLayout layout = {}) : layout_(layout) {}

    void setLayout(FirmwareLayout layout);
    void reset();
    // Takes one packet; false (and an entry in errors()) when its sequence or CRC is wrong.
    bool accept(const QByteArray& packet);

    QByteArray bytes() const;
    int packets() const;
    std::vector<std::uint32_t> sequences() const;
    std::vector<int> lengths() const;
    QStringList errors() const;
    bool sound() const { return errors().isEmpty(); }

private:
    mutable std::mutex mutex_;
    FirmwareLayout layout_;
    QByteArray bytes_;
    std::vector<std::uint32_t> sequences_;
    std::vector<int> lengths_;
    QStringList errors_;
};

} // namespace sim
