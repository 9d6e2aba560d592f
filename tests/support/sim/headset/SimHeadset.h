#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/FirmwareReceiver.h"
#include "support/sim/report/LockedCopy.h"
#include "support/sim/report/Report7Settings.h"

#include <QStringList>

#include <array>
#include <map>
#include <optional>

namespace sim {

// A headset: 32-byte feature-report settings and both firmware upgrades.
//
// One-file upgrade: the begin packet [8, 3, 1], data packets of type 0 checked against the
// CRC16_USB of bytes 0-40 at 41-42, the end packet with the file length.
// Two-file upgrade (entered by the report-7 upgrade begin of type 1 or 2): the information
// packet (CRC of bytes 0-32 at 33-34), the file-2 tables (CRC of 0-61 at 62-63) and the data
// streams of types 0, 4 and 5 (CRC of 0-61 at 62-63), each collected on its own.
//
// Identity: the version query [2, 9] answers the six bytes of both firmware parts, the serial
// number [2, 18] and the Bluetooth name [2, 3] their text (the name set [2, 4] changes it).
//
// scriptReplies() answers any (report id, group, command) with given frames, e.g. the
// acknowledgements an upgrade view waits for.
class SimHeadset : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimHeadset() override { stopAnswering(); }
    struct Information {
        std::uint32_t length1 = 0, crc1 = 0, length2 = 0, pieces2 = 0;
        QByteArray tail1, tail2;
    };
    struct TableEntry {
        std::uint16_t index = 0;
        std::uint32_t length = 0;
        std::uint32_t crc = 0;
    };

    SimHeadset(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
               SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    Report7Settings& settings() { return settings_; }
    QByteArray name() const { return lockedCopy(mutex_, name_); }
    void setName(const QByteArray& name) { lockedStore(mutex_, name_, name); }
    // Six bytes: the Bluetooth part's major, minor, patch, then the audio part's.
    void setVersion(const QByteArray& version) { lockedStore(mutex_, version_, version); }
    void setSerialNumber(const QByteArray& serial) { lockedStore(mutex_, serial_, serial); }
    FirmwareReceiver& oneFile() { return oneFile_; }
    // The two-file data stream of packet type 0, 4 or 5.
    FirmwareReceiver& dataStream(int type);
    std::optional<Information> information() const { return lockedCopy(mutex_, information_); }
    // Table packets by their sequence number, each with its entries.
    std::vector<std::vector<TableEntry>> tables() const { return lockedCopy(mutex_, tables_); }
    std::optional<std::uint32_t> announcedLength() const { return lockedCopy(mutex_, announcedLength_); }
    // Data of the last report-7 upgrade begin.
    QByteArray lastUpgradeBegin() const { return lockedCopy(mutex_, lastBegin_); }
    QStringList errors() const { return lockedCopy(mutex_, errors_); }

    void scriptReplies(std::uint8_t reportId, std::uint8_t group, std::uint8_t command, Replies replies);
    // What the headset itself does with a write and answers: for a test's responder that adds
    // to the headset's own handling (an acknowledgement after the last packet of a stream).
    Replies handle(const SimRequest& request) { return answer(request); }
    void failWrite(int n);

private:
    Replies answer(const SimRequest& request);
    void takeFirmware(const QByteArray& packet);

    Report7Settings settings_;
    FirmwareReceiver oneFile_;
    std::map<int, FirmwareReceiver> streams_;
    mutable std::mutex mutex_;
    bool twoFileMode_ = false;
    QByteArray name_;
    QByteArray version_ = QByteArray("\x01\x00\x00\x01\x00\x00", 6);
    QByteArray serial_;
    std::optional<Information> information_;
    std::vector<std::vector<TableEntry>> tables_;
    std::optional<std::uint32_t> announcedLength_;
    QByteArray lastBegin_;
    QStringList errors_;
    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, Replies> scripted_;
};

} // namespace sim
