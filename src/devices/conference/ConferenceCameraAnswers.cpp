#include "devices/conference/ConferenceCameraAnswers.h"

#include "devices/conference/EcpFrame.h"
#include "foundation/log/VXLogger.h"

#include <bit>

namespace firmware {

namespace ecp = conference::ecp;

void ConferenceCameraAnswers::feed(QByteArrayView bytes)
{
    for (const auto& frame : assembler_.feed(bytes)) {
        const std::optional<std::uint8_t> command = ecp::commandOf(frame.payload);
        if (frame.type != ecp::kFileFrameType || !command || *command >= kCommands) continue;
        VX_LOG_DEBUG("serial file transfer: the camera says %u", *command);
        std::lock_guard lock(mutex_);
        heard_ = static_cast<std::uint16_t>(heard_ | (1u << *command));
        ++framesHeard_;
    }
}

void ConferenceCameraAnswers::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
}

bool ConferenceCameraAnswers::has(std::uint8_t command) const
{
    std::lock_guard lock(mutex_);
    return command < kCommands && (heard_ & (1u << command)) != 0;
}

bool ConferenceCameraAnswers::closed() const
{
    std::lock_guard lock(mutex_);
    return closed_;
}

void ConferenceCameraAnswers::clear()
{
    std::lock_guard lock(mutex_);
    heard_ = 0;
}

std::size_t ConferenceCameraAnswers::held() const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::popcount(heard_));
}

std::uint64_t ConferenceCameraAnswers::framesHeard() const
{
    std::lock_guard lock(mutex_);
    return framesHeard_;
}

} // namespace firmware
