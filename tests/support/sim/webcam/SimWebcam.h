#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/FirmwareReceiver.h"
#include "support/sim/report/LockedCopy.h"
#include "support/sim/report/Report7Settings.h"

#include <QString>

#include <array>
#include <optional>
#include <set>

namespace sim {

// A webcam that speaks the vendor HID camera protocol: it answers the camera settings, the
// version, serial number and name queries, and the over-the-air upgrade.
//
// Settings answer [7, 6, query, 0, 0, 2, 2, value high, value low] (one byte for the flag and
// byte settings); sets store their value and answer [7, 6, set, 0, 0, 1, 1, 0x20].
// The version answers [7, 2, 9, 0, 0, 3, 3, a, b, c].
// The resolution (21) and frame-rate (23) queries answer the camera's lists,
// [7, 6, query, 0, total (2), length, current (2), count, entries (2 each)], all numbers high byte
// first; their sets (22, 24) choose the current entry.
//
// Upgrade: begin [7, 3, 1] answers status 0x20; the report-8 chunks are checked (sequence from
// 0 and the CRC16_USB of bytes 0 to 125) and collected; the end report [7, 3, 5, .., length]
// answers [7, 3, 5, status] and then [7, 3, 3, status], 0x20 when every chunk was sound and the
// length matches, 0x21 otherwise (with the progress notices on, [7, 3, 2, 1] and [7, 3, 2, 3] come
// between them). Tests may script any status and drop any answer.
//
//   SimWebcam camera(hid, usb);
//   camera.settings().setValue(6, 1, 128);      // brightness reads 128
//   camera.setUpgradeStatus(5, 0x21);            // the end report fails
//   camera.dropReplies(3, 1);                     // the begin is never answered
//   camera.firmware().bytes();                    // what the camera received
class SimWebcam : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimWebcam() override { stopAnswering(); }
    static constexpr std::uint8_t kAccepted = 0x20;
    static constexpr std::uint8_t kRejected = 0x21;

    SimWebcam(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
              SimIdentity identity = defaultIdentity());

    static SimIdentity defaultIdentity();

    Report7Settings& settings() { return settings_; }
    // The firmware the camera runs: its version reply answers it at once, and its USB release
    // number (bcdDevice, the HID "VersionNumber") carries it from the next plug on, as a camera
    // restarted into that firmware reports it: the major in the high byte, minor and patch in the
    // two nibbles of the low byte (1.0.1 is 0x0101). Main thread (the identity is read at plug()).
    void setVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch);
    QByteArray serialNumber() const { return lockedCopy(mutex_, serial_); }
    void setSerialNumber(const QByteArray& serial) { lockedStore(mutex_, serial_, serial); }
    QByteArray name() const { return lockedCopy(mutex_, name_); }
    void setName(const QByteArray& name) { lockedStore(mutex_, name_, name); }
    // The lines of the resolutions (1080, 720, ...) and the frame rates the camera offers, and the
    // current one of each.
    void setResolutions(std::vector<std::uint16_t> lines, std::uint16_t current);
    // Answers the setting of query `query` as a camera with ranges does:
    // [7, 6, query, 0, 0, 8, 8, value, default, minimum, maximum], each high byte first.
    void setRange(std::uint8_t query, std::uint16_t minimum, std::uint16_t maximum, std::uint16_t defaultValue);
    // Answers the one-byte setting of query `query` behind a leading zero byte,
    // [7, 6, query, 0, 0, 2, 2, 0, value], as the camera's switches and modes do.
    void setAnsweredAfterByte(std::uint8_t query);
    void setFrameRates(std::vector<std::uint16_t> rates, std::uint16_t current);

    // The status the upgrade reply to `command` (1, 3 or 5) carries; nullopt: the camera decides.
    void setUpgradeStatus(std::uint8_t command, std::optional<std::uint8_t> status);
    // Replies whose bytes 1 and 2 are (group, command) are not sent while dropped.
    void dropReplies(std::uint8_t group, std::uint8_t command, bool drop = true);
    FirmwareReceiver& firmware() { return firmware_; }
    // The file length the last end report announced.
    std::optional<std::uint32_t> announcedLength() const { return lockedCopy(mutex_, announcedLength_); }

    // The n-th write from now fails (1 = the next one).
    void failWrite(int n);
    // Between its answer to the end report and the result, the camera tells that the data was
    // received ([7, 3, 2, .., 1]) and that it erases its flash ([7, 3, 2, .., 3]).
    void setProgressNotices(bool on) { lockedStore(mutex_, progressNotices_, on); }

private:
    Replies filtered(std::uint8_t group, std::uint8_t command, Replies replies) const;
    QByteArray listReply(std::uint8_t query) const;
    // The answer to a camera-setting query in the layout set for it; nullopt: the plain one.
    std::optional<QByteArray> layoutReply(const QByteArray& request) const;
    std::uint8_t upgradeStatus(std::uint8_t command, bool sound) const;

    Report7Settings settings_;
    FirmwareReceiver firmware_;
    mutable std::mutex mutex_;
    std::array<std::uint8_t, 3> version_ = {1, 0, 0};
    QByteArray serial_ = "SIMCAM0001";
    QByteArray name_ = "Webcam";
    struct List {
        std::vector<std::uint16_t> entries;
        std::uint16_t current = 0;
    };
    std::map<std::uint8_t, List> lists_; // by query command
    struct Range {
        std::uint16_t minimum = 0;
        std::uint16_t maximum = 0;
        std::uint16_t defaultValue = 0;
    };
    std::map<std::uint8_t, Range> ranges_;
    std::set<std::uint8_t> afterByte_;
    std::map<std::uint8_t, std::uint8_t> scriptedStatus_;
    std::set<std::pair<std::uint8_t, std::uint8_t>> dropped_;
    std::optional<std::uint32_t> announcedLength_;
    bool progressNotices_ = false;
};

} // namespace sim
