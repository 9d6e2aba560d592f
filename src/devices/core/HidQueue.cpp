#include "devices/core/HidQueue.h"

#include "platform/core/DispatchQueue.h"

namespace devices {

std::shared_ptr<platform::DispatchQueue> hidQueue()
{
    // Shared by name: the status item's mute watch, below this layer, uses the same queue.
    return platform::DispatchQueue::sharedSerial(QString::fromLatin1(kHidQueueLabel));
}

} // namespace devices
