/*
 * Answers a host's reports the way a headset does and records the firmware it is sent. The
 * constructor installs answer() as the fallback responder; it tries scripted replies first, then
 * firmware packets (report 8), the identity queries and finally settings_. Firmware packets go to
 * takeFirmware(), which runs with mutex_ already held by answer(). The report-7 upgrade begin sets
 * twoFileMode_, which decides where later packets of types 0 and 5 go.
 */
#include "support/sim/headset/SimHeadset.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/report/FamilyIdentity.h"

namespace sim {

namespace {

// The CRC is stored big-endian right behind the bytes it covers, so the packet needs covered + 2
// bytes. takeFirmware() ensures this by accepting only 64-byte packets: 62 + 2 just fits.
bool crcMatches(const QByteArray& packet, int covered)
{
    return report::readBe16(packet, covered) ==
           report::crc16(QByteArrayView(packet).first(covered), report::Crc16Kind::Usb);
}

} // namespace

SimIdentity SimHeadset::defaultIdentity()
{
    return familyIdentity(0x0087, QStringLiteral("Simulated headset"), QStringLiteral("SIMHS00001"));
}

SimHeadset::SimHeadset(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                       SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity)), oneFile_(FirmwareLayout{.crcCoveredBytes = 41})
{
    settings_.define(2, 7, 8, 2);   // stand-by time
    settings_.define(2, 30, 31, 2); // shut-down time
    settings_.define(7, 1, 2, 1);   // monitor
    // Only these three keys exist, so dataStream() with any other type throws std::out_of_range.
    for (int type : {0, 4, 5})
        streams_.emplace(std::piecewise_construct, std::forward_as_tuple(type),
                         std::forward_as_tuple(FirmwareLayout{.crcCoveredBytes = 62}));
    setFallbackResponder([this](const SimRequest& request) { return answer(request); });
}

Replies SimHeadset::answer(const SimRequest& request)
{
    const QByteArray& b = request.bytes;
    // The scripted lookup below needs three bytes for its key.
    if (b.size() < 3) return {};
    {
        std::lock_guard lock(mutex_);
        auto it = scripted_.find(
            {static_cast<std::uint8_t>(b[0]), static_cast<std::uint8_t>(b[1]), static_cast<std::uint8_t>(b[2])});
        // The upgrade mode and the name are updated before a scripted reply can return, so
        // scripting an acknowledgement for these reports does not lose their effect. Byte 6 is the
        // data length and the data starts at byte 7.
        if (b[0] == 7 && b[1] == 3 && b[2] == 1) {
            lastBegin_ = b.mid(7, static_cast<std::uint8_t>(b[6]));
            twoFileMode_ = !lastBegin_.isEmpty() && (lastBegin_[0] == 1 || lastBegin_[0] == 2);
        }
        if (b[0] == 7 && b[1] == 2 && b[2] == 4) name_ = b.mid(7, static_cast<std::uint8_t>(b[6]));
        if (it != scripted_.end()) {
            // A scripted reply returns from here, so the packet has to be taken now; the report-8
            // branch below is not reached.
            if (b[0] == 8) takeFirmware(b);
            return it->second;
        }
    }
    // Firmware packets are accepted whatever the report kind, since the Feature check comes after
    // this.
    if (b[0] == 8) {
        std::lock_guard lock(mutex_);
        takeFirmware(b);
        return {};
    }
    if (request.kind != platform::HidReportKind::Feature) return {};
    if (b[0] == 7 && b[1] == 2 && (b[2] == 9 || b[2] == 18 || b[2] == 3)) {
        std::lock_guard lock(mutex_);
        const QByteArray& data = b[2] == 9 ? version_ : b[2] == 18 ? serial_ : name_;
        return {settings_.reply(2, static_cast<std::uint8_t>(b[2]), data)};
    }
    if (auto replies = settings_.handle(b)) return *replies;
    return {};
}

void SimHeadset::takeFirmware(const QByteArray& b)
{
    const int type = b[2];
    if (b.size() != 64) {
        errors_ << QStringLiteral("firmware packet of %1 bytes").arg(b.size());
        return;
    }
    switch (type) {
        // Starting a one-file upgrade leaves two-file mode, so the following type 0 packets go to
        // oneFile_.
        case 1: // one-file begin
            twoFileMode_ = false;
            oneFile_.reset();
            return;
        case 5:
            // Outside the two-file upgrade, type 5 is the end packet with the file length.
            if (!twoFileMode_)
                announcedLength_ = report::readBe32(b, 7);
            else
                streams_.at(5).accept(b);
            return;
        case 2: {
            // A bad CRC is only noted in errors_; the values are stored all the same. Table
            // packets are treated likewise.
            if (!crcMatches(b, 33)) errors_ << QStringLiteral("information packet: bad CRC");
            Information info;
            info.length1 = report::readBe32(b, 9).value_or(0);
            info.crc1 = report::readBe32(b, 13).value_or(0);
            info.tail1 = b.mid(17, 4);
            info.length2 = report::readBe32(b, 21).value_or(0);
            info.pieces2 = report::readBe32(b, 25).value_or(0);
            info.tail2 = b.mid(29, 4);
            information_ = info;
            return;
        }
        case 3: {
            if (!crcMatches(b, 62)) errors_ << QStringLiteral("table %1: bad CRC").arg(tables_.size());
            // Sequence numbers start at 0 and must equal the number of tables already received.
            if (report::readBe32(b, 3) != tables_.size())
                errors_ << QStringLiteral("table %1: wrong sequence").arg(tables_.size());
            std::vector<TableEntry> entries;
            for (int slot = 0; slot < 4; ++slot) {
                // Each slot takes ten bytes: index (2), length (4), CRC (4). Slot 2 starts at byte
                // 29, with its length at 31 and its CRC at 35. A zero length ends the list early.
                const int at = 9 + slot * 10;
                TableEntry entry{report::readBe16(b, at).value_or(0), report::readBe32(b, at + 2).value_or(0),
                                 report::readBe32(b, at + 6).value_or(0)};
                if (entry.length == 0) break;
                entries.push_back(entry);
            }
            tables_.push_back(entries);
            return;
        }
        case 0:
            if (twoFileMode_)
                streams_.at(0).accept(b);
            else
                oneFile_.accept(b);
            return;
        case 4:
            streams_.at(4).accept(b);
            return;
        default:
            errors_ << QStringLiteral("unknown packet type %1").arg(type);
    }
}

FirmwareReceiver& SimHeadset::dataStream(int type)
{
    return streams_.at(type);
}

void SimHeadset::scriptReplies(std::uint8_t reportId, std::uint8_t group, std::uint8_t command, Replies replies)
{
    std::lock_guard lock(mutex_);
    // Replaces earlier replies for the same key. They stay in place after use, so each matching
    // request gets them again.
    scripted_[{reportId, group, command}] = std::move(replies);
}

void SimHeadset::failWrite(int n)
{
    // Does nothing when there is no HID handle to fail.
    if (auto handle = hid(0)) handle->failWrite(n);
}

} // namespace sim
