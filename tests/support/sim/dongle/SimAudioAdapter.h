#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/FirmwareReceiver.h"
#include "support/sim/report/LockedCopy.h"

#include <QStringList>

#include <optional>

namespace sim {

// An audio adapter: the X20 (21-byte feature reports) or the X30/X35 (32-byte feature reports,
// version query, one-file firmware stream and the raw report-7 relay).
//
// Search [5, 17] answers with the scripted device list frames; pairing [5, 18] stores the
// address it carried (6 bytes on the X20, whatever its header says; the length byte's count on
// the X30) and answers [5, 18, 0x20]; the state query [5, 19] answers with the scripted link
// state. Firmware packets are checked like the headsets' (CRC16_USB of bytes 0-40 at 41-42).
class SimAudioAdapter : public SimDevice {
public:
    enum class Model { X20, X30 };
    // The model the firmware tests flash (the X20 takes no firmware).
    static constexpr Model kFlashedModel = Model::X30;

    SimAudioAdapter(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                    Model model = Model::X30, SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    // Data of each search-list reply (one reply per entry).
    void setSearchResults(std::vector<QByteArray> entries) { lockedStore(mutex_, searchResults_, std::move(entries)); }
    void setLinkState(const QByteArray& state) { lockedStore(mutex_, linkState_, state); }
    void setVersion(const QByteArray& version) { lockedStore(mutex_, version_, version); }
    QByteArray pairedAddress() const { return lockedCopy(mutex_, paired_); }
    std::vector<QByteArray> relayed() const { return lockedCopy(mutex_, relayed_); }
    FirmwareReceiver& firmware() { return firmware_; }
    bool upgradeBegun() const { return lockedCopy(mutex_, begun_); }
    std::optional<std::uint32_t> announcedLength() const { return lockedCopy(mutex_, announcedLength_); }
    void failWrite(int n);

private:
    Replies answer(const SimRequest& request);
    QByteArray reply(std::uint8_t group, std::uint8_t command, const QByteArray& data) const;

    Model model_;
    int reportSize_;
    FirmwareReceiver firmware_;
    mutable std::mutex mutex_;
    std::vector<QByteArray> searchResults_;
    QByteArray linkState_ = QByteArray(1, '\0');
    QByteArray version_ = QByteArray("\x01\x00\x02", 3);
    QByteArray paired_;
    std::vector<QByteArray> relayed_;
    bool begun_ = false;
    std::optional<std::uint32_t> announcedLength_;
};

} // namespace sim
