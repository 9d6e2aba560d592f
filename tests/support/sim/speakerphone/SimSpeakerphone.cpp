/*
 * Plays a report-7 speakerphone in tests. answer() drops reports of the wrong kind, hands upgrade
 * traffic to the block or the pulled upgrade, serves the settings itself and returns the replies.
 * Both upgrades keep state between packets: a start resets the transfer, data packets move it on,
 * and a pulled part that ends well leaves an end reply which replySent() must see before a restart
 * counts as pending. The transfer state and the settings sit behind mutex_, which is not
 * recursive, so the handlers that lock it are called without it, and the test's observer runs
 * outside it too.
 */
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/report/FamilyIdentity.h"

namespace sim {

namespace {

using platform::HidReportKind;

// Query command -> set command of the group-2 settings; selector settings are marked.
struct Pair {
    std::uint8_t query;
    std::uint8_t set;
    bool selector;
};
// Query and set share one entry in stored_, filed under the set command: what set 11 wrote for
// selector 2 is what query 10 returns for selector 2. A group-2 command that is neither here nor
// among the special cases in answer() gets no reply.
constexpr Pair kPairs[] = {
    {7, 8, false},   {10, 11, true},  {5, 6, false},   {12, 13, true},  {14, 15, false}, {16, 17, false},
    {21, 22, false}, {23, 24, false}, {25, 26, false}, {27, 28, false}, {18, 19, false},
};

// Set 11 with selector 2 gives the bytes 0B 02, set 8 gives 08 alone, so the values of one
// selector setting lie next to each other in the map.
QByteArray key(std::uint8_t set, std::optional<std::uint8_t> selector)
{
    QByteArray k(1, char(set));
    if (selector) k.append(char(*selector));
    return k;
}

} // namespace

SimIdentity SimSpeakerphone::defaultIdentity()
{
    return familyIdentity(0x0062, QStringLiteral("Simulated speakerphone"), QStringLiteral("SIMSPK0001"));
}

// The model fixes the report size and with it the room for data after the seven header bytes: 32 -
// 7 = 25 bytes for the full model, 21 - 7 = 14 for the compact one.
SimSpeakerphone::SimSpeakerphone(std::shared_ptr<platform::SimHidManager> hid,
                                 std::shared_ptr<platform::SimUsbWatcher> usb, Model model, SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity)),
      model_(model),
      reportSize_(model == Model::Full ? report::kReport7Size : report::kReport7ShortSize),
      stream_(FirmwareLayout{.crcCoveredBytes = 253})
{
    setFallbackResponder([this](const SimRequest& request) { return answer(request); });
}

// Reads b[0] straight away, so the caller must have ruled out an empty report; answer() does so by
// asking for three bytes first.
bool SimSpeakerphone::rightKind(const SimRequest& request) const
{
    const QByteArray& b = request.bytes;
    HidReportKind expected = HidReportKind::Output;
    if (model_ == Model::Compact) {
        expected = HidReportKind::Feature;
    } else if (b[0] == 7) {
        if (b.size() > 2 && b[1] == 3 && b[2] == 1) expected = HidReportKind::Feature; // the upgrade start
    } else if (b[0] == 8) {
        const int type = b.size() > 2 ? b[2] : -1;
        // The type alone does not settle it: a 64-byte packet of type 1 is a CRC list and comes as
        // an output report, a 255-byte one belongs to the stream and comes as a feature report.
        expected = (b.size() == 64 && (type == 1 || type == 3)) ? HidReportKind::Output : HidReportKind::Feature;
    }
    return request.kind == expected;
}

// The order of the checks matters: the upgrade handlers lock mutex_ themselves, so they must be
// reached before the lock taken further down for the settings. An empty result means the device
// stays silent.
Replies SimSpeakerphone::answer(const SimRequest& request)
{
    const QByteArray& b = request.bytes;
    if (b.size() < 3) return {};
    if (!rightKind(request)) {
        std::lock_guard lock(mutex_);
        wrongKind_.push_back({QString(), request.kind, b, 0, true});
        return {};
    }
    // Comes before the pulled upgrade, so with both switched on the block upgrade gets the start
    // command and every report 8.
    if (blocks_ && (b[0] == 8 || (b[0] == 7 && b[1] == 3 && b[2] == 1))) return takeBlockUpgrade(request);
    if (pulls_) {
        // The part number is byte 7 and the length bytes 8-11, hence at least 12 bytes. The finish
        // below carries no part number, so its length starts at byte 7 and 11 bytes are enough.
        if (b[0] == 7 && b[1] == 3 && b[2] == 1 && b.size() >= 12)
            return startPart(static_cast<std::uint8_t>(b[7]), report::readBe32(b, 8).value_or(0));
        if (b[0] == 7 && b[1] == 3 && b[2] == 5 && b.size() >= 11)
            return finishBluetooth(report::readBe32(b, 7).value_or(0));
        if (b[0] == 8 && b.size() == 255 && b[2] == 0) {
            // Files the packet under its sequence number and checks its CRC; takeSlice() then
            // checks it against the slice asked for. While a slice is awaited, a bad CRC therefore
            // adds two errors.
            takeFirmware(request);
            return takeSlice(b);
        }
        if (b[0] == 8 && b.size() == 255 && b[2] == 1) {
            takeFirmware(request);
            afterUpgradePacket();
            return {};
        }
    }
    if (b[0] == 8) {
        takeFirmware(request);
        return {};
    }
    if (b[0] != 7 || b.size() != reportSize_) return {};
    const auto group = static_cast<std::uint8_t>(b[1]);
    const auto command = static_cast<std::uint8_t>(b[2]);
    auto reply = [&](const QByteArray& data) {
        return Replies{report::report7Set(group, command, data.left(reportSize_ - 7), reportSize_)};
    };
    std::lock_guard lock(mutex_);
    if (group == 2 && command == 9) return reply(version_);
    if (group == 2 && command == 3) {
        const int capacity = reportSize_ - 7;
        // On the full model a name of 30 bytes goes out as 25 bytes with index 0 and 5 bytes with
        // index 1, and bytes 4-5 of both say 30, high byte first.
        const auto packet = [&](std::uint8_t index, const QByteArray& piece) {
            QByteArray out = report::report7Set(group, command, piece, reportSize_);
            out[3] = static_cast<char>(index);
            out[4] = static_cast<char>(name_.size() >> 8);
            out[5] = static_cast<char>(name_.size());
            return out;
        };
        if (name_.size() <= capacity) return Replies{packet(0, name_)};
        return Replies{packet(0, name_.left(capacity)), packet(1, name_.mid(capacity, capacity))};
    }
    if (group == 2 && command == 1) return reply(mac_);
    if (group == 1 && command == 8) return reply(uuid_);
    if (group == 2 && command == 4) {
        // The name arrives in one or two packets; the second continues the first.
        const int length = static_cast<std::uint8_t>(b[6]);
        const int total = report::readBe16(b, 4).value_or(0);
        if (b[3] == 0)
            pendingName_ = b.mid(7, length);
        else
            pendingName_ += b.mid(7, length);
        // The name changes only once the announced bytes are in. With a total of 30, a first
        // packet of 25 leaves the old name in place and the second, with 5, replaces it; both are
        // acknowledged.
        if (pendingName_.size() >= total) name_ = pendingName_.left(total);
        return reply(report::byte(0x20));
    }
    if (group != 2) return {};
    const int length = static_cast<std::uint8_t>(b[6]);
    for (const Pair& pair : kPairs) {
        if (command == pair.query) {
            const auto selector =
                pair.selector ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(b[7])) : std::nullopt;
            // A setting without a value answers with empty data, and the lookup leaves an empty
            // entry in the map.
            const QByteArray value = stored_[key(pair.set, selector)];
            return reply(selector ? QByteArray(1, char(*selector)) + value : value);
        }
        if (command == pair.set) {
            // The compact models' sound set carries two bytes behind a length of 1.
            const int carried = pair.selector ? 2 : std::max(length, 1);
            // A plain set with a length of 0 still stores one byte, the one at offset 7.
            const QByteArray data = b.mid(7, carried);
            const auto selector =
                pair.selector ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(data[0])) : std::nullopt;
            // The selector goes into the key, not the value: data 02 05 for set 11 is stored as 05
            // under the key 0B 02.
            stored_[key(pair.set, selector)] = pair.selector ? data.mid(1) : data;
            return reply(report::byte(0x20));
        }
    }
    return {};
}

// Collects a report-8 packet without answering it. Of the 255-byte packets, type 1 goes to the
// stream and the others to the single packets; other sizes are read as information, CRC list or
// image packets.
void SimSpeakerphone::takeFirmware(const SimRequest& request)
{
    const QByteArray& b = request.bytes;
    const int type = b[2];
    if (b.size() == 255) {
        if (type == 1) {
            stream_.accept(b);
        } else {
            std::lock_guard lock(mutex_);
            const auto crc = report::readBe16(b, 253);
            if (!crc || *crc != report::crc16(QByteArrayView(b).first(253), report::Crc16Kind::Usb))
                errors_ << QStringLiteral("single packet: bad CRC");
            const int length = report::readBe16(b, 7).value_or(0);
            // With 244 data bytes from offset 9 the data ends at 9 + 244 = 253, just where the CRC
            // starts. A packet with a bad CRC is kept too, and a repeated sequence number replaces
            // the earlier packet.
            single_[report::readBe32(b, 3).value_or(0)] = b.mid(9, length);
        }
        return;
    }
    std::lock_guard lock(mutex_);
    const std::uint32_t sequence = report::readBe32(b, 3).value_or(0);
    const int length = report::readBe16(b, 7).value_or(0);
    switch (type) {
        case 0: {
            std::array<std::uint32_t, 4> values{};
            // Four big-endian words, in the order the block upgrade reads them: AP size, AP block
            // count, CP size, CP block count.
            for (int i = 0; i < 4; ++i) values[i] = report::readBe32(b, 9 + 4 * i).value_or(0);
            information_ = values;
            break;
        }
        case 1:
        case 3: {
            auto& list = crcLists_[type];
            // A full packet holds 48 bytes, which is 24 CRCs, so the entries so far give the next
            // sequence number: with 48 in the list, packet 2 is due.
            if (sequence != list.size() / 24)
                errors_ << QStringLiteral("CRC list %1: sequence %2").arg(type).arg(sequence);
            for (int i = 0; i + 1 < length; i += 2) list.push_back(report::readBe16(b, 9 + i).value_or(0));
            break;
        }
        case 2:
        case 4: {
            // The first packet of an image may carry any number, later ones must go up by one. The
            // expectation follows the packet received, so one gap gives one error, not one for
            // each packet after it.
            auto it = nextImageSequence_.find(type);
            if (it != nextImageSequence_.end() && it->second != sequence)
                errors_ << QStringLiteral("image %1: sequence %2, expected %3").arg(type).arg(sequence).arg(it->second);
            nextImageSequence_[type] = sequence + 1;
            if (length > 48) errors_ << QStringLiteral("image %1: piece of %2 bytes").arg(type).arg(length);
            images_[type] += b.mid(9, std::min(length, 48));
            break;
        }
        default:
            errors_ << QStringLiteral("unknown packet type %1").arg(type);
    }
}

QByteArray SimSpeakerphone::dataRequest(std::uint32_t offset, std::uint32_t length)
{
    return report::report7Set(0xFA, 0, QByteArray(2, '\0') + report::be32(offset) + report::be32(length));
}

// A start of part 0 or 1 cancels a restart announced or pending, so the new transfer does not
// inherit the old end. Part 1 just empties the stream and waits; part 0 also asks for its first
// slice, or, with a length of 0, is accepted and then refused at once. Higher part numbers are
// only acknowledged, as announced_ has two entries.
Replies SimSpeakerphone::startPart(std::uint8_t part, std::uint32_t length)
{
    std::lock_guard lock(mutex_);
    Replies replies{report::report7Set(3, 1, report::byte(0x20) + report::byte(part))};
    if (part > 1) return replies;
    announced_[part] = length;
    restartPending_ = false;
    restartAnnouncement_.reset();
    if (part == 1) {
        stream_.reset();
        return replies;
    }
    pulledMain_.clear();
    nextSliceSequence_ = 1;
    slices_ = 0;
    sliceRefused_ = false;
    if (length == 0) {
        replies.push_back(report::report7Set(3, 3, report::byte(kPullRefused) + report::byte(0)));
        return replies;
    }
    // Offset and length of the awaited slice. A file of 500 bytes is fetched as 0/244, 244/244 and
    // 488/12.
    askedSlice_ = {0, std::min<std::uint32_t>(length, kPullSliceBytes)};
    replies.push_back(dataRequest(askedSlice_->first, askedSlice_->second));
    return replies;
}

// Checks the slice and builds the answer in two separate locked sections. The lock is dropped in
// between because afterUpgradePacket() takes it and the observer may call back into the simulator.
Replies SimSpeakerphone::takeSlice(const QByteArray& packet)
{
    {
        std::lock_guard lock(mutex_);
        if (!askedSlice_) return {}; // nothing asked for: not taken
        const std::uint32_t sequence = report::readBe32(packet, 3).value_or(0);
        const int length = report::readBe16(packet, 7).value_or(0);
        const auto crc = report::readBe16(packet, 253);
        const bool sound = crc && *crc == report::crc16(QByteArrayView(packet).first(253), report::Crc16Kind::Usb);
        if (!sound || sequence != nextSliceSequence_ || std::uint32_t(length) != askedSlice_->second) {
            errors_ << QStringLiteral("pulled slice %1: not the slice asked for").arg(sequence);
            // Remembered and not returned here, so the observer also runs for a refused packet.
            sliceRefused_ = true;
        } else {
            pulledMain_ += packet.mid(9, length);
            ++nextSliceSequence_;
            ++slices_;
        }
    }
    afterUpgradePacket();
    if (!isPlugged() || answers() == Answers::Silent) return {}; // it left, or hangs from now on
    std::lock_guard lock(mutex_);
    const std::uint32_t held = static_cast<std::uint32_t>(pulledMain_.size());
    const std::uint32_t total = announced_[0];
    // A refusal ends the part: with no slice awaited, further packets get no reply until part 0 is
    // started again.
    if (sliceRefused_) {
        askedSlice_.reset();
        return {report::report7Set(3, 3, report::byte(kPullRefused) + report::byte(0))};
    }
    Replies replies;
    // Of 2440 bytes the fourth slice brings the total held to 976, reported as 40 percent. The
    // last slice reports 100 whatever its number.
    if (slices_ % kPullProgressEvery == 0 || held >= total)
        replies.push_back(
            report::report7Set(3, 2, report::byte(0) + report::byte(std::min<std::uint32_t>(100, held * 100 / total))));
    if (held >= total) {
        askedSlice_.reset();
        ended_.mainEnded = true;
        // Kept so that replySent() can recognise the end reply; the restart becomes pending there,
        // not here.
        restartAnnouncement_ = report::report7Set(3, 3, report::byte(0x20) + report::byte(0));
        replies.push_back(*restartAnnouncement_);
        return replies;
    }
    askedSlice_ = {held, std::min<std::uint32_t>(total - held, kPullSliceBytes)};
    replies.push_back(dataRequest(askedSlice_->first, askedSlice_->second));
    return replies;
}

// The announced length, the length in the finish and the bytes received must all agree, and a
// length of 0 fails. Only a success sets the restart announcement.
Replies SimSpeakerphone::finishBluetooth(std::uint32_t length)
{
    const QByteArray streamed = stream_.bytes();
    const bool sound = stream_.sound();
    std::lock_guard lock(mutex_);
    const bool whole = announced_[1] > 0 && length == announced_[1] && streamed.size() == qsizetype(length);
    Replies replies;
    if (sound && whole) {
        replies.push_back(report::report7Set(3, 2, report::byte(1) + report::byte(100)));
        ended_.bluetoothEnded = true;
    }
    replies.push_back(report::report7Set(3, 3, report::byte(sound && whole ? 0x20 : kPullRefused) + report::byte(1)));
    if (sound && whole) restartAnnouncement_ = replies.back();
    return replies;
}

Replies SimSpeakerphone::takeBlockUpgrade(const SimRequest& request)
{
    const QByteArray& b = request.bytes;
    const auto reply = [](std::uint8_t command, std::initializer_list<int> data) {
        QByteArray bytes;
        for (int value : data) bytes.append(static_cast<char>(value));
        return report::report7Set(3, command, bytes);
    };
    const int type = b[2];
    if (b[0] == 7) {
        if (b.size() < 8 || b[7] != 2) return {};
        std::lock_guard lock(mutex_);
        // A CRC list left from an earlier run would throw off both the sequence check of the new
        // one and the entry count that tells when it is complete.
        information_.reset();
        crcLists_.clear();
        pendingBlock_.clear();
        nextBlock_.clear();
        acceptedBlocks_.clear();
        usbPartComplete_ = false;
        return {reply(1, {0x20})};
    }
    if (b.size() != 64) {
        takeFirmware(request);
        return {};
    }
    // These pieces bypass takeFirmware(), so image() does not collect them; acceptedBlocks() has
    // the result.
    if (type == 2 || type == 4) return takePiece(type, b);
    takeFirmware(request);
    std::lock_guard lock(mutex_);
    if (type == 0) return {reply(0, {0x20}), reply(3, {0x20, 3})};
    if ((type == 1 || type == 3) && information_) {
        const std::uint32_t blocks = (*information_)[type == 1 ? 1 : 3];
        // One CRC per block makes the list complete. For 30 blocks the first packet brings 24
        // entries and stays unanswered, the second brings the other 6 and triggers the request.
        if (crcLists_[type].size() == blocks) return {reply(3, {0x20, 4})};
    }
    return {};
}

// Gathers pieces until a block is full, then compares its CRC with list 1 for packet type 2 or
// list 3 for type 4. A block of 4096 bytes takes 86 pieces: 85 of 48 bytes and one of 16.
Replies SimSpeakerphone::takePiece(int packetType, const QByteArray& packet)
{
    constexpr int kBlock = 4096;
    Replies replies;
    {
        std::lock_guard lock(mutex_);
        if (!information_) return {};
        const int length = std::min<int>(48, report::readBe16(packet, 7).value_or(0));
        QByteArray& pending = pendingBlock_[packetType];
        pending += packet.mid(9, length);
        const bool ap = packetType == 2;
        const std::uint32_t size = (*information_)[ap ? 0 : 2];
        const std::uint32_t blocks = (*information_)[ap ? 1 : 3];
        int& block = nextBlock_[packetType];
        // An image of 10000 bytes has blocks of 4096, 4096 and 1808. The signed type matters: past
        // the end the result goes negative (10000 - 3 * 4096 = -2288), and a further piece is
        // refused at once instead of being waited on.
        const qsizetype expected = std::min<qsizetype>(kBlock, qsizetype(size) - qsizetype(block) * kBlock);
        if (pending.size() >= expected) {
            const std::vector<std::uint16_t>& list = crcLists_[ap ? 1 : 3];
            const bool sound = pending.size() == expected && std::size_t(block) < list.size() &&
                               list[std::size_t(block)] == report::crc16(pending, report::Crc16Kind::Usb);
            const auto status = [](bool good, int about) {
                return report::report7Set(3, 3, report::byte(good ? 0x20 : 0x21) + report::byte(about));
            };
            if (!sound) {
                errors_ << QStringLiteral("block %1 of image %2 refused").arg(block).arg(packetType);
                replies.push_back(status(false, 1));
            } else {
                acceptedBlocks_[packetType] += pending;
                ++block;
                replies.push_back(status(true, 1));
                if (!ap && std::uint32_t(block) == blocks) {
                    usbPartComplete_ = true;
                    replies.push_back(status(true, 2));
                }
            }
            // Emptied in both cases. After a refusal the block number has not moved, so the sender
            // repeats the block from its first piece.
            pending.clear();
        }
    }
    afterUpgradePacket();
    if (!isPlugged() || answers() == Answers::Silent) return {};
    return replies;
}

QByteArray SimSpeakerphone::acceptedBlocks(int packetType) const
{
    std::lock_guard lock(mutex_);
    auto it = acceptedBlocks_.find(packetType);
    return it == acceptedBlocks_.end() ? QByteArray() : it->second;
}

// Copies the observer under the lock and calls it without, since it may use methods that lock
// mutex_ or even set another observer.
void SimSpeakerphone::afterUpgradePacket()
{
    std::function<void()> observer;
    {
        std::lock_guard lock(mutex_);
        observer = afterUpgradePacket_;
    }
    if (observer) observer();
}

void SimSpeakerphone::setAfterUpgradePacket(std::function<void()> observer)
{
    std::lock_guard lock(mutex_);
    afterUpgradePacket_ = std::move(observer);
}

std::uint32_t SimSpeakerphone::announcedLength(int part) const
{
    std::lock_guard lock(mutex_);
    return part == 0 || part == 1 ? announced_[static_cast<std::size_t>(part)] : 0;
}

// Matches by content. Refused ends are not stored as announcements, and clearing the announcement
// makes each one count once.
void SimSpeakerphone::replySent(const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    if (restartAnnouncement_ && reply == *restartAnnouncement_) {
        restartAnnouncement_.reset();
        restartPending_ = true;
    }
}

// A second call reports no ended parts, as the first clears them. Settings and the name are kept.
SimSpeakerphone::Restart SimSpeakerphone::takeRestart()
{
    stream_.reset();
    std::lock_guard lock(mutex_);
    const Restart restart = ended_;
    ended_ = {};
    restartPending_ = false;
    restartAnnouncement_.reset();
    pulledMain_.clear();
    announced_ = {};
    askedSlice_.reset();
    return restart;
}

// For a selector setting the first data byte is the selector, so data must not be empty there.
void SimSpeakerphone::setStored(std::uint8_t setCommand, const QByteArray& data)
{
    std::lock_guard lock(mutex_);
    for (const Pair& pair : kPairs) {
        if (pair.set == setCommand && pair.selector) {
            stored_[key(setCommand, static_cast<std::uint8_t>(data[0]))] = data.mid(1);
            return;
        }
    }
    stored_[key(setCommand, std::nullopt)] = data;
}

// Where several selectors have values, the first in key order is returned, with its selector put
// back in front.
QByteArray SimSpeakerphone::stored(std::uint8_t setCommand) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [k, value] : stored_) {
        if (static_cast<std::uint8_t>(k[0]) == setCommand) return k.size() > 1 ? k.mid(1) + value : value;
    }
    return {};
}

std::vector<std::uint16_t> SimSpeakerphone::crcList(int type) const
{
    std::lock_guard lock(mutex_);
    auto it = crcLists_.find(type);
    return it == crcLists_.end() ? std::vector<std::uint16_t>{} : it->second;
}

QByteArray SimSpeakerphone::image(int packetType) const
{
    std::lock_guard lock(mutex_);
    auto it = images_.find(packetType);
    return it == images_.end() ? QByteArray() : it->second;
}

QStringList SimSpeakerphone::firmwareErrors() const
{
    std::lock_guard lock(mutex_);
    return errors_ + stream_.errors();
}

// Does nothing when there is no handle.
void SimSpeakerphone::failWrite(int n)
{
    if (auto handle = hid(0)) handle->failWrite(n);
}

void SimSpeakerphone::setAllWritesFail(bool fail)
{
    if (auto handle = hid(0)) handle->setAllWritesFail(fail);
}

} // namespace sim
