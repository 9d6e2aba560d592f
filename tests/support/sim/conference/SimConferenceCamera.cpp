/*
 * Answers the HID requests of a simulated conference camera, including its firmware upgrade and
 * the upgrade of its dongle. The responder set in the constructor passes each request to answer(),
 * which picks the replies, and then through kept(), which removes those a test wants lost.
 * Requests with id 7 carry settings and commands, while id 8 carries chunks of the dongle image.
 * An upgrade runs from an announcement (3/1) over the chunks to an end command (3/5), and the
 * begin announcement sets the length that the later progress replies are measured against.
 */
#include "support/sim/conference/SimConferenceCamera.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/report/FamilyIdentity.h"

#include <algorithm>

namespace sim {

namespace {

struct SettingRow {
    std::uint8_t group;
    std::uint8_t query;
    std::uint8_t set;
    int width;
};

// The conference camera's settings, with the pairs that run the other way (75/74, 92/91).
constexpr SettingRow kSettings[] = {
    {6, 1, 2, 2},    {6, 3, 4, 2},   {6, 7, 8, 2},     {6, 11, 12, 2},   {6, 15, 16, 1},   {6, 19, 20, 2},
    {6, 29, 30, 1},  {6, 35, 36, 1}, {6, 39, 40, 1},   {6, 41, 42, 2},   {6, 43, 44, 1},   {6, 47, 48, 2},
    {6, 51, 52, 1},  {6, 53, 54, 1}, {6, 67, 68, 1},   {6, 69, 70, 1},   {6, 71, 72, 1},   {6, 75, 74, 1},
    {6, 76, 77, 2},  {6, 79, 80, 1}, {6, 81, 82, 1},   {6, 83, 84, 1},   {6, 85, 86, 1},   {6, 92, 91, 1},
    {6, 93, 94, 1},  {6, 96, 97, 1}, {6, 108, 109, 1}, {6, 110, 111, 1}, {6, 112, 113, 1}, {6, 114, 115, 1},
    {11, 15, 16, 1}, {2, 5, 6, 1},   {2, 34, 35, 1},
};

constexpr std::uint8_t kUpgrade = 3;

} // namespace

SimIdentity SimConferenceCamera::defaultIdentity()
{
    return familyIdentity(0x0030, QStringLiteral("Simulated conference camera"), QStringLiteral("SIMKJ10001"));
}

SimConferenceCamera::SimConferenceCamera(std::shared_ptr<platform::SimHidManager> hid,
                                         std::shared_ptr<platform::SimUsbWatcher> usb, SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity)),
      dongle_(FirmwareLayout{3, 7, 3, 12, 62, report::Crc16Kind::Maxim})
{
    for (const SettingRow& row : kSettings) settings_.define(row.group, row.query, row.set, row.width);
    // The lambda holds a bare this, so it must not run once the camera is destroyed.
    setFallbackResponder([this](const SimRequest& request) { return kept(answer(request)); });
}

Replies SimConferenceCamera::answer(const SimRequest& request)
{
    const QByteArray& bytes = request.bytes;
    if (bytes.size() < 3) return {};
    const auto id = static_cast<std::uint8_t>(bytes[0]);
    const auto group = static_cast<std::uint8_t>(bytes[1]);
    const auto command = static_cast<std::uint8_t>(bytes[2]);
    if (id == 8 && group == kUpgrade && command == 1) {
        // A chunk counts as framed when it is 64 bytes long and the big-endian length at bytes 7-8
        // is the data length in byte 11 plus 3: 50 data bytes need a 53 there.
        const bool framed = bytes.size() == 64 && static_cast<std::uint8_t>(bytes[9]) == 0xFF && bytes[10] == 2 &&
                            static_cast<std::uint8_t>(bytes[11]) + 3 == report::readBe16(bytes, 7).value_or(0);
        if (framed)
            dongle_.accept(bytes);
        else
            dongle_.accept(QByteArray()); // records the malformed chunk as an error
        return dongleProgress();
    }
    if (id != 7) return {};
    {
        // The lock ends with this block because the branches below take mutex_ themselves. A
        // scripted reply wins over everything after it, so the request it answers changes no
        // state.
        std::lock_guard lock(mutex_);
        if (auto it = scripted_.find({group, command}); it != scripted_.end()) return it->second;
    }
    // Settings come before the fixed commands, so a pair added to kSettings hides a branch below
    // with the same numbers.
    if (auto replies = settings_.handle(bytes)) return *replies;
    auto reply = [&](const QByteArray& data) { return Replies{settings_.reply(group, command, data)}; };
    if (group == 2 && command == 9) {
        std::lock_guard lock(mutex_);
        return reply(version_);
    }
    if (group == 11 && command == 10) {
        std::lock_guard lock(mutex_);
        apMode_ = static_cast<std::uint8_t>(bytes[7]);
        return reply(report::byte(kAccepted));
    }
    if (group == 11 && command == 9) return reply(report::byte(apMode()));
    if (group == 11 && command == 6) {
        takeWifiReport(bytes);
        return {};
    }
    if (group == kUpgrade) return upgradeAnswer(command, bytes);
    return {};
}

Replies SimConferenceCamera::upgradeAnswer(std::uint8_t command, const QByteArray& bytes)
{
    auto status = [&](std::uint8_t value) { return Replies{settings_.reply(kUpgrade, command, report::byte(value))}; };
    std::lock_guard lock(mutex_);
    switch (command) {
        case 6:
            downloadStatus_ = static_cast<std::uint8_t>(bytes[7]);
            return status(kAccepted);
        case 1: {
            // Begin carries the mode in byte 7 and the length in bytes 8-11; the end command (case
            // 5) has them the other way round, length in bytes 7-10 and mode in byte 11.
            const UpgradeAnnouncement begin{1, static_cast<std::uint8_t>(bytes[7]),
                                            report::readBe32(bytes, 8).value_or(0)};
            announcements_.push_back(begin);
            // Only a new dongle image replaces what the dongle was sent.
            if (begin.mode == 1) dongle_.reset();
            // A length of 0 keeps dongleProgress() silent while another image is being sent.
            dongleLength_ = begin.mode == 1 ? begin.length : 0;
            toldPercent_ = 0;
            // The restart is only noted here; inUpgradeMode_ changes when takeRestart() runs, and
            // until then command 7 is rejected.
            if (restartsIntoUpgradeMode_ && !inUpgradeMode_ && begin.mode == 0) restartPending_ = true;
            // Byte 8 names the image the camera is ready for.
            return Replies{settings_.reply(kUpgrade, command, report::byte(kAccepted) + report::byte(begin.mode))};
        }
        case 5: {
            const UpgradeAnnouncement end{5, static_cast<std::uint8_t>(bytes[11]),
                                          report::readBe32(bytes, 7).value_or(0)};
            announcements_.push_back(end);
            if (end.mode != 1)
                return Replies{settings_.reply(kUpgrade, 5, report::byte(kAccepted) + report::byte(end.mode))};
            // The end of the dongle image is answered as "dongle image done" (3/3, mode 1).
            const bool sound = dongle_.sound() && static_cast<std::uint32_t>(dongle_.bytes().size()) == end.length;
            return Replies{settings_.reply(kUpgrade, 3, report::byte(sound ? kAccepted : kRejected) + report::byte(1))};
        }
        case 7:
            return status(!restartsIntoUpgradeMode_ || inUpgradeMode_ ? kAccepted : kRejected);
        case 9:
            md5_ = bytes.mid(7, 16);
            return status(kAccepted);
        case 10:
            upgradeId_ = report::readBe32(bytes, 7).value_or(0);
            return status(kAccepted);
        case 11:
            // Reads back the id stored by command 10, or 0 if none was stored.
            return Replies{settings_.reply(kUpgrade, command, report::be32(upgradeId_.value_or(0)))};
        default:
            return status(kAccepted);
    }
}

// Completes a restart requested by a begin with mode 0. Without a pending one it does nothing, so
// repeated calls are harmless.
void SimConferenceCamera::takeRestart()
{
    std::lock_guard lock(mutex_);
    if (!restartPending_) return;
    restartPending_ = false;
    inUpgradeMode_ = true;
}

Replies SimConferenceCamera::dongleProgress()
{
    std::lock_guard lock(mutex_);
    // Also keeps the division below from dividing by zero.
    if (dongleLength_ == 0) return {};
    const auto received = static_cast<std::uint64_t>(dongle_.bytes().size());
    // The product is formed in 64 bits, since from 42,949,673 bytes on, received * 100 no longer
    // fits in 32.
    const int percent = static_cast<int>(std::min<std::uint64_t>(100, received * 100 / dongleLength_));
    // The camera tells its progress at half and at the end of the image: [.., 0x20, percent, 1].
    const int tell = percent >= 100 ? 100 : (percent >= 50 ? 50 : 0);
    // Each step is told once. With a length of 1000, 499 bytes give 49 percent and no reply, 500
    // bytes tell 50, 600 stay silent and 1000 tell 100. A jump from 40 to 100 percent skips the
    // 50.
    if (tell <= toldPercent_) return {};
    toldPercent_ = tell;
    return Replies{settings_.reply(kUpgrade, 2, report::byte(kAccepted) + report::byte(tell) + report::byte(1))};
}

// Joins the network name and password from two reports. The 26 bytes in total are 25 in report 0
// (bytes 7-31) and 1 in report 1 (byte 7). Problems are collected in wifiErrors_, as these reports
// get no reply.
void SimConferenceCamera::takeWifiReport(const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    const int index = static_cast<std::uint8_t>(bytes[3]);
    if (report::readBe16(bytes, 4).value_or(0) != 26) {
        wifiErrors_ << QStringLiteral("report %1: total length is not 26").arg(index);
        return;
    }
    if (index == 0) {
        const bool layout = bytes[6] == 25 && bytes[7] == 1 && bytes.mid(8, 6) == QByteArray(6, '\x45') &&
                            bytes[14] == 9 && bytes[15] == 8;
        // A wrong header is recorded, but the report is still kept, so report 1 can complete the
        // name and password.
        if (!layout) wifiErrors_ << QStringLiteral("report 0: header bytes are not as expected");
        wifiFirst_ = bytes;
        return;
    }
    if (index != 1 || wifiFirst_.isEmpty() || bytes[6] != 1) {
        wifiErrors_ << QStringLiteral("report %1 out of order").arg(index);
        return;
    }
    wifiName_ = wifiFirst_.mid(16, 9);
    // The password has 8 bytes: 7 end report 0 and the last one comes in report 1.
    wifiPassword_ = wifiFirst_.mid(25, 7) + bytes.mid(7, 1);
    // Another report 1 now counts as out of order until a new report 0 arrives.
    wifiFirst_.clear();
}

void SimConferenceCamera::setVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    std::lock_guard lock(mutex_);
    version_ = QByteArray(1, char(major)) + char(minor) + char(patch);
}

// The script stays in force until it is replaced. An empty list leaves the command unanswered.
// Dongle chunks (id 8) never reach the scripts.
void SimConferenceCamera::scriptReplies(std::uint8_t group, std::uint8_t command, Replies replies)
{
    std::lock_guard lock(mutex_);
    scripted_[{group, command}] = std::move(replies);
}

// The pair is matched against the reply, not the request: the end of a dongle image arrives as 3/5
// but is answered as 3/3, so 3/3 is the pair to drop. The request still takes effect.
void SimConferenceCamera::dropReplies(std::uint8_t group, std::uint8_t command, bool drop)
{
    std::lock_guard lock(mutex_);
    if (drop)
        dropped_.insert({group, command});
    else
        dropped_.erase({group, command});
}

void SimConferenceCamera::failWrite(int n)
{
    if (auto handle = hid(0)) handle->failWrite(n);
}

Replies SimConferenceCamera::kept(Replies replies) const
{
    std::lock_guard lock(mutex_);
    Replies out;
    for (QByteArray& reply : replies) {
        // Replies too short to hold a group and command cannot be matched and are passed on.
        if (reply.size() < 3 ||
            !dropped_.count({static_cast<std::uint8_t>(reply[1]), static_cast<std::uint8_t>(reply[2])}))
            out.push_back(std::move(reply));
    }
    return out;
}

} // namespace sim
