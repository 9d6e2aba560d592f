/*
 * Serves the link-state, search and pairing commands from scripted members and leaves other
 * requests to the base simulator's answer(). The constructor installs one responder, which picks
 * out output reports of function 6, subtype 3 and works under this class's own mutex. The static
 * builders prepare what a test hands to setSearchReports(): list() lays out the buffer,
 * listFragments() cuts it up and listFragment() frames each piece.
 */
#include "support/sim/tonewell/SimTonewellAdapter.h"

#include "devices/report/Report9.h"
#include "support/sim/report/FamilyIdentity.h"

#include <algorithm>

namespace sim {

namespace {
constexpr std::uint8_t kBluetooth = 6;
constexpr std::uint8_t kLink = 3;
} // namespace

SimIdentity SimTonewellAdapter::defaultIdentity()
{
    SimIdentity identity =
        familyIdentity(0x010F, QStringLiteral("Simulated Tonewell adapter"), QStringLiteral("SIMTWA0001"));
    identity.locationId = 0x01240000;
    return identity;
}

SimTonewellAdapter::SimTonewellAdapter(std::shared_ptr<platform::SimHidManager> hid,
                                       std::shared_ptr<platform::SimUsbWatcher> usb, SimIdentity identity)
    : SimTonewell(std::move(hid), std::move(usb), std::move(identity))
{
    setFallbackResponder([this](const SimRequest& request) {
        const QByteArray& b = request.bytes;
        // The size check comes first, so the byte reads here and in the cases below never run on a
        // short report.
        const bool link = request.kind == platform::HidReportKind::Output && b.size() == report::kReport9Size &&
                          static_cast<std::uint8_t>(b[0]) == report::kReport9Id &&
                          report::functionOf(static_cast<std::uint8_t>(b[1])) == kBluetooth &&
                          static_cast<std::uint8_t>(b[2]) == kLink;
        if (!link) return answer(request);
        const auto command = static_cast<std::uint8_t>(b[3]);
        std::lock_guard lock(mutex_);
        switch (command) {
            case 10: {
                ++stateQueries_;
                // The position keeps counting past the end and std::min() holds it at the last
                // state: {1, 2} answers 1, 2, 2. The empty check keeps size() - 1 from wrapping.
                const std::uint8_t state =
                    linkStates_.empty() ? 0 : linkStates_[std::min(linkStateAt_++, linkStates_.size() - 1)];
                return Replies{Report9Store::reply(0, kBluetooth, kLink, 10, QByteArray(1, char(state)) + peer_)};
            }
            case 11:
                return searchReports_;
            case 12:
                // The address is kept before the acknowledgement is decided, so pairedAddress()
                // shows it even when no answer goes out.
                paired_ = b.mid(8, static_cast<std::uint8_t>(b[7]));
                if (!acknowledges_) return Replies{};
                return Replies{Report9Store::reply(0, kBluetooth, kLink, 12, QByteArray(1, '\x20'))};
            default:
                return answer(request);
        }
    });
}

void SimTonewellAdapter::setLinkStates(std::vector<std::uint8_t> states)
{
    std::lock_guard lock(mutex_);
    linkStates_ = std::move(states);
    linkStateAt_ = 0;
}

QByteArray SimTonewellAdapter::listFragment(int index, int total, const QByteArray& payload, int length)
{
    QByteArray out(8, '\0');
    out[0] = static_cast<char>(report::kReport9Id);
    out[1] = static_cast<char>(kBluetooth);
    out[2] = static_cast<char>(kLink);
    out[3] = 11;
    out[4] = static_cast<char>(index);
    out[5] = static_cast<char>(total & 0xFF);
    out[6] = static_cast<char>(total >> 8);
    out[7] = static_cast<char>(length < 0 ? payload.size() : length);
    // Payload beyond the room after the 8-byte header is cut, yet the length byte still gives its
    // full size or the length passed in.
    out += payload.left(report::kReport9Size - 8);
    if (out.size() < report::kReport9Size) out += QByteArray(report::kReport9Size - out.size(), '\0');
    return out;
}

std::vector<QByteArray> SimTonewellAdapter::listFragments(const QByteArray& list)
{
    const int room = report::kReport9Size - 8;
    std::vector<QByteArray> out;
    int index = 0;
    // The index test lets an empty list still yield one fragment. A 50-byte list gives pieces of
    // 24, 24 and 2 bytes, each stating the total 50.
    for (int at = 0; at < list.size() || index == 0; at += room, ++index) {
        out.push_back(listFragment(index, static_cast<int>(list.size()), list.mid(at, room)));
        if (list.isEmpty()) break;
    }
    return out;
}

QByteArray SimTonewellAdapter::list(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    QByteArray out(1, static_cast<char>(entries.size()));
    for (const auto& [mac, name] : entries) out += mac.left(6) + QByteArray(1, static_cast<char>(name.size())) + name;
    return out;
}

} // namespace sim
