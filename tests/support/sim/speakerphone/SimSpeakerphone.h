#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/FirmwareReceiver.h"
#include "support/sim/report/LockedCopy.h"

#include <QStringList>

#include <array>

#include <map>
#include <optional>

namespace sim {

// A speakerphone of the report-7 family: the full models (32-byte reports, settings as output
// reports, upgrade start and firmware data as feature reports) or the older compact models
// (21-byte feature reports only).
//
// It tells output reports from feature reports: a report of the wrong kind is not answered and
// is listed in wrongKindWrites(). Settings store what their set carries and answer their query
// with [7, 2, query, 0, 0, n, n, data]; the light and sound settings keep one value per selector
// (the first data byte) and answer [selector, value].
//
// Firmware: the 255-byte stream (CRC16_USB at 253) and single packets, the information packet,
// the CRC lists of both images and the image pieces are checked and collected.
class SimSpeakerphone : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimSpeakerphone() override { stopAnswering(); }
    enum class Model { Full, Compact };
    // The model the firmware tests flash.
    static constexpr Model kFlashedModel = Model::Full;

    SimSpeakerphone(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                    Model model = Model::Full, SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    // The data a query of `setCommand`'s setting answers with (selector first where it has one).
    void setStored(std::uint8_t setCommand, const QByteArray& data);
    QByteArray stored(std::uint8_t setCommand) const;
    // The Bluetooth name (UTF-8): a name of more than 25 bytes is answered in two reports, the
    // first with index 0 and 25 bytes, the second with index 1 and the rest, both carrying the
    // whole length (bytes 4-5).
    QByteArray name() const { return lockedCopy(mutex_, name_); }
    void setName(const QByteArray& name) { lockedStore(mutex_, name_, name); }
    // The six bytes of the MAC reply (2/1) and the UUID the identity query (1/8) answers with
    // (the reply's data bytes; the page keeps the whole reply).
    void setMac(const QByteArray& mac) { lockedStore(mutex_, mac_, mac); }
    void setUuid(const QByteArray& uuid) { lockedStore(mutex_, uuid_, uuid); }
    void setVersion(const QByteArray& version) { lockedStore(mutex_, version_, version); }

    std::vector<platform::HidWriteRecord> wrongKindWrites() const { return lockedCopy(mutex_, wrongKind_); }
    FirmwareReceiver& stream() { return stream_; }
    // Single packets by sequence number.
    std::map<std::uint32_t, QByteArray> singlePackets() const { return lockedCopy(mutex_, single_); }
    std::optional<std::array<std::uint32_t, 4>> information() const { return lockedCopy(mutex_, information_); }
    std::vector<std::uint16_t> crcList(int type) const;
    QByteArray image(int packetType) const;
    QStringList firmwareErrors() const;

    void failWrite(int n);
    void setAllWritesFail(bool fail);

private:
    Replies answer(const SimRequest& request);
    void takeFirmware(const SimRequest& request);
    bool rightKind(const SimRequest& request) const;

    Model model_;
    int reportSize_;
    FirmwareReceiver stream_;
    mutable std::mutex mutex_;
    std::map<QByteArray, QByteArray> stored_; // key: set command and selector
    QByteArray name_;
    QByteArray pendingName_;
    QByteArray mac_ = QByteArray::fromHex("a01b2c3d4e05");
    QByteArray uuid_ = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QByteArray version_ = QByteArray("\x01\x02\x03", 3);
    std::vector<platform::HidWriteRecord> wrongKind_;
    std::map<std::uint32_t, QByteArray> single_;
    std::optional<std::array<std::uint32_t, 4>> information_;
    std::map<int, std::vector<std::uint16_t>> crcLists_;
    std::map<int, QByteArray> images_;
    std::map<int, std::uint32_t> nextImageSequence_;
    QStringList errors_;
};

} // namespace sim
