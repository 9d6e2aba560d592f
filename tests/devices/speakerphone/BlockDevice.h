#pragma once

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "platform/core/Clock.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace firmwaretest {

inline constexpr int kApType = 2; // the packet types of the image pieces
inline constexpr int kCpType = 4;

inline QByteArray upgradeReply(std::uint8_t command, std::initializer_list<int> data)
{
    return report::report7Set(3, command, sim::bytesOf(data));
}

// The Selka Plus's side of the two-image transfer. It answers the switch and the firmware message,
// asks for each CRC list and for the first block once a list is complete, answers each block
// when all its pieces are in, and says the USB part is complete after the last CP block.
// What it took is collected for the test; `holdAt` makes it fall silent at one point.
class BlockDevice {
public:
    enum class Hold { Nothing, Switch, Message, ApList, ApBlock, Complete };

    explicit BlockDevice(sim::SimSpeakerphone& device) { install(device); }

    void install(sim::SimSpeakerphone& device)
    {
        device.respond(7, 3, 1, [this](const sim::SimRequest&) {
            std::lock_guard lock(mutex_);
            return reply(Hold::Switch, {upgradeReply(1, {switchStatus})});
        });
        device.respond(8, 3, 0, [this](const sim::SimRequest& request) {
            std::lock_guard lock(mutex_);
            for (int i = 0; i < 4; ++i) information[i] = report::readBe32(request.bytes, 9 + 4 * i).value_or(0);
            if (messageStatus != 0x20) return sim::Replies{upgradeReply(0, {messageStatus})};
            return reply(Hold::Message, {upgradeReply(0, {0x20}), upgradeReply(3, {0x20, 3})});
        });
        for (int listType : {1, 3}) {
            device.respond(8, 3, listType, [this, listType](const sim::SimRequest& request) {
                std::lock_guard lock(mutex_);
                const int length = report::readBe16(request.bytes, 7).value_or(0);
                for (int i = 0; i + 1 < length; i += 2)
                    crcLists[listType].push_back(report::readBe16(request.bytes, 9 + i).value_or(0));
                listTimesMs[listType].push_back(clock->nowMs());
                const std::uint32_t blocks = listType == 1 ? information[1] : information[3];
                if (crcLists[listType].size() < blocks) return sim::Replies{};
                return reply(listType == 1 ? Hold::ApList : Hold::Nothing, {upgradeReply(3, {0x20, 4})});
            });
        }
        for (int type : {kApType, kCpType})
            device.respond(8, 3, type,
                           [this, type](const sim::SimRequest& request) { return takePiece(type, request); });
    }

    // Sequences of the first piece of every block sent, by image.
    std::vector<std::uint32_t> blockStarts(int type) const
    {
        std::lock_guard lock(mutex_);
        return blockStarts_.contains(type) ? blockStarts_.at(type) : std::vector<std::uint32_t>{};
    }
    QByteArray image(int type) const
    {
        std::lock_guard lock(mutex_);
        return images_.contains(type) ? images_.at(type) : QByteArray();
    }
    std::size_t listed(int listType) const
    {
        std::lock_guard lock(mutex_);
        return crcLists.contains(listType) ? crcLists.at(listType).size() : 0;
    }
    int piecesTaken() const
    {
        std::lock_guard lock(mutex_);
        return pieces_;
    }

    std::shared_ptr<platform::VirtualClock> clock;
    // Set before the run starts.
    int switchStatus = 0x20;
    int messageStatus = 0x20;
    Hold holdAt = Hold::Nothing;
    bool noise = false;                          // garbage before every reply
    bool completeWithoutAnswer = false;          // the last CP block is answered only by the completion
    std::map<std::pair<int, int>, int> refusals; // (image type, block): how often it is refused

    // Read after the run.
    std::uint32_t information[4] = {};
    std::map<int, std::vector<std::uint16_t>> crcLists;
    std::map<int, std::vector<std::int64_t>> listTimesMs;

private:
    sim::Replies reply(Hold here, sim::Replies replies) const
    {
        if (here != Hold::Nothing && holdAt == here) return {};
        if (!noise) return replies;
        // Nothing of this says anything to the transfer.
        sim::Replies out{QByteArray("\x07\x03", 2), report::report7Set(3, 9, sim::bytesOf({0x20, 4})),
                         report::report7Set(2, 3, sim::bytesOf({0x21, 1})), sim::patternBytes(32, 9)};
        out.insert(out.end(), replies.begin(), replies.end());
        return out;
    }

    sim::Replies takePiece(int type, const sim::SimRequest& request)
    {
        std::lock_guard lock(mutex_);
        const std::uint32_t sequence = report::readBe32(request.bytes, 3).value_or(0);
        const int length = report::readBe16(request.bytes, 7).value_or(0);
        QByteArray& pending = pending_[type];
        if (pending.isEmpty()) blockStarts_[type].push_back(sequence);
        pending += request.bytes.mid(9, length);
        ++pieces_;
        const std::uint32_t size = type == kApType ? information[0] : information[2];
        const std::uint32_t blocks = type == kApType ? information[1] : information[3];
        int& block = nextBlock_[type];
        if (pending.size() < std::min<qsizetype>(4096, size - block * 4096)) return {};
        int& refused = refusals[{type, block}];
        if (refused > 0) {
            --refused;
            pending.clear();
            return reply(Hold::Nothing, {upgradeReply(3, {0x21, 1})});
        }
        images_[type] += std::exchange(pending, {});
        ++block;
        const bool last = type == kCpType && block == static_cast<int>(blocks);
        if (!last) return reply(Hold::ApBlock, {upgradeReply(3, {0x20, 1})});
        sim::Replies replies;
        if (!completeWithoutAnswer) replies.push_back(upgradeReply(3, {0x20, 1}));
        replies.push_back(upgradeReply(3, {0x20, 2}));
        return reply(Hold::Complete, replies);
    }

    mutable std::mutex mutex_;
    std::map<int, QByteArray> pending_;
    std::map<int, int> nextBlock_;
    std::map<int, QByteArray> images_;
    std::map<int, std::vector<std::uint32_t>> blockStarts_;
    int pieces_ = 0;
};

} // namespace firmwaretest
