#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/FirmwareReceiver.h"
#include "support/sim/report/LockedCopy.h"
#include "support/sim/report/Report7Settings.h"

#include <QString>

#include <map>
#include <optional>
#include <set>

namespace sim {

// A conference camera (or a QLX camera on USB) that speaks the report-7 protocol of its family:
// camera and audio settings, the access-point mode, the Wi-Fi message, linked cameras and the
// upgrade control with the dongle-file stream.
//
// Settings answer [7, group, query, 0, 0, width, width, value] and store what their set
// carries (at byte 7, whatever the header says; the camera reads its irregular commands that
// way). Sets answer [7, group, set, 0, 0, 1, 1, 0x20].
//
// Upgrade: the download status, begin and end reports store what they announce and answer with
// status 0x20 (the begin's answer names the image in byte 8); the dongle-file chunks (report 8,
// command 1) are checked (sequence, marker 0xFF, kind 2, piece length, CRC16_MAXIM of bytes 0 to
// 61) and collected, and the camera tells at half and at the whole of the announced dongle file
// how much it has taken (3/2: 0x20, percent, 1). The end of mode 1 is answered "dongle image
// done" (3/3, mode 1), with 0x21 when the dongle file was not received whole and sound; the end
// of mode 0 is answered 3/5 (0x20, 0), after which a real camera restarts (the test replugs it).
//
// Scripting: scriptReplies() replaces the answer to any (group, command) with given frames;
// dropReplies() holds back replies with that (group, command) in bytes 1 and 2.
class SimConferenceCamera : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimConferenceCamera() override { stopAnswering(); }
    static constexpr std::uint8_t kAccepted = 0x20;
    static constexpr std::uint8_t kRejected = 0x21;

    struct UpgradeAnnouncement {
        std::uint8_t command = 0; // 1 begin, 5 end
        std::uint8_t mode = 0;
        std::uint32_t length = 0;
    };

    SimConferenceCamera(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                        SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    Report7Settings& settings() { return settings_; }
    void setVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch);
    std::uint8_t apMode() const { return lockedCopy(mutex_, apMode_); }
    // The access-point mode the camera is in (1: it runs its own network for linked cameras).
    void setApMode(std::uint8_t mode) { lockedStore(mutex_, apMode_, mode); }
    // What a QLX camera took from the two-report Wi-Fi message (empty until both arrived).
    QByteArray receivedWifiName() const { return lockedCopy(mutex_, wifiName_); }
    QByteArray receivedWifiPassword() const { return lockedCopy(mutex_, wifiPassword_); }
    QStringList wifiErrors() const { return lockedCopy(mutex_, wifiErrors_); }

    FirmwareReceiver& dongleFile() { return dongle_; }
    std::vector<UpgradeAnnouncement> announcements() const { return lockedCopy(mutex_, announcements_); }
    std::optional<std::uint8_t> downloadStatus() const { return lockedCopy(mutex_, downloadStatus_); }
    QByteArray receivedMd5() const { return lockedCopy(mutex_, md5_); }
    std::optional<std::uint32_t> upgradeId() const { return lockedCopy(mutex_, upgradeId_); }

    // A camera that flashes from an upgrade mode of its own (the W340Pro): outside it, it answers
    // the upgrade-mode question (3/7) with 0x21, and a begin of its main image (mode 0) is answered
    // and then restarts it into that mode: restartPending() says so until the world has unplugged
    // and plugged it again (takeRestart()). It keeps its upgrade id through its restarts, and stays
    // in that mode until it has flashed (leaveUpgradeMode()). Off by default.
    void setRestartsIntoUpgradeMode(bool on) { lockedStore(mutex_, restartsIntoUpgradeMode_, on); }
    bool restartPending() const { return lockedCopy(mutex_, restartPending_); }
    void takeRestart();
    bool inUpgradeMode() const { return lockedCopy(mutex_, inUpgradeMode_); }
    void leaveUpgradeMode() { lockedStore(mutex_, inUpgradeMode_, false); }

    void scriptReplies(std::uint8_t group, std::uint8_t command, Replies replies);
    void dropReplies(std::uint8_t group, std::uint8_t command, bool drop = true);
    void failWrite(int n);

private:
    Replies answer(const SimRequest& request);
    Replies upgradeAnswer(std::uint8_t command, const QByteArray& bytes);
    Replies dongleProgress();
    void takeWifiReport(const QByteArray& bytes);
    Replies kept(Replies replies) const;

    Report7Settings settings_;
    FirmwareReceiver dongle_;
    mutable std::mutex mutex_;
    QByteArray version_ = QByteArray("\x01\x00\x00", 3);
    std::uint8_t apMode_ = 0;
    QByteArray wifiFirst_;
    QByteArray wifiName_;
    QByteArray wifiPassword_;
    QStringList wifiErrors_;
    std::vector<UpgradeAnnouncement> announcements_;
    std::optional<std::uint8_t> downloadStatus_;
    std::uint32_t dongleLength_ = 0;
    int toldPercent_ = 0;
    QByteArray md5_;
    std::optional<std::uint32_t> upgradeId_;
    bool restartsIntoUpgradeMode_ = false;
    bool inUpgradeMode_ = false;
    bool restartPending_ = false;
    std::map<std::pair<std::uint8_t, std::uint8_t>, Replies> scripted_;
    std::set<std::pair<std::uint8_t, std::uint8_t>> dropped_;
};

} // namespace sim
