#pragma once

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace capturetest {

inline constexpr char kCameraA[] = "0x1100000328f0015";
inline constexpr char kCameraB[] = "0x1200000328f0016";

inline platform::CaptureFormat format(int width, int height, std::uint32_t subtype,
                                      std::vector<platform::CaptureFrameRateRange> ranges = {{5, 30}})
{
    return {width, height, subtype, std::move(ranges)};
}

// A webcam's usual formats: full HD, HD and VGA as motion JPEG and 4:2:0.
inline std::vector<platform::CaptureFormat> webcamFormats()
{
    using namespace platform::capturesubtype;
    return {format(1920, 1080, k420v, {{5, 5}}), format(1920, 1080, kJpeg, {{5, 30}}), format(1280, 720, kJpeg),
            format(640, 480, kYuvs)};
}

// What a completion was called with.
struct Outcome {
    int calls = 0;
    bool success = false;
    std::optional<VXCaptureError> error;
    bool onMainThread = false;

    VXDeviceAVCaptureManager::Completion recorder()
    {
        return [this](bool ok, const std::optional<VXCaptureError>& reported) {
            ++calls;
            success = ok;
            error = reported;
            onMainThread = platform::DispatchQueue::main().isCurrent();
        };
    }
};

inline VXDeviceAVCaptureManager::Completion ignoreOutcome()
{
    return [](bool, const std::optional<VXCaptureError>&) {};
}

// The capture manager on the simulated backend and a virtual clock, installed as the one the class
// operations reach.
struct CaptureFixture : ::testing::Test {
    CaptureFixture() { VXDeviceAVCaptureManager::setShared(manager); }
    ~CaptureFixture() override { VXDeviceAVCaptureManager::setShared(nullptr); }

    platform::SimCaptureDeviceRef plug(const QString& uniqueID,
                                       std::vector<platform::CaptureFormat> formats = webcamFormats(),
                                       int hiddenLookups = 0)
    {
        platform::SimCameraProfile profile;
        profile.uniqueID = uniqueID;
        profile.formats = std::move(formats);
        profile.hiddenLookups = hiddenLookups;
        return backend->plug(profile);
    }

    // Lets the serial queue finish what is queued and the main thread deliver what it handed on.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            manager->serialQueue()->sync([] {});
            testsupport::processPendingEvents();
        }
    }
    void advanceMs(std::int64_t deltaMs)
    {
        clock->advanceMs(deltaMs);
        settle();
    }
    // Moves time on by `count` retry pauses, one at a time, so that each retry that comes due can
    // schedule the next.
    void advanceRetries(int count)
    {
        for (int i = 0; i < count; ++i) {
            advanceMs(VXDeviceAVCaptureManager::kOpenRetryDelayMs);
        }
    }
    std::shared_ptr<platform::SimCaptureSession> session() const
    {
        return std::static_pointer_cast<platform::SimCaptureSession>(manager->captureSession());
    }
    platform::CaptureDeviceRef input() const { return manager->getVXCaptureDevice(); }

    std::shared_ptr<platform::SimCaptureBackend> backend = platform::SimCaptureBackend::create();
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<VXDeviceAVCaptureManager> manager = VXDeviceAVCaptureManager::create(backend, clock);
};

} // namespace capturetest
