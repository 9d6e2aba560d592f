#include "devices/conference/EcpFrameAssembler.h"

#include "devices/conference/EcpFrame.h"
#include "devices/report/ByteOrder.h"

namespace conference::ecp {

namespace {

const QByteArrayView kHead("\xAA\xBB", 2);
const QByteArrayView kTail("\xCC\xDD", 2);
constexpr int kLengthOffset = 2;
constexpr int kFlagsOffset = 4;

// Whether a whole frame starts at `at`.
bool wholeFrameAt(const QByteArray& buffer, qsizetype at)
{
    const int length = report::readBe16(buffer, static_cast<int>(at + kLengthOffset)).value_or(0);
    return length >= kFrameOverhead && buffer.size() - at >= length &&
           QByteArrayView(buffer).sliced(at + length - kTail.size(), kTail.size()) == kTail;
}

} // namespace

std::vector<EcpFrameAssembler::Frame> EcpFrameAssembler::feed(QByteArrayView bytes)
{
    buffer_.append(bytes);
    std::vector<Frame> frames;
    for (;;) {
        const qsizetype head = buffer_.indexOf(kHead);
        if (head < 0) {
            // Keep a last 0xAA: it may be the first half of the next head.
            const bool halfHead = !buffer_.isEmpty() && static_cast<std::uint8_t>(buffer_.back()) == 0xAA;
            buffer_ = halfHead ? QByteArray("\xAA", 1) : QByteArray();
            break;
        }
        buffer_.remove(0, head);
        if (buffer_.size() < kFlagsOffset + 1) break;
        const int length = report::readBe16(buffer_, kLengthOffset).value_or(0);
        if (length < kFrameOverhead) {
            buffer_.remove(0, 1); // not a frame's head
            continue;
        }
        if (buffer_.size() < length) {
            // A noise head may claim a long frame: a whole frame behind it wins.
            qsizetype next = buffer_.indexOf(kHead, 1);
            while (next > 0 && !wholeFrameAt(buffer_, next)) next = buffer_.indexOf(kHead, next + 1);
            if (next < 0) break;
            buffer_.remove(0, next);
            continue;
        }
        if (!wholeFrameAt(buffer_, 0)) {
            buffer_.remove(0, 1); // not a frame's head
            continue;
        }
        Frame frame;
        frame.type = static_cast<std::uint8_t>((static_cast<std::uint8_t>(buffer_[kFlagsOffset]) >> 1) & 0x7);
        frame.payload = buffer_.mid(kFlagsOffset + 1, length - kFrameOverhead);
        buffer_.remove(0, length);
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace conference::ecp
