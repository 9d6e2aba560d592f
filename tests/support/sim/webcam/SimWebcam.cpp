#include "support/sim/webcam/SimWebcam.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/report/FamilyIdentity.h"

namespace sim {

namespace {

constexpr std::uint8_t kDevice = 2;
constexpr std::uint8_t kUpgrade = 3;
constexpr std::uint8_t kCamera = 6;

// (query id, width) of the camera settings; each is set with query id + 1.
constexpr std::pair<std::uint8_t, int> kCameraSettings[] = {
    {1, 2},  {3, 2},  {7, 2},  {11, 2}, {15, 1}, {17, 2}, {19, 2}, {21, 2}, {23, 2}, {25, 2}, {27, 1}, {29, 1}, {31, 1},
    {35, 1}, {37, 1}, {39, 1}, {41, 2}, {43, 1}, {45, 1}, {47, 2}, {49, 1}, {51, 1}, {53, 1}, {55, 1}, {85, 1}, {91, 1},
};

} // namespace

SimIdentity SimWebcam::defaultIdentity()
{
    return familyIdentity(0x0021, QStringLiteral("Simulated webcam"), QStringLiteral("SIMCAM0001"));
}

SimWebcam::SimWebcam(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                     SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity)), firmware_(FirmwareLayout{.crcCoveredBytes = 126})
{
    for (const auto& [query, width] : kCameraSettings)
        settings_.define(kCamera, query, static_cast<std::uint8_t>(query + 1), width);

    setFallbackResponder([this](const SimRequest& request) -> Replies {
        const QByteArray& bytes = request.bytes;
        if (auto replies = settings_.handle(bytes)) {
            return filtered(static_cast<std::uint8_t>(bytes[1]), static_cast<std::uint8_t>(bytes[2]),
                            std::move(*replies));
        }
        return {};
    });

    respond(7, kDevice, 9, [this](const SimRequest&) {
        QByteArray data;
        {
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
    respond(7, kCamera, 34, [this](const SimRequest& request) {
        const int length = report::readU8(request.bytes, 6).value_or(0);
        {
            std::lock_guard lock(mutex_);
            name_ = request.bytes.mid(7, length);
        }
        return filtered(kCamera, 34, {settings_.reply(kCamera, 34, report::byte(kAccepted))});
    });
    respond(7, kUpgrade, 1, [this](const SimRequest&) {
        firmware_.reset();
        return filtered(kUpgrade, 1, {settings_.reply(kUpgrade, 1, report::byte(upgradeStatus(1, true)))});
    });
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
    std::lock_guard lock(mutex_);
    version_ = {major, minor, patch};
}

void SimWebcam::setUpgradeStatus(std::uint8_t command, std::optional<std::uint8_t> status)
{
    std::lock_guard lock(mutex_);
    if (status)
        scriptedStatus_[command] = *status;
    else
        scriptedStatus_.erase(command);
}

void SimWebcam::dropReplies(std::uint8_t group, std::uint8_t command, bool drop)
{
    std::lock_guard lock(mutex_);
    if (drop)
        dropped_.insert({group, command});
    else
        dropped_.erase({group, command});
}

void SimWebcam::failWrite(int n)
{
    if (auto handle = hid(0)) handle->failWrite(n);
}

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

std::uint8_t SimWebcam::upgradeStatus(std::uint8_t command, bool sound) const
{
    std::lock_guard lock(mutex_);
    if (auto it = scriptedStatus_.find(command); it != scriptedStatus_.end()) return it->second;
    return sound ? kAccepted : kRejected;
}

} // namespace sim
