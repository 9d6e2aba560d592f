/*
 * Plays a Tonewell speakerphone in tests. answer() passes data-stream packets to takeStream(),
 * handles names, baud rate and upgrade control itself and leaves the other settings to store_.
 * Names, rates and streamed data are kept per unit, while one packet counter serves all units. An
 * upgrade-control start clears the unit's data and rewinds that counter, so it belongs before the
 * stream. The test's hooks are copied under mutex_ and run after its release.
 */
#include "support/sim/tonewell/SimTonewell.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report9.h"
#include "support/sim/report/FamilyIdentity.h"

namespace sim {

namespace {
// The upgrade-control command that opens a unit's upgrade.
constexpr std::uint8_t kUpgradeControlStart = 1;
} // namespace

SimIdentity SimTonewell::defaultIdentity()
{
    return familyIdentity(0x0064, QStringLiteral("Simulated Tonewell speakerphone"), QStringLiteral("SIMTW00001"));
}

SimTonewell::SimTonewell(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                         SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity))
{
    // answer() asks the store last, so it deals with commands 6 and 7 of function 6, subtype 3,
    // the Bluetooth name, before the store sees them.
    store_.define(0, 0, 3, 2, 3); // stand-by time
    store_.define(1, 0, 1, 0);    // PCBA
    store_.define(1, 0, 3, 2);    // serial number
    store_.define(1, 0, 4, 0xFF); // version (scripted per unit)
    store_.define(2, 5, 1, 0, 3); // notification sound
    store_.define(2, 2, 10, 9);   // direction light
    store_.define(5, 0, 11, 10);  // audio gain
    // A speakerphone out of the box answers gain 0, sent as 128.
    store_.setValue(1, 5, 0, 11, QByteArray(1, static_cast<char>(0x80)));
    store_.define(6, 3, 0, 1);     // Bluetooth on/off
    store_.define(6, 3, 2, 3);     // Bluetooth mode
    store_.define(6, 3, 4, 5, 3);  // reconnect
    store_.define(6, 3, 8, 9, 7);  // address
    store_.define(6, 3, 10, 0xFE); // link status (scripted)
    setFallbackResponder([this](const SimRequest& request) { return answer(request); });
}

Replies SimTonewell::answer(const SimRequest& request)
{
    const QByteArray& b = request.bytes;
    if (b.isEmpty() || request.kind != platform::HidReportKind::Output) return {};
    if (static_cast<std::uint8_t>(b[0]) == report::kReport10Id) return takeStream(b);
    if (static_cast<std::uint8_t>(b[0]) != report::kReport9Id || b.size() != report::kReport9Size) return {};
    // Byte 1 packs the unit address and the function together; both are needed to pick the handler
    // and to address the reply.
    const auto unit = report::unitAddressOf(static_cast<std::uint8_t>(b[1]));
    const auto function = report::functionOf(static_cast<std::uint8_t>(b[1]));
    const auto subtype = static_cast<std::uint8_t>(b[2]);
    const auto command = static_cast<std::uint8_t>(b[3]);
    if (function == 6 && subtype == 3 && command == 7) {
        std::lock_guard lock(mutex_);
        QByteArray& pending = pendingNames_[unit];
        // Index 0 starts a name afresh, so a transfer broken off earlier leaves nothing behind.
        // Other indexes append.
        if (b[4] == 0) pending.clear();
        pending += b.mid(report::kReport9DataOffset, static_cast<std::uint8_t>(b[7]));
        const int total = report::readLe16(b, 5).value_or(0);
        // The gathered data starts with a length byte, which counts towards the total: a name of
        // 40 bytes has a total of 41, with 40 in the first byte. Packets before the last one get
        // no reply.
        if (pending.size() >= total && !pending.isEmpty()) {
            names_[unit] = pending.mid(1, static_cast<std::uint8_t>(pending[0]));
            return {Report9Store::reply(unit, function, subtype, command, QByteArray(1, '\0'))};
        }
        return {};
    }
    if (function == 6 && subtype == 3 && command == 6) {
        std::lock_guard lock(mutex_);
        // A unit without a name answers with a length of 0. The layout is the one the set uses,
        // length byte first.
        const QByteArray name = names_[unit];
        return {Report9Store::reply(unit, function, subtype, command, QByteArray(1, char(name.size())) + name)};
    }
    if (function == 6 && subtype == 4 && command == 0) {
        std::lock_guard lock(mutex_);
        // Little-endian from byte 8: 115200 is 0x0001C200 and arrives as 00 C2 01 00.
        baud_[unit] = static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[8])) |
                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[9])) << 8 |
                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[10])) << 16 |
                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[11])) << 24;
        return {Report9Store::reply(unit, function, subtype, command, QByteArray(1, '\0'))};
    }
    if (function == 9) {
        std::lock_guard lock(mutex_);
        // Recorded before the check for silent commands, so a test also sees the commands that got
        // no answer.
        upgradeCommands_.push_back({unit, command});
        if (command == kUpgradeControlStart) {
            streamed_.erase(unit);
            // Makes 0 the next expected counter. packets_ runs on, so the numbers in errors and
            // pauses do not begin again with the upgrade.
            lastCounter_ = -1;
        }
        if (silentUpgradeCommands_.count({unit, command}) > 0) return {};
        return {Report9Store::reply(unit, function, subtype, command, QByteArray(1, char(upgradeStatus_)))};
    }
    if (auto replies = store_.handle(b)) return *replies;
    return {};
}

// Notes deviations in streamErrors_ but keeps the data all the same. The reply is empty unless a
// pause was requested after this packet.
Replies SimTonewell::takeStream(const QByteArray& packet)
{
    std::function<void()> hook;
    std::function<void(std::uint8_t)> after;
    Replies replies;
    const auto unit = report::unitAddressOf(static_cast<std::uint8_t>(packet[1]));
    {
        std::lock_guard lock(mutex_);
        const int counter = static_cast<std::uint8_t>(packet[2]);
        const int length = static_cast<std::uint8_t>(packet[3]);
        // Wraps with the single counter byte: after 255 comes 0, and the -1 set by a start gives 0
        // as well.
        const int expected = (lastCounter_ + 1) & 0xFF;
        if (packet.size() != report::kReport10Size || report::functionOf(static_cast<std::uint8_t>(packet[1])) != 31)
            streamErrors_ << QStringLiteral("packet %1: not a data-stream report").arg(packets_);
        if (counter != expected)
            streamErrors_
                << QStringLiteral("packet %1: counter %2, expected %3").arg(packets_).arg(counter).arg(expected);
        if (length > report::kReport10Capacity)
            streamErrors_ << QStringLiteral("packet %1: %2 data bytes").arg(packets_).arg(length);
        // Follows the packet received, so one lost packet gives one error and not one for each
        // packet after it.
        lastCounter_ = counter;
        streamed_[unit] += packet.mid(report::kReport10DataOffset, std::min(length, report::kReport10Capacity));
        // Compared before packets_ goes up, so the number is that of the packet just taken, the
        // same as in the error texts.
        if (pauseAfter_.count(packets_)) {
            QByteArray pause(report::kReport10Size, '\0');
            pause[0] = static_cast<char>(report::kReport10Id);
            pause[1] = static_cast<char>(report::unitAddressByte(unit, report::kDataStreamFunction));
            pause[3] = 1;
            pause[4] = 0x40;
            replies.push_back(pause);
            hook = pauseHook_;
        }
        ++packets_;
        after = afterPacket_;
    }
    // Both run without the lock, so they may call methods that take it. The pause reply is
    // returned only after they have finished.
    if (hook) hook();
    if (after) after(unit);
    return replies;
}

// Takes the bare name; the length byte is added when a query is answered.
void SimTonewell::setBtName(std::uint8_t unit, const QByteArray& name)
{
    std::lock_guard lock(mutex_);
    names_[unit] = name;
}

QByteArray SimTonewell::btName(std::uint8_t unit) const
{
    std::lock_guard lock(mutex_);
    auto it = names_.find(unit);
    return it == names_.end() ? QByteArray() : it->second;
}

QByteArray SimTonewell::streamed(std::uint8_t unit) const
{
    std::lock_guard lock(mutex_);
    auto it = streamed_.find(unit);
    return it == streamed_.end() ? QByteArray() : it->second;
}

// Empty until the unit has been sent a rate, which keeps "not set" apart from a rate of 0.
std::optional<std::uint32_t> SimTonewell::baudRate(std::uint8_t unit) const
{
    std::lock_guard lock(mutex_);
    auto it = baud_.find(unit);
    if (it == baud_.end()) return std::nullopt;
    return it->second;
}

// Replaces the earlier numbers and hook as a pair. The hook runs once for each listed packet that
// arrives.
void SimTonewell::requestPauseAfter(std::set<int> packetNumbers, std::function<void()> pauseHook)
{
    std::lock_guard lock(mutex_);
    pauseAfter_ = std::move(packetNumbers);
    pauseHook_ = std::move(pauseHook);
}

void SimTonewell::failWrite(int n)
{
    if (auto handle = hid(0)) handle->failWrite(n);
}

} // namespace sim
