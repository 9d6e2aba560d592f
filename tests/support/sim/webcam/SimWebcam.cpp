/*
 * Simulates a webcam behind a HID report protocol by registering one responder per request it
 * treats specially and a fallback for the remaining camera settings. Plain setting values live in
 * settings_ and received firmware in firmware_, while lists, ranges, scripted statuses and dropped
 * replies live in members guarded by mutex_. Answers pass through filtered(), which removes those
 * a test wants held back. Because filtered() and upgradeStatus() take mutex_ themselves,
 * responders release it before calling them.
 */
#include "support/sim/webcam/SimWebcam.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/report/FamilyIdentity.h"
#include "support/sim/report/LockedCopy.h"

namespace sim {

namespace {

// Command groups, carried in byte 1 of requests and replies; byte 2 holds the command within the
// group.
constexpr std::uint8_t kDevice = 2;
constexpr std::uint8_t kUpgrade = 3;
constexpr std::uint8_t kCamera = 6;

// (query id, width) of the camera settings; each is set with query id + 1.
constexpr std::pair<std::uint8_t, int> kCameraSettings[] = {
    {1, 2},  {3, 2},  {7, 2},  {11, 2}, {15, 1}, {17, 2}, {19, 2}, {21, 2}, {23, 2}, {25, 2}, {27, 1}, {29, 1}, {31, 1},
    {35, 1}, {37, 1}, {39, 1}, {41, 2}, {43, 1}, {45, 1}, {47, 2}, {49, 1}, {51, 1}, {53, 1}, {55, 1}, {85, 1}, {91, 1},
};

// Both ids must keep their rows in kCameraSettings: while no list is set, their handlers use the
// result of settings_.handle() without testing it, and the set handlers for 22 and 24 do so in any
// case.
constexpr std::uint8_t kResolutionQuery = 21;
constexpr std::uint8_t kFrameRateQuery = 23;

} // namespace

SimIdentity SimWebcam::defaultIdentity()
{
    return familyIdentity(0x0021, QStringLiteral("Simulated webcam"), QStringLiteral("SIMCAM0001"));
}

SimWebcam::SimWebcam(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                     SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity)), firmware_(FirmwareLayout{.crcCoveredBytes = 126})
{
    // A row {21, 2} defines query 21 and set 22 with a two-byte value, so an id directly after a
    // query id is taken.
    for (const auto& [query, width] : kCameraSettings)
        settings_.define(kCamera, query, static_cast<std::uint8_t>(query + 1), width);

    // The special layouts are tried first, since settings_.handle() would otherwise answer the
    // same query in the plain form. A request that neither knows gets no reply.
    setFallbackResponder([this](const SimRequest& request) -> Replies {
        const QByteArray& bytes = request.bytes;
        if (auto reply = layoutReply(bytes)) {
            return filtered(static_cast<std::uint8_t>(bytes[1]), static_cast<std::uint8_t>(bytes[2]), {*reply});
        }
        if (auto replies = settings_.handle(bytes)) {
            return filtered(static_cast<std::uint8_t>(bytes[1]), static_cast<std::uint8_t>(bytes[2]),
                            std::move(*replies));
        }
        return {};
    });

    respond(7, kDevice, 9, [this](const SimRequest&) {
        QByteArray data;
        {
            // The inner block ends the lock before filtered() runs; mutex_ is not recursive, so
            // holding it across that call would deadlock.
            std::lock_guard lock(mutex_);
            data = QByteArray(reinterpret_cast<const char*>(version_.data()), 3);
        }
        return filtered(kDevice, 9, {settings_.reply(kDevice, 9, data)});
    });
    respond(7, kDevice, 18, [this](const SimRequest&) {
        return filtered(kDevice, 18, {settings_.reply(kDevice, 18, serialNumber())});
    });
    respond(7, kCamera, 33,
            [this](const SimRequest&) { return filtered(kCamera, 33, {settings_.reply(kCamera, 33, name())}); });
    // Byte 6 gives the length and the text starts at byte 7, so a 3 followed by "Cam" stores
    // "Cam". A length beyond the end of the request stores what is there, and an unreadable one
    // stores an empty name.
    respond(7, kCamera, 34, [this](const SimRequest& request) {
        const int length = report::readU8(request.bytes, 6).value_or(0);
        {
            std::lock_guard lock(mutex_);
            name_ = request.bytes.mid(7, length);
        }
        return filtered(kCamera, 34, {settings_.reply(kCamera, 34, report::byte(kAccepted))});
    });
    // `query` is captured by value because the responders outlive the loop.
    for (const std::uint8_t query : {kResolutionQuery, kFrameRateQuery}) {
        respond(7, kCamera, query, [this, query](const SimRequest& request) -> Replies {
            if (lockedCopy(mutex_, lists_).count(query) == 0) {
                return filtered(kCamera, query, *settings_.handle(request.bytes));
            }
            return filtered(kCamera, query, {listReply(query)});
        });
        respond(7, kCamera, static_cast<std::uint8_t>(query + 1), [this, query](const SimRequest& request) -> Replies {
            {
                // Updates the list's current entry, and the call below stores the value in
                // settings_ as well and produces the answer. The new value is not compared with
                // the entries; if none can be read, the current one stays.
                std::lock_guard lock(mutex_);
                if (auto found = lists_.find(query); found != lists_.end()) {
                    found->second.current = report::readBe16(request.bytes, 7).value_or(found->second.current);
                }
            }
            return filtered(kCamera, static_cast<std::uint8_t>(query + 1), *settings_.handle(request.bytes));
        });
    }
    // Drops what an earlier upgrade left behind, so the chunks and the final length check start
    // from nothing. The status is 0x20 unless a test scripted another.
    respond(7, kUpgrade, 1, [this](const SimRequest&) {
        firmware_.reset();
        return filtered(kUpgrade, 1, {settings_.reply(kUpgrade, 1, report::byte(upgradeStatus(1, true)))});
    });
    // Chunks get no reply of their own; a bad one shows up in the verdict of the end report.
    respond(8, kUpgrade, 0, [this](const SimRequest& request) {
        firmware_.accept(request.bytes);
        return Replies{};
    });
    respond(7, kUpgrade, 5, [this](const SimRequest& request) {
        const std::uint32_t length = report::readBe32(request.bytes, 7).value_or(0);
        {
            std::lock_guard lock(mutex_);
            announcedLength_ = length;
        }
        // One verdict feeds both the answer (command 5) and the result (command 3), but each looks
        // up its own scripted status. With setUpgradeStatus(3, 0x21) a sound upload is answered
        // 0x20 and then reported as 0x21.
        const bool sound = firmware_.sound() && firmware_.bytes().size() == static_cast<qsizetype>(length);
        Replies replies{settings_.reply(kUpgrade, 5, report::byte(upgradeStatus(5, sound)))};
        if (lockedCopy(mutex_, progressNotices_)) {
            replies.push_back(settings_.reply(kUpgrade, 2, report::byte(1))); // data received
            replies.push_back(settings_.reply(kUpgrade, 2, report::byte(3))); // erasing the flash
        }
        replies.push_back(settings_.reply(kUpgrade, 3, report::byte(upgradeStatus(3, sound))));
        return filtered(kUpgrade, 5, std::move(replies));
    });
}

void SimWebcam::setVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    {
        std::lock_guard lock(mutex_);
        version_ = {major, minor, patch};
    }
    // One firmware, one version: the pages that read the release number see the same one.
    SimIdentity running = identity();
    // 2.1.3 becomes 0x0213. The masks keep a minor or patch above 15 from spilling into its
    // neighbour, so the release number then differs from the version reply, which carries the full
    // bytes.
    running.release = static_cast<std::uint16_t>((major << 8) | ((minor & 0xF) << 4) | (patch & 0xF));
    setIdentity(std::move(running));
}

// Once a list is stored, even an empty one, query 21 answers in the list form; no method here
// takes it back to the plain form. A second call replaces the list and its current entry.
void SimWebcam::setResolutions(std::vector<std::uint16_t> lines, std::uint16_t current)
{
    std::lock_guard lock(mutex_);
    lists_[kResolutionQuery] = {std::move(lines), current};
}

void SimWebcam::setFrameRates(std::vector<std::uint16_t> rates, std::uint16_t current)
{
    std::lock_guard lock(mutex_);
    lists_[kFrameRateQuery] = {std::move(rates), current};
}

// Shapes the reply only; values set later are not held to the range. It takes effect for a query
// that has a value in settings_, and it outranks setAnsweredAfterByte() for the same query.
void SimWebcam::setRange(std::uint8_t query, std::uint16_t minimum, std::uint16_t maximum, std::uint16_t defaultValue)
{
    std::lock_guard lock(mutex_);
    ranges_[query] = {minimum, maximum, defaultValue};
}

void SimWebcam::setAnsweredAfterByte(std::uint8_t query)
{
    std::lock_guard lock(mutex_);
    afterByte_.insert(query);
}

std::optional<QByteArray> SimWebcam::layoutReply(const QByteArray& request) const
{
    if (request.size() < 3 || request[0] != 7 || static_cast<std::uint8_t>(request[1]) != kCamera) {
        return std::nullopt;
    }
    const auto query = static_cast<std::uint8_t>(request[2]);
    const std::optional<std::uint32_t> value = settings_.value(kCamera, query);
    std::lock_guard lock(mutex_);
    if (!value) {
        return std::nullopt;
    }
    if (const auto range = ranges_.find(query); range != ranges_.end()) {
        const Range& r = range->second;
        // Default comes before minimum and maximum, unlike the order in Range. A value of 128 with
        // range 0..255 and default 64 gives 00 80 00 40 00 00 00 FF.
        return settings_.reply(
            kCamera, query,
            report::be16(*value) + report::be16(r.defaultValue) + report::be16(r.minimum) + report::be16(r.maximum));
    }
    if (afterByte_.count(query) != 0) {
        return settings_.reply(kCamera, query, report::byte(0) + report::byte(*value));
    }
    return std::nullopt;
}

// Expects a list for `query`, as at() throws without one. The caller checks under a separate lock,
// which is enough because entries are never removed from lists_.
QByteArray SimWebcam::listReply(std::uint8_t query) const
{
    std::lock_guard lock(mutex_);
    const List& list = lists_.at(query);
    QByteArray data = report::be16(list.current);
    data.append(static_cast<char>(list.entries.size()));
    for (const std::uint16_t entry : list.entries) {
        data.append(report::be16(entry));
    }
    QByteArray reply(32, '\0');
    reply[0] = 7;
    reply[1] = static_cast<char>(kCamera);
    reply[2] = static_cast<char>(query);
    reply[4] = static_cast<char>(data.size() >> 8);
    reply[5] = static_cast<char>(data.size() & 0xFF);
    reply[6] = static_cast<char>(data.size());
    reply.replace(7, data.size(), data);
    return reply.left(32);
}

void SimWebcam::setUpgradeStatus(std::uint8_t command, std::optional<std::uint8_t> status)
{
    std::lock_guard lock(mutex_);
    if (status)
        scriptedStatus_[command] = *status;
    else
        scriptedStatus_.erase(command);
}

// The pair is compared with the reply, not the request: dropping (3, 3) holds back the upgrade
// result while the answer to the end report, (3, 5), still goes out.
void SimWebcam::dropReplies(std::uint8_t group, std::uint8_t command, bool drop)
{
    std::lock_guard lock(mutex_);
    if (drop)
        dropped_.insert({group, command});
    else
        dropped_.erase({group, command});
}

// Does nothing when there is no handle at index 0.
void SimWebcam::failWrite(int n)
{
    if (auto handle = hid(0)) handle->failWrite(n);
}

// The first two arguments are ignored; the key is read from the replies, which must therefore be
// at least 3 bytes long. Those kept stay in order.
Replies SimWebcam::filtered(std::uint8_t, std::uint8_t, Replies replies) const
{
    // Each reply is dropped on its own (group, command), so a test can let the end report's
    // answer through and hold back the completion report that follows it.
    std::lock_guard lock(mutex_);
    Replies kept;
    for (QByteArray& reply : replies) {
        const std::pair<std::uint8_t, std::uint8_t> key{static_cast<std::uint8_t>(reply.at(1)),
                                                        static_cast<std::uint8_t>(reply.at(2))};
        if (!dropped_.count(key)) kept.push_back(std::move(reply));
    }
    return kept;
}

// A scripted status wins over `sound`; without one, `sound` decides between 0x20 and 0x21.
std::uint8_t SimWebcam::upgradeStatus(std::uint8_t command, bool sound) const
{
    std::lock_guard lock(mutex_);
    if (auto it = scriptedStatus_.find(command); it != scriptedStatus_.end()) return it->second;
    return sound ? kAccepted : kRejected;
}

} // namespace sim
