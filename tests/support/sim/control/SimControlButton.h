#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/LockedCopy.h"

#include <QStringList>

#include <optional>

namespace sim {

// The USB mute/control button: knob and button settings (group 9), the mute sync, knob and
// button events it sends on its own, and the Intel HEX upgrade, one record per report 8.
//
// The version query [2, 9] answers [7, 2, 9, 0, 0, 3, 3, major, minor, patch].
// The button-setting query [9, 1] answers [7, 9, 1, 0, 0, 4, 4, mode, spin, press, sap]; its set
// [9, 2] stores the four bytes it carries (behind a length of 3). The other sets store their data
// and answer [group, set, 0x20]. writeToSync frames are kept in syncs().
// Upgrade: begin [3, 1] answers status 0x20; each record report is checked (sequence, the
// record's own checksum) and kept; the end [3, 5] answers 0x20, or 0x21 when a record was bad.
class SimControlButton : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimControlButton() override { stopAnswering(); }
    struct Record {
        std::uint32_t sequence = 0;
        std::uint8_t length = 0;
        std::uint16_t address = 0;
        std::uint8_t type = 0;
        QByteArray data;
    };

    SimControlButton(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                     SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    void setButtonSetting(std::uint8_t mode, std::uint8_t spin, std::uint8_t press, std::uint8_t sap);
    void setVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch);
    QByteArray buttonSetting() const { return lockedCopy(mutex_, buttonSetting_); }
    QByteArray stored(std::uint8_t command) const;
    std::vector<QByteArray> syncs() const { return lockedCopy(mutex_, syncs_); } // [mode, code] of every sync
    // The button reports a knob or button action on its own: [7, 9, command, 0, 0, n, n, data].
    bool sendEvent(std::uint8_t command, const QByteArray& data);

    std::vector<Record> records() const { return lockedCopy(mutex_, records_); }
    QStringList errors() const { return lockedCopy(mutex_, errors_); }
    void failWrite(int n);
    // As the real button, it restarts into its upgrade mode at the first begin: that begin is not
    // answered and restartPending() says so until the world has unplugged and plugged it again
    // (takeRestart()); the begin after that is answered. Off by default.
    void setRestartsIntoUpgradeMode(bool on) { lockedStore(mutex_, restartsIntoUpgradeMode_, on); }
    bool restartPending() const { return lockedCopy(mutex_, restartPending_); }
    void takeRestart() { lockedStore(mutex_, restartPending_, false); }
    // The button is in its upgrade mode, as one whose transfer was cut off: it stays there (also
    // across plugs) until an end, and answers a begin at once without restarting.
    void enterUpgradeMode() { lockedStore(mutex_, upgradeMode_, true); }
    bool inUpgradeMode() const { return lockedCopy(mutex_, upgradeMode_); }

private:
    Replies answer(const SimRequest& request);

    mutable std::mutex mutex_;
    QByteArray buttonSetting_ = QByteArray(4, '\0');
    QByteArray version_ = QByteArray("\x01\x00\x00", 3);
    std::map<std::uint8_t, QByteArray> stored_;
    std::vector<QByteArray> syncs_;
    std::vector<Record> records_;
    bool restartsIntoUpgradeMode_ = false;
    bool upgradeMode_ = false;
    bool restartPending_ = false;
    QStringList errors_;
};

} // namespace sim
