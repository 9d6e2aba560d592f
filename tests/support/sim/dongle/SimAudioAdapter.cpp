/*
 * Plays an audio adapter in two models that differ in report size and in the commands they know.
 * Output reports with id 7 go to relay(), which records them and can act out a chip upgrade;
 * report 8 drives the X30's own firmware upgrade; report 7 of another kind carries search,
 * pairing, link state and version. The static list helpers build search reports for tests to feed
 * in. The state is shared under mutex_, which relay() locks for itself.
 */
#include "support/sim/dongle/SimAudioAdapter.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/report/FamilyIdentity.h"

#include <algorithm>

namespace sim {

SimIdentity SimAudioAdapter::defaultIdentity()
{
    return familyIdentity(0x0092, QStringLiteral("Simulated audio adapter"), QStringLiteral("SIMAD00001"));
}

SimAudioAdapter::SimAudioAdapter(std::shared_ptr<platform::SimHidManager> hid,
                                 std::shared_ptr<platform::SimUsbWatcher> usb, Model model, SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity)),
      model_(model),
      reportSize_(model == Model::X20 ? report::kReport7ShortSize : report::kReport7Size),
      firmware_(FirmwareLayout{.crcCoveredBytes = 41})
{
    setFallbackResponder([this](const SimRequest& request) { return answer(request); });
}

// Seven header bytes come first, so data longer than reportSize_ - 7 is cut to fit the model's
// report.
QByteArray SimAudioAdapter::reply(std::uint8_t group, std::uint8_t command, const QByteArray& data) const
{
    return report::report7Set(group, command, data.left(reportSize_ - 7), reportSize_);
}

Replies SimAudioAdapter::answer(const SimRequest& request)
{
    const QByteArray& b = request.bytes;
    if (b.size() < 3) return {};
    // Must stay ahead of the lock: relay() takes the same mutex, and runs a script or unplugs the
    // device with it released.
    if (b[0] == 7 && request.kind == platform::HidReportKind::Output) return relay(b);
    std::lock_guard lock(mutex_);
    if (b[0] == 8 && model_ == Model::X30 && request.kind == platform::HidReportKind::Output) {
        // Byte 2 picks the step: 1 begins and drops earlier chunks, 0 carries a chunk, 5 ends with
        // the announced length.
        if (b[2] == 1) {
            begun_ = true;
            firmware_.reset();
        } else if (b[2] == 0) {
            firmware_.accept(b);
        } else if (b[2] == 5) {
            announcedLength_ = report::readBe32(b, 7);
            if (answersUpgradeEnd_) {
                // Sound chunks are not enough: the announced length must also equal the bytes
                // collected, or the status is 0x21.
                const bool whole = firmware_.sound() && *announcedLength_ == std::uint32_t(firmware_.bytes().size());
                const char status = whole ? '\x20' : '\x21';
                QByteArray end(reportSize_, '\0');
                end[0] = 8;
                end[1] = 3;
                end[2] = 5;
                end[5] = 1;
                end[6] = 1;
                end[7] = status;
                // The end gets two replies that differ in the command byte alone, first 5 and then
                // 3, both with the same status.
                QByteArray result = end;
                result[2] = 3;
                return {end, result};
            }
        }
        return {};
    }
    if (b[0] != 7) return {};
    // A report of the other model's size is ignored.
    if (b.size() != reportSize_) return {};
    const auto group = static_cast<std::uint8_t>(b[1]);
    const auto command = static_cast<std::uint8_t>(b[2]);
    if (group == 5 && command == 17) {
        // Ready-made reports win over searchResults_, which lets a test send fragments exactly as
        // it built them.
        if (!searchReports_.empty()) return searchReports_;
        Replies replies;
        for (const QByteArray& entry : searchResults_) replies.push_back(reply(5, 17, entry));
        return replies;
    }
    if (group == 5 && command == 18) {
        // The X20 takes six bytes whatever byte 6 says; the X30 goes by the length stated there.
        const int length = model_ == Model::X20 ? 6 : static_cast<std::uint8_t>(b[6]);
        paired_ = b.mid(7, length);
        return {reply(5, 18, QByteArray(1, '\x20'))};
    }
    if (group == 5 && command == 19) {
        ++stateQueries_;
        if (linkStates_.empty()) return {reply(5, 19, linkState_)};
        // Each query moves one state on and then stays at the last: states 1, 2, 3 answer four
        // queries with 1, 2, 3, 3.
        const std::size_t at = std::min(linkStateAt_++, linkStates_.size() - 1);
        return {reply(5, 19, QByteArray(1, static_cast<char>(linkStates_[at])))};
    }
    if (group == 2 && command == 9 && model_ == Model::X30) return {reply(2, 9, version_)};
    return {};
}

// Records each report, then, when ravuvo_ is on, treats the bytes behind the report id as a frame:
// 6 first, the command at 1, the data length at 4 and the data from 6.
Replies SimAudioAdapter::relay(const QByteArray& report)
{
    Replies replies;
    RavuvoScript script;
    bool restart = false;
    const QByteArray frame = report.mid(1);
    {
        std::lock_guard lock(mutex_);
        relayed_.push_back(report); // the chip-specific upgrade view's own frames
        if (!ravuvo_ || frame.size() < 6 || frame[0] != 6) return {};
        const auto command = static_cast<std::uint8_t>(frame[1]);
        const QByteArray data = frame.mid(6, static_cast<std::uint8_t>(frame[4]));
        if (command == 1) {
            ++ravuvoStarts_;
            ravuvoDue_ = 2;
            ravuvoData_.clear();
            ravuvoClosing_.reset();
        } else if ((command == 2 || command == 3) && command == ravuvoDue_) {
            // Commands 2 and 3 must alternate, starting with 2. After 2, 2, 3 the repeated 2 is
            // still answered but its data is not added, so a resend does not double the image.
            ravuvoData_ += data;
            ravuvoDue_ = command == 2 ? 3 : 2;
        } else if (command == 4) {
            ravuvoClosing_ = data;
            restart = restartOnClosing_;
        }
        QByteArray own(reportSize_, '\0');
        own[0] = 7;
        own[1] = 6;
        own[2] = static_cast<char>(command);
        own[5] = 1;
        own[6] = 1;
        replies.push_back(own);
        // Copied here and run after the lock is gone, so a script may call this simulator's
        // accessors without a deadlock. It receives the normal replies, and what it returns is
        // sent in their place.
        script = ravuvoScript_;
    }
    if (script) replies = script(frame, replies);
    if (restart) unplug(); // the chip restarts into its new firmware
    return replies;
}

// The name's length has a single byte, so a name may have at most 255 bytes. A 4-byte name gives 1
// + 6 + 1 + 4 = 12 bytes.
QByteArray SimAudioAdapter::listMessage(const QByteArray& mac, const QByteArray& name)
{
    return QByteArray(1, '\0') + mac.left(6) + QByteArray(1, static_cast<char>(name.size())) + name;
}

// A negative length states the payload's real size; any other value is written as given, so a test
// can state one that does not match. total is the size of the whole message, high byte first: 300
// becomes 0x01, 0x2C.
QByteArray SimAudioAdapter::listFragment(int index, int total, const QByteArray& payload, int reportSize, int length)
{
    QByteArray out(7, '\0');
    out[0] = 7;
    out[1] = 5;
    out[2] = 17;
    out[3] = static_cast<char>(index);
    out[4] = static_cast<char>(total >> 8);
    out[5] = static_cast<char>(total & 0xFF);
    out[6] = static_cast<char>(length < 0 ? payload.size() : length);
    out += payload.left(reportSize - 7);
    if (out.size() < reportSize) out += QByteArray(reportSize - out.size(), '\0');
    return out;
}

// Cuts a message into reports that each carry its total size. At a report size of 64 there is room
// for 57 bytes, so 130 bytes go out as 57, 57 and 16 with indices 0 to 2, the last padded with
// zeros. An empty message gives no reports, and reportSize must be above 7 for the loop to
// advance.
std::vector<QByteArray> SimAudioAdapter::listFragments(const QByteArray& message, int reportSize)
{
    const int room = reportSize - 7;
    std::vector<QByteArray> out;
    for (int at = 0, index = 0; at < message.size(); at += room, ++index) {
        out.push_back(listFragment(index, static_cast<int>(message.size()), message.mid(at, room), reportSize));
    }
    return out;
}

void SimAudioAdapter::failWrite(int n)
{
    if (auto handle = hid(0)) handle->failWrite(n);
}

} // namespace sim
