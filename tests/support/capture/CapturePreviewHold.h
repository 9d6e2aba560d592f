#pragma once

// Header only: the test programs that use it link the camera and device layers themselves.
#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "devices/core/services/CapturePreview.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace testsupport {

// The application's camera preview on a simulated capture backend, installed as the flashers' stop
// (CapturePreview) the way the application installs it, with a hold on the capture manager's serial
// queue: hold() queues a task that waits there until release(), as the queue waits behind a camera
// that is still opening, so a stop a flasher queues meanwhile stays pending.
//
//   testsupport::CapturePreviewHold preview;
//   preview.hold();
//   ... start the run; wait for preview.stopsAsked() == 1: nothing may be written yet ...
//   preview.release();
//
// Threads: the test's thread; the counts may be read on any thread.
class CapturePreviewHold {
public:
    explicit CapturePreviewHold(std::shared_ptr<platform::Clock> clock = std::make_shared<platform::VirtualClock>())
        : capture(VXDeviceAVCaptureManager::create(platform::SimCaptureBackend::create(), std::move(clock)))
    {
        VXDeviceAVCaptureManager::setShared(capture);
        CapturePreview::setStop([counts = counts_](std::function<void()> stopped) {
            ++counts->asked;
            VXDeviceAVCaptureManager::stopSessionRuningThen([counts, stopped = std::move(stopped)] {
                ++counts->done;
                if (stopped) stopped();
            });
        });
    }
    ~CapturePreviewHold()
    {
        release();
        CapturePreview::setStop({});
        capture->serialQueue()->sync([] {});
        VXDeviceAVCaptureManager::setShared(nullptr);
    }
    CapturePreviewHold(const CapturePreviewHold&) = delete;
    CapturePreviewHold& operator=(const CapturePreviewHold&) = delete;

    void hold()
    {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->held = true;
        }
        capture->serialQueue()->async([gate = gate_] {
            std::unique_lock lock(gate->mutex);
            gate->changed.wait(lock, [&] { return !gate->held; });
        });
    }
    void release()
    {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->held = false;
        }
        gate_->changed.notify_all();
    }

    // The stops the flashers asked for, and those that have run (the session no longer streams).
    int stopsAsked() const { return counts_->asked.load(); }
    int stopsDone() const { return counts_->done.load(); }

    const std::shared_ptr<VXDeviceAVCaptureManager> capture;

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
    };
    struct Counts {
        std::atomic_int asked{0};
        std::atomic_int done{0};
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

} // namespace testsupport
