/*
 * Plays a USB control button by answering output reports from state held in memory. The fallback
 * responder passes each request to answer(), which takes report 8 as an upgrade record and sorts
 * report 7 by group and command. An upgrade runs as begin, records, end: the begin clears what the
 * last transfer left, and the end's status rests on the errors gathered since. Setters and
 * accessors share mutex_ with answer().
 */
#include "support/sim/control/SimControlButton.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/report/FamilyIdentity.h"

namespace sim {

SimIdentity SimControlButton::defaultIdentity()
{
    return familyIdentity(0x0098, QStringLiteral("Simulated control button"), QStringLiteral("SIMBTN0001"));
}

SimControlButton::SimControlButton(std::shared_ptr<platform::SimHidManager> hid,
                                   std::shared_ptr<platform::SimUsbWatcher> usb, SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity))
{
    setFallbackResponder([this](const SimRequest& request) { return answer(request); });
}

Replies SimControlButton::answer(const SimRequest& request)
{
    const QByteArray& b = request.bytes;
    // Eight bytes are the least that the reads below need, up to the first data byte at 7.
    // Anything shorter, or not an output report, gets no reply.
    if (b.size() < 8 || request.kind != platform::HidReportKind::Output) return {};
    auto reply = [](std::uint8_t group, std::uint8_t command, const QByteArray& data) {
        return Replies{report::report7Set(group, command, data)};
    };
    std::lock_guard lock(mutex_);
    if (b[0] == 8 && b.size() == 64) {
        Record record;
        record.sequence = report::readBe32(b, 3).value_or(0);
        record.length = static_cast<std::uint8_t>(b[7]);
        record.address = report::readBe16(b, 8).value_or(0);
        record.type = static_cast<std::uint8_t>(b[10]);
        record.data = b.mid(11, record.length);
        // Sequences count from 0 after a begin, and a bad record is kept too. After 0, 1, 3 the
        // third record is reported, and so is each later one that carries on from 3.
        if (record.sequence != records_.size())
            errors_ << QStringLiteral("record %1: sequence %2").arg(records_.size()).arg(record.sequence);
        // By the Intel HEX rule all bytes of a record, its checksum included, add up to 0 modulo
        // 256. The end-of-file record has length 0, address 0, type 1 and checksum 0xFF: 1 + 0xFF
        // = 0x100, which leaves 0 in the byte.
        std::uint8_t sum = record.length + (record.address >> 8) + (record.address & 0xFF) + record.type;
        for (char c : record.data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(b[11 + record.length]));
        if (sum != 0) errors_ << QStringLiteral("record %1: checksum").arg(records_.size());
        records_.push_back(record);
        return {};
    }
    if (b[0] != 7) return {};
    const auto group = static_cast<std::uint8_t>(b[1]);
    const auto command = static_cast<std::uint8_t>(b[2]);
    if (group == 3 && command == 1) {
        // The mode is entered before the restart is seen, so the next begin falls through to the
        // normal reply.
        if (restartsIntoUpgradeMode_ && !upgradeMode_) {
            upgradeMode_ = true;
            restartPending_ = true;
            return {};
        }
        // Without this the next transfer's sequence 0 would not match, and an old error would turn
        // its end into 0x21.
        records_.clear();
        errors_.clear();
        return reply(3, 1, QByteArray(1, '\x20'));
    }
    if (group == 3 && command == 5) {
        // The end leaves the upgrade mode even when it reports bad records, so with restarts on,
        // the next begin restarts the button again.
        upgradeMode_ = false;
        return reply(3, 5, QByteArray(1, errors_.isEmpty() ? '\x20' : '\x21'));
    }
    if (group == 2 && command == 9) return reply(2, 9, version_);
    if (group == 9 && command == 1) return reply(9, 1, buttonSetting_);
    if (group == 9 && command == 2) {
        buttonSetting_ = b.mid(7, 4); // four bytes behind a length of 3
        return reply(9, 2, QByteArray(1, '\x20'));
    }
    if (group == 9 && command == 8) {
        syncs_.push_back(b.mid(7, 2));
        return {};
    }
    if (group == 9 && (command == 5 || command == 7 || command == 11 || command == 13)) {
        // Kept under the set's own command number, with as many bytes as byte 6 states.
        stored_[command] = b.mid(7, static_cast<std::uint8_t>(b[6]));
        return reply(9, command, QByteArray(1, '\x20'));
    }
    // Each query is one below its set: query 4 reads what set 5 stored. A setting never stored is
    // answered with no data.
    if (group == 9 && (command == 4 || command == 6 || command == 10 || command == 12))
        return reply(9, command, stored_[static_cast<std::uint8_t>(command + 1)]);
    return {};
}

void SimControlButton::setButtonSetting(std::uint8_t mode, std::uint8_t spin, std::uint8_t press, std::uint8_t sap)
{
    std::lock_guard lock(mutex_);
    buttonSetting_ = QByteArray(1, char(mode)) + char(spin) + char(press) + char(sap);
}

void SimControlButton::setVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    std::lock_guard lock(mutex_);
    version_ = QByteArray(1, char(major)) + char(minor) + char(patch);
}

// Takes the number of the set command, not of the query. It looks up with find() because
// operator[] would add an entry and cannot be used on a const map.
QByteArray SimControlButton::stored(std::uint8_t command) const
{
    std::lock_guard lock(mutex_);
    auto it = stored_.find(command);
    return it == stored_.end() ? QByteArray() : it->second;
}

bool SimControlButton::sendEvent(std::uint8_t command, const QByteArray& data)
{
    return sendInputReport(report::report7Set(9, command, data));
}

void SimControlButton::failWrite(int n)
{
    // Without a handle for interface 0 the call does nothing.
    if (auto handle = hid(0)) handle->failWrite(n);
}

} // namespace sim
