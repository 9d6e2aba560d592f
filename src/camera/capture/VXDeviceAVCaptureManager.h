#pragma once

#include "camera/capture/VXCaptureError.h"
#include "platform/capture/CaptureBackend.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class Clock;
class DispatchQueue;
} // namespace platform

// The application's one capture session, through which every camera page shows its live preview.
// A page builds its preview view on session(), then asks for its camera by the camera's unique id
// (the device record's uniqueID()); some pages then ask for a fixed size and frame rate, pages
// with a camera switch start and stop the stream, and firmware upgrades stop it so that the camera
// is released while its firmware is written.
//
// Opening a camera can take several lookups (a camera that was just plugged in reaches the capture
// layer later than the device list), so an open may still be pending when the user has left the
// page or chosen another camera. Request ids settle this: each open gets a new id; a stop, a
// restart or a newer open make older ids stale, and an open whose id is stale stops at its next
// step and never calls its completion.
//
// Threads: the class operations may be called from any thread and never block: all work on the
// session runs on the serial queue "VXDeviceAVCaptureManager", retries are re-queued there on the
// platform clock (never slept), and every completion runs on the main thread. The request counter
// is guarded by its own mutex, taken only around the increment and the comparison.
class VXDeviceAVCaptureManager : public std::enable_shared_from_this<VXDeviceAVCaptureManager> {
public:
    // (success, error): error is set exactly when success is false.
    using Completion = std::function<void(bool success, const std::optional<VXCaptureError>& error)>;
    using Succeed = std::function<void()>;
    // Whether the session runs after a restart.
    using RunningCompletion = std::function<void(bool running)>;

    static inline constexpr char kSerialQueueLabel[] = "VXDeviceAVCaptureManager";
    // A camera is looked up this many times (tries 0 to 9) before an open fails...
    static constexpr int kOpenTries = 10;
    // ...with this pause between lookups.
    static constexpr std::int64_t kOpenRetryDelayMs = 500;

    static std::shared_ptr<VXDeviceAVCaptureManager> create(std::shared_ptr<platform::CaptureBackend> backend,
                                                            std::shared_ptr<platform::Clock> clock);
    ~VXDeviceAVCaptureManager();
    VXDeviceAVCaptureManager(const VXDeviceAVCaptureManager&) = delete;
    VXDeviceAVCaptureManager& operator=(const VXDeviceAVCaptureManager&) = delete;

    // ---- class operations: each reaches the one instance ----

    // The instance, created on first use exactly once (on the real capture backend and clock).
    static std::shared_ptr<VXDeviceAVCaptureManager> manager();
    // Installs the instance the class operations use (tests, the development harness).
    static void setShared(std::shared_ptr<VXDeviceAVCaptureManager> manager);

    // The shared session, for preview views.
    static std::shared_ptr<platform::CaptureSession> session();
    // Opens the camera with that unique id into the session and starts it, under a new request id.
    // The completion runs on the main thread, at most once, and only while the request is current.
    static void setSessionByDeviceUniqueID(const QString& uniqueID, Completion completion);
    // The same open; `succeed` runs only when the open succeeded.
    static void setSessionByDeviceUniqueID(const QString& uniqueID, Succeed succeed);
    // Streams the session's camera in the format of that size whose rates reach `maxRate`. No
    // request id: a stop does not cancel it. The completion, if any, runs on the main thread.
    static void changeVideoFrameResolution(std::int32_t width, std::int32_t height, std::int32_t maxRate,
                                           std::int32_t minRate, Completion completion);
    // The device's format of exactly that size with a rate range reaching `maxRate`: motion JPEG
    // first, then '420v', then any other subtype; within a kind the last in the device's order.
    static std::optional<platform::CaptureFormat> selectBestFormat(const platform::CaptureDevice& device,
                                                                   std::int32_t width, std::int32_t height,
                                                                   std::int32_t maxRate);
    // Starts the stream unless it runs; pending opens stay current.
    static void startSessionRuning();
    // Makes every pending open stale at once, then stops the stream.
    static void stopSessionRuning();
    // The same stop; `stopped` runs once the session no longer streams (on the serial queue: it
    // must not block). A firmware write that needs the camera idle waits for it.
    static void stopSessionRuningThen(std::function<void()> stopped);
    // Makes every pending open stale at once, then stops and starts the stream and tells whether
    // it runs now.
    static void restartSessionRuningWithCompletion(RunningCompletion completion);

    // ---- the instance ----

    std::shared_ptr<platform::CaptureSession> captureSession() const { return session_; }
    std::shared_ptr<platform::DispatchQueue> serialQueue() const { return serialQueue_; }
    std::uint64_t sessionRequestID() const;

    std::uint64_t nextSessionRequestID();
    bool isCurrentSessionRequestID(std::uint64_t requestID) const;
    // Queues one open try on the serial queue.
    void openDeviceWithUniqueID(const QString& uniqueID, std::uint64_t requestID, int attempt, Completion completion);
    static VXCaptureError captureErrorWithCode(int code);
    // Calls the completion on the main thread if the request is still current by then.
    void finishOpenCompletion(Completion completion, std::uint64_t requestID, bool success,
                              std::optional<VXCaptureError> error);
    static void finishCompletion(Completion completion, bool success, std::optional<VXCaptureError> error);
    // The camera of the session's input, or nullptr.
    platform::CaptureDeviceRef getVXCaptureDevice() const;
    void logActiveFormatForDevice(const platform::CaptureDevice& device) const;

    // The frame duration asked of a camera for a maximum rate: a hair shorter than 1/60 s and
    // 1/30 s for the two common rates, else 1/rate s on a microsecond time scale.
    static platform::CaptureTime frameDurationForRate(std::int32_t maxRate);

private:
    VXDeviceAVCaptureManager(std::shared_ptr<platform::CaptureBackend> backend, std::shared_ptr<platform::Clock> clock);

    // Instance forms of the class operations, run on the serial queue.
    void openTry(const QString& uniqueID, std::uint64_t requestID, int attempt, const Completion& completion);
    void changeFormat(std::int32_t width, std::int32_t height, std::int32_t maxRate, std::int32_t minRate,
                      const Completion& completion);
    void openCamera(const QString& uniqueID, Completion completion);
    void start();
    void stop(std::function<void()> stopped = {});
    void restart(RunningCompletion completion);
    // Runs `work` with the manager on the serial queue, if the manager still exists by then.
    void onSerialQueue(std::function<void(VXDeviceAVCaptureManager&)> work);

    std::shared_ptr<platform::CaptureBackend> backend_;
    std::shared_ptr<platform::Clock> clock_;
    std::shared_ptr<platform::DispatchQueue> serialQueue_;
    std::shared_ptr<platform::CaptureSession> session_;
    mutable std::mutex requestMutex_;
    std::uint64_t sessionRequestID_ = 0;
};
