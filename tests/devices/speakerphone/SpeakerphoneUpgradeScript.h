#pragma once

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace speakerphonetest {

// The device's side of the two-part upgrade of the full speakerphones, on a SimSpeakerphone: it
// asks for the main firmware slice by slice (244 bytes each), ends part 0 with `mainEndStatus`,
// takes the Bluetooth part's start, stream and finish, and ends part 1 with `btStatus`. It answers
// its UUID and MAC queries with `uuid` and `mac` while `answersIdentity` holds.
//
// Threads: the responders run on the writing thread; the accessors may be called from any thread.
class UpgradeScript {
public:
    static constexpr int kSliceBytes = 244;

    UpgradeScript(sim::SimSpeakerphone& device, int mainBytes, QByteArray uuid, QByteArray mac)
        : mainBytes_(mainBytes), uuid_(std::move(uuid)), mac_(std::move(mac))
    {
        install(device);
    }
    void install(sim::SimSpeakerphone& device)
    {
        device.respond(7, 3, 1, [this](const sim::SimRequest& request) {
            const auto part = static_cast<std::uint8_t>(request.bytes[7]);
            sim::Replies replies{report::report7Set(3, 1, sim::bytesOf({0x20, part}))};
            if (part == 0 && !silent_) replies.push_back(dataRequest(0));
            return replies;
        });
        device.respond(8, 3, 0, [this](const sim::SimRequest& request) {
            const int length = report::readBe16(request.bytes, 7).value_or(0);
            std::lock_guard lock(mutex_);
            main_ += request.bytes.mid(9, length);
            sequences_.push_back(report::readBe32(request.bytes, 3).value_or(0));
            if (sequences_.size() == holdAfterSlices) return sim::Replies{};
            sim::Replies replies;
            if (progressAfterFirst && sequences_.size() == 1)
                replies.push_back(report::report7Set(3, 2, sim::bytesOf({0, 40})));
            if (main_.size() < mainBytes_)
                replies.push_back(dataRequest(static_cast<int>(main_.size())));
            else
                replies.push_back(report::report7Set(3, 3, sim::bytesOf({mainEndStatus, 0})));
            return replies;
        });
        device.respond(7, 3, 5, [this](const sim::SimRequest&) {
            sim::Replies replies;
            if (btProgress >= 0) replies.push_back(report::report7Set(3, 2, sim::bytesOf({0, btProgress})));
            if (!holdBtEnd) replies.push_back(report::report7Set(3, 3, sim::bytesOf({btStatus, 1})));
            return replies;
        });
        device.respond(7, 1, 8, [this](const sim::SimRequest&) {
            ++identityQueries;
            return answersIdentity ? sim::Replies{uuidReply()} : sim::Replies{};
        });
        device.respond(7, 2, 1, [this](const sim::SimRequest&) {
            ++identityQueries;
            return answersIdentity ? sim::Replies{report::report7Set(2, 1, mac_)} : sim::Replies{};
        });
    }
    QByteArray uuidReply() const { return report::report7Set(1, 8, uuid_); }
    QByteArray main() const
    {
        std::lock_guard lock(mutex_);
        return main_;
    }
    std::vector<std::uint32_t> sequences() const
    {
        std::lock_guard lock(mutex_);
        return sequences_;
    }
    bool mainEnded() const { return main().size() >= mainBytes_; }

    std::uint8_t btStatus = 0x20;
    std::uint8_t mainEndStatus = 0x20;
    int btProgress = 100;            // the device's own percentage before the end of part 1 (< 0: none)
    bool holdBtEnd = false;          // part 1 never ends
    bool progressAfterFirst = false; // the device tells 40 % of its own after the first slice
    bool silent_ = false;
    bool answersIdentity = true;
    std::size_t holdAfterSlices = 0; // > 0: asks for no more slices after this many
    std::atomic_int identityQueries{0};

private:
    static QByteArray dataRequest(int offset)
    {
        return report::report7Set(0xFA, 0, QByteArray(2, '\0') + report::be32(offset) + report::be32(kSliceBytes));
    }

    int mainBytes_;
    QByteArray uuid_;
    QByteArray mac_;
    mutable std::mutex mutex_;
    QByteArray main_;
    std::vector<std::uint32_t> sequences_;
};

} // namespace speakerphonetest
