#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/FirmwareReceiver.h"
#include "support/sim/report/LockedCopy.h"

#include <QStringList>

#include <array>
#include <atomic>
#include <functional>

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
//
// The pulled upgrade (off by default, setPullsFirmware()): the start of part 0 (3/1 with the
// file's length) is accepted (3/1, 0x20, part 0) and followed by the device's data requests
// (0xFA/0: offset and length of the next slice, kPullSliceBytes at most); each single packet must
// carry the slice asked for under the next sequence number and a sound CRC. The device tells its
// percentage (3/2) every kPullProgressEvery slices and ends the part (3/3) with 0x20 once it holds
// the announced length, or with kPullRefused when a packet was not the one asked for. The start of
// part 1 (3/1 with its length) is accepted and its stream collected; the finish (3/5 with the
// length) ends part 1: 0x20 when the stream is sound and as long as both announcements said.
// After each successful end the device restarts: restartPending() holds from the moment the end
// has gone out (never before: a device says a part ended and then restarts, so an owner that plays the
// restart at once still finds the end on its way) until the owner plays the restart (unplugs and plugs
// it) and takes it with takeRestart().
//
// The block upgrade (off by default, setTakesBlocks()), the USB part of the model with a Bluetooth
// audio chip: the switch into the upgrade mode (3/1 type 2) is accepted (3/1, 0x20); the firmware
// message (both sizes and block counts) is answered (3/0, 0x20) with the request for the AP CRC
// list (3/3, 0x20, 3); a complete list with the request for the first block (3/3, 0x20, 4); each
// 4096-byte block (48-byte pieces, the last block shorter) once all its pieces are in, with 0x20
// when its CRC matches its entry of the list (3/3, 0x20, 1) or 0x21 (sent again); after the last
// CP block the device says the USB part is complete (3/3, 0x20, 2).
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
    QByteArray version() const { return lockedCopy(mutex_, version_); }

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
    // The simulator's own answer to `request` (for a responder that alters a write and passes it on).
    Replies handle(const SimRequest& request) { return answer(request); }

    static constexpr int kPullSliceBytes = 244;
    static constexpr int kPullProgressEvery = 4;
    static constexpr std::uint8_t kPullRefused = 0x21;
    void setPullsFirmware(bool pulls) { pulls_ = pulls; }
    void setTakesBlocks(bool takes) { blocks_ = takes; }
    // The blocks of the AP (packet type 2) or CP image (4) the block upgrade accepted, and whether
    // it said the USB part is complete; both forgotten at the next switch.
    QByteArray acceptedBlocks(int packetType) const;
    bool usbPartComplete() const { return lockedCopy(mutex_, usbPartComplete_); }
    // Called (on the writing thread, without the simulator's lock) after each firmware packet the
    // pulled or block upgrade took; it may unplug the device, which then answers nothing more.
    void setAfterUpgradePacket(std::function<void()> observer);
    // What the pulled upgrade holds of part 0 (the main firmware) and of part 1 (the Bluetooth
    // stream), and the lengths their starts announced (0 before a start).
    QByteArray pulledMain() const { return lockedCopy(mutex_, pulledMain_); }
    QByteArray pulledBluetooth() const { return stream_.bytes(); }
    std::uint32_t announcedLength(int part) const;
    // The parts ended with success since the last restart the owner took.
    struct Restart {
        bool mainEnded = false;
        bool bluetoothEnded = false;
    };
    bool restartPending() const { return lockedCopy(mutex_, restartPending_); }
    // Takes the pending restart: what it ended with, and forgets the transfer.
    Restart takeRestart();

private:
    Replies answer(const SimRequest& request);
    void takeFirmware(const SimRequest& request);
    Replies startPart(std::uint8_t part, std::uint32_t length);
    Replies takeSlice(const QByteArray& packet);
    Replies finishBluetooth(std::uint32_t length);
    void afterUpgradePacket();
    void replySent(const QByteArray& reply) override;
    Replies takeBlockUpgrade(const SimRequest& request);
    Replies takePiece(int packetType, const QByteArray& packet);
    static QByteArray dataRequest(std::uint32_t offset, std::uint32_t length);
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
    std::atomic_bool pulls_{false};
    std::function<void()> afterUpgradePacket_;
    std::array<std::uint32_t, 2> announced_{};
    QByteArray pulledMain_;
    std::uint32_t nextSliceSequence_ = 1;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> askedSlice_;
    int slices_ = 0;
    bool sliceRefused_ = false;
    Restart ended_;
    bool restartPending_ = false;
    // The end of a part after which the device restarts, until it has gone out.
    std::optional<QByteArray> restartAnnouncement_;
    std::atomic_bool blocks_{false};
    std::map<int, QByteArray> pendingBlock_;
    std::map<int, int> nextBlock_;
    std::map<int, QByteArray> acceptedBlocks_;
    bool usbPartComplete_ = false;
};

} // namespace sim
