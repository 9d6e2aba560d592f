#pragma once

#include <memory>

namespace platform {
class DispatchQueue;
}

namespace devices {

// The serial queue "hid_queue": the one place where device work that waits runs, in order and
// never on the main thread: the pages' read bursts with their pauses, settings the pages send,
// the input-mute watch's sync of the control buttons, the camera chip's register retries.
// One instance serves the whole process, so two of these never overlap on one device.
//
// Components take the queue they use through their constructor; this is where the process's
// instance comes from.
//
// Threads: any.
inline constexpr char kHidQueueLabel[] = "hid_queue";
std::shared_ptr<platform::DispatchQueue> hidQueue();

} // namespace devices
