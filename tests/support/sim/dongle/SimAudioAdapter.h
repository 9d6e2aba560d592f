#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/FirmwareReceiver.h"
#include "support/sim/report/LockedCopy.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace sim {

// An audio adapter: the X20 (21-byte feature reports) or the X30/X35 (32-byte feature reports,
// version query, one-file firmware stream and the raw report-7 relay).
//
// Search [5, 17] answers with the scripted device list frames; pairing [5, 18] stores the
// address it carried (6 bytes on the X20, whatever its header says; the length byte's count on
// the X30) and answers [5, 18, 0x20]; the state query [5, 19] answers with the scripted link
// state. Firmware packets are checked like the headsets' (CRC16_USB of bytes 0-40 at 41-42).
//
// With its RAVUVO chip on (the X30 of type 94), relayed frames [7, 6, command, 0, 0, n, n, data]
// are the chip's upgrade: it answers each with [7, 6, command, 0, 0, 1, 1, status 0]; the start
// (command 1) begins a new image; a data packet (2 or 3) is taken when its command is the one due
// (2 first, then the other), and a packet under the command just taken is a resend, answered but
// not taken twice; the closing packet (4) is kept, and the adapter leaves the bus at it when told
// to restart. A script may replace any answer (drop it, change the status, answer twice).
using RavuvoScript = std::function<Replies(const QByteArray& frame, const Replies& own)>;
class SimAudioAdapter : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimAudioAdapter() override { stopAnswering(); }
    enum class Model { X20, X30 };
    // The model the firmware tests flash (the X20 takes no firmware).
    static constexpr Model kFlashedModel = Model::X30;

    SimAudioAdapter(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                    Model model = Model::X30, SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    // Data of each search-list reply (one reply per entry).
    void setSearchResults(std::vector<QByteArray> entries) { lockedStore(mutex_, searchResults_, std::move(entries)); }
    // Whole reports the search answers with instead (fragments split, lost, overshooting, repeated).
    void setSearchReports(std::vector<QByteArray> reports) { lockedStore(mutex_, searchReports_, std::move(reports)); }
    void setLinkState(const QByteArray& state) { lockedStore(mutex_, linkState_, state); }
    // A sequence of link states from the next state query on: each query answers the next one, the
    // last one repeats.
    void setLinkStates(std::vector<std::uint8_t> states)
    {
        std::lock_guard lock(mutex_);
        linkStates_ = std::move(states);
        linkStateAt_ = 0;
    }
    int stateQueries() const { return lockedCopy(mutex_, stateQueries_); }

    // A list message: [0, address (6), name length, name].
    static QByteArray listMessage(const QByteArray& mac, const QByteArray& name);
    // One list fragment [7, 5, 17, index, total high, total low, length, payload], zero-filled to
    // `reportSize`; `length` < 0: the payload's size.
    static QByteArray listFragment(int index, int total, const QByteArray& payload, int reportSize, int length = -1);
    // A message cut into the fragments of one report size, as the adapter sends it.
    static std::vector<QByteArray> listFragments(const QByteArray& message, int reportSize);
    void setVersion(const QByteArray& version) { lockedStore(mutex_, version_, version); }
    QByteArray pairedAddress() const { return lockedCopy(mutex_, paired_); }
    std::vector<QByteArray> relayed() const { return lockedCopy(mutex_, relayed_); }
    FirmwareReceiver& firmware() { return firmware_; }
    bool upgradeBegun() const { return lockedCopy(mutex_, begun_); }
    std::optional<std::uint32_t> announcedLength() const { return lockedCopy(mutex_, announcedLength_); }
    // The X30 answers the end of its firmware stream as it finishes: [8, 3, 5, .., status] and
    // [8, 3, 3, .., status], 0x20 when every packet was sound and the length matches, 0x21 otherwise.
    // Off by default (the firmware tests script the answers they need).
    void setAnswersUpgradeEnd(bool on) { lockedStore(mutex_, answersUpgradeEnd_, on); }
    void failWrite(int n);

    void setRavuvoChip(bool on) { lockedStore(mutex_, ravuvo_, on); }
    // `frame` is the relayed packet (report bytes 1 to 31); `own` the chip's answer.
    void setRavuvoScript(RavuvoScript script) { lockedStore(mutex_, ravuvoScript_, std::move(script)); }
    void setRestartOnClosing(bool on) { lockedStore(mutex_, restartOnClosing_, on); }
    int ravuvoStarts() const { return lockedCopy(mutex_, ravuvoStarts_); }
    QByteArray ravuvoData() const { return lockedCopy(mutex_, ravuvoData_); }
    // The data of the closing packet; nullopt before it came.
    std::optional<QByteArray> ravuvoClosing() const { return lockedCopy(mutex_, ravuvoClosing_); }

private:
    Replies relay(const QByteArray& report);

    Replies answer(const SimRequest& request);
    QByteArray reply(std::uint8_t group, std::uint8_t command, const QByteArray& data) const;

    Model model_;
    int reportSize_;
    FirmwareReceiver firmware_;
    mutable std::mutex mutex_;
    std::vector<QByteArray> searchResults_;
    std::vector<QByteArray> searchReports_;
    std::vector<std::uint8_t> linkStates_;
    int stateQueries_ = 0;
    std::size_t linkStateAt_ = 0;
    QByteArray linkState_ = QByteArray(1, '\0');
    QByteArray version_ = QByteArray("\x01\x00\x02", 3);
    QByteArray paired_;
    std::vector<QByteArray> relayed_;
    bool begun_ = false;
    std::optional<std::uint32_t> announcedLength_;
    bool answersUpgradeEnd_ = false;
    bool ravuvo_ = false;
    RavuvoScript ravuvoScript_;
    bool restartOnClosing_ = false;
    int ravuvoStarts_ = 0;
    std::uint8_t ravuvoDue_ = 2;
    QByteArray ravuvoData_;
    std::optional<QByteArray> ravuvoClosing_;
};

} // namespace sim
