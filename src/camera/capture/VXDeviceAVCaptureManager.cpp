/*
 * Runs one capture session for the whole application: it opens a camera by unique id, changes its
 * format, and starts, stops or restarts the stream. The class operations fetch the shared manager
 * and pass the call to its instance form, which queues the work on one serial queue so that steps
 * on the session do not overlap. An open carries a request id that a stop, a restart or a newer
 * open outdates, and it compares that id again between its steps. Results travel back to the main
 * thread, except the callback of a stop, which runs on the serial queue.
 */
#include "camera/capture/VXDeviceAVCaptureManager.h"

#include "platform/sysfs/UsbLocation.h"

#include "foundation/log/VXLogger.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <cmath>

namespace {

// Where a camera's unique id ("0x%llx%04x%04x" of its location id, vendor and product id) says it
// is, as a person reads it: "USB 1-2, 328f:0049".
QString readableUniqueID(const QString& uniqueID)
{
    static constexpr int kIdDigits = 8; // vendor and product id, four hexadecimal digits each
    // At least one location digit must remain besides the prefix and the eight id digits, so a
    // text of 10 characters or fewer is refused.
    if (!uniqueID.startsWith(QLatin1String("0x")) || uniqueID.size() <= 2 + kIdDigits) {
        return QStringLiteral("not a USB unique ID");
    }
    bool ok = false;
    // For "0x14200000328f0049" the location is 14200000 and the ids read 328f:0049. A location
    // that does not parse or needs more than 32 bits is shown as an unknown port, since the cast
    // below would otherwise cut it down to a different one.
    const quint64 location = uniqueID.mid(2, uniqueID.size() - 2 - kIdDigits).toULongLong(&ok, 16);
    const QString ids = uniqueID.right(kIdDigits);
    const QString port = ok && location <= 0xFFFFFFFFu
                             ? platform::sysfs::usbNameFromLocationId(static_cast<std::uint32_t>(location))
                             : QString();
    return QStringLiteral("USB %1, %2:%3")
        .arg(port.isEmpty() ? QStringLiteral("port unknown") : port, ids.left(4), ids.right(4));
}

QString formatText(const platform::CaptureFormat& format)
{
    return QStringLiteral("%1x%2 codec:'%3'")
        .arg(format.width)
        .arg(format.height)
        .arg(platform::captureSubtypeText(format.mediaSubtype));
}

} // namespace

// The members are initialised in the order of their declaration, so backend_ is already set when
// createSession() is called on it. The backend must not be null; the parameter itself has been
// moved from by then.
VXDeviceAVCaptureManager::VXDeviceAVCaptureManager(std::shared_ptr<platform::CaptureBackend> backend,
                                                   std::shared_ptr<platform::Clock> clock)
    : backend_(std::move(backend)),
      clock_(std::move(clock)),
      serialQueue_(platform::DispatchQueue::createSerial(QString::fromLatin1(kSerialQueueLabel))),
      session_(backend_->createSession())
{
    // The session asks for full HD until a camera says what it offers.
    session_->setPreset(platform::CapturePreset::Preset1920x1080);
}

VXDeviceAVCaptureManager::~VXDeviceAVCaptureManager()
{
    // Queued tasks hold the manager weakly but lock it while they run, so a task can end up owning
    // the last reference and destroy the manager from inside the queue.
    if (serialQueue_->isCurrent()) {
        // The last reference went on the serial queue itself (a test replaced the manager while a
        // task ran). The queue cannot join its own thread, so the main thread lets it go, and the
        // session with it, once this task has returned.
        platform::DispatchQueue::main().async([queue = std::move(serialQueue_), session = std::move(session_)]() {});
    }
}

std::shared_ptr<VXDeviceAVCaptureManager> VXDeviceAVCaptureManager::create(
    std::shared_ptr<platform::CaptureBackend> backend, std::shared_ptr<platform::Clock> clock)
{
    // The constructor is private, which std::make_shared could not reach. The object has to be
    // owned by a shared_ptr, because the queued work gets at the manager through weak_from_this().
    return std::shared_ptr<VXDeviceAVCaptureManager>(
        new VXDeviceAVCaptureManager(std::move(backend), std::move(clock)));
}

std::shared_ptr<VXDeviceAVCaptureManager> VXDeviceAVCaptureManager::manager()
{
    return platform::AppContext::current().get<VXDeviceAVCaptureManager>(
        [] { return create(platform::CaptureBackend::shared(), platform::Clock::shared()); });
}

void VXDeviceAVCaptureManager::setShared(std::shared_ptr<VXDeviceAVCaptureManager> manager)
{
    platform::AppContext::current().set<VXDeviceAVCaptureManager>(std::move(manager));
}

// ---- class operations ----------------------------------------------------------------------------

std::shared_ptr<platform::CaptureSession> VXDeviceAVCaptureManager::session()
{
    return manager()->captureSession();
}

void VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(const QString& uniqueID, Completion completion)
{
    manager()->openCamera(uniqueID, std::move(completion));
}

void VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(const QString& uniqueID, Succeed succeed)
{
    Completion completion;
    // An empty `succeed` leaves the completion empty too, and finishOpenCompletion() then posts
    // nothing. A failed open is not reported to a caller of this form.
    if (succeed) {
        completion = [succeed = std::move(succeed)](bool success, const std::optional<VXCaptureError>&) {
            if (success) {
                succeed();
            }
        };
    }
    manager()->openCamera(uniqueID, std::move(completion));
}

void VXDeviceAVCaptureManager::changeVideoFrameResolution(std::int32_t width, std::int32_t height, std::int32_t maxRate,
                                                          std::int32_t minRate, Completion completion)
{
    manager()->onSerialQueue([=, completion = std::move(completion)](VXDeviceAVCaptureManager& self) {
        self.changeFormat(width, height, maxRate, minRate, completion);
    });
}

void VXDeviceAVCaptureManager::startSessionRuning()
{
    manager()->start();
}

void VXDeviceAVCaptureManager::stopSessionRuning()
{
    manager()->stop();
}

void VXDeviceAVCaptureManager::stopSessionRuningThen(std::function<void()> stopped)
{
    manager()->stop(std::move(stopped));
}

void VXDeviceAVCaptureManager::restartSessionRuningWithCompletion(RunningCompletion completion)
{
    manager()->restart(std::move(completion));
}

// ---- request ids ---------------------------------------------------------------------------------

std::uint64_t VXDeviceAVCaptureManager::sessionRequestID() const
{
    std::lock_guard lock(requestMutex_);
    return sessionRequestID_;
}

std::uint64_t VXDeviceAVCaptureManager::nextSessionRequestID()
{
    std::lock_guard lock(requestMutex_);
    // The counter starts at 0 and is raised before it is returned, so the first request gets id 1.
    // Raising it is all it takes to make the earlier ids stale.
    return ++sessionRequestID_;
}

bool VXDeviceAVCaptureManager::isCurrentSessionRequestID(std::uint64_t requestID) const
{
    std::lock_guard lock(requestMutex_);
    return requestID == sessionRequestID_;
}

// ---- completions ---------------------------------------------------------------------------------

VXCaptureError VXDeviceAVCaptureManager::captureErrorWithCode(int code)
{
    return VXCaptureError::withCode(code);
}

void VXDeviceAVCaptureManager::finishOpenCompletion(Completion completion, std::uint64_t requestID, bool success,
                                                    std::optional<VXCaptureError> error)
{
    if (!completion) {
        return;
    }
    // Held weakly, so a waiting completion does not keep the manager alive; if the manager is gone
    // when the main thread gets here, the completion is dropped.
    std::weak_ptr<VXDeviceAVCaptureManager> weak = weak_from_this();
    platform::DispatchQueue::main().async(
        [weak, requestID, success, error = std::move(error), completion = std::move(completion)]() {
            // Checked again here: a stop or a newer open may have come in while this was queued.
            const auto self = weak.lock();
            if (self && self->isCurrentSessionRequestID(requestID)) {
                completion(success, error);
            }
        });
}

void VXDeviceAVCaptureManager::finishCompletion(Completion completion, bool success,
                                                std::optional<VXCaptureError> error)
{
    if (!completion) {
        return;
    }
    // Neither the manager nor a request id is consulted, so once posted this result is delivered
    // even if a stop came in meanwhile or the manager has gone.
    platform::DispatchQueue::main().async(
        [success, error = std::move(error), completion = std::move(completion)]() { completion(success, error); });
}

// ---- the serial queue's work ---------------------------------------------------------------------

void VXDeviceAVCaptureManager::onSerialQueue(std::function<void(VXDeviceAVCaptureManager&)> work)
{
    // A weak reference keeps queued work from prolonging the manager's life. Work that comes up
    // after the manager has gone is skipped, and its completion is then never called; while work
    // does run, the locked reference keeps the manager in place.
    std::weak_ptr<VXDeviceAVCaptureManager> weak = weak_from_this();
    serialQueue_->async([weak, work = std::move(work)]() {
        if (const auto self = weak.lock()) {
            work(*self);
        }
    });
}

void VXDeviceAVCaptureManager::openCamera(const QString& uniqueID, Completion completion)
{
    // The id is taken on the caller's thread, so older opens are stale even before this one
    // reaches the queue. The retries reuse this same id, and the first try counts as attempt 0.
    const std::uint64_t requestID = nextSessionRequestID();
    openDeviceWithUniqueID(uniqueID, requestID, 0, std::move(completion));
}

void VXDeviceAVCaptureManager::openDeviceWithUniqueID(const QString& uniqueID, std::uint64_t requestID, int attempt,
                                                      Completion completion)
{
    onSerialQueue([uniqueID, requestID, attempt, completion = std::move(completion)](VXDeviceAVCaptureManager& self) {
        self.openTry(uniqueID, requestID, attempt, completion);
    });
}

void VXDeviceAVCaptureManager::openTry(const QString& uniqueID, std::uint64_t requestID, int attempt,
                                       const Completion& completion)
{
    // The id may have gone stale while this try waited on the clock or in the queue.
    if (!isCurrentSessionRequestID(requestID)) {
        return;
    }
    const platform::CaptureDeviceRef device = backend_->deviceWithUniqueID(uniqueID);
    if (!device) {
        // Attempts count from 0 to 9: ten lookups with nine pauses of 500 ms between them, so an
        // absent camera is given up after roughly 4.5 s.
        if (attempt >= kOpenTries - 1) {
            // A camera page without a capture device is no fault of the application.
            VX_LOG_INFO(QStringLiteral("%1 device unique ID not found (%2)").arg(uniqueID, readableUniqueID(uniqueID)));
            if (isCurrentSessionRequestID(requestID)) {
                finishOpenCompletion(completion, requestID, false, captureErrorWithCode(VXCaptureErrorDeviceNotFound));
            }
            return;
        }
        // Looked up again later on the serial queue, so stops and restarts queued meanwhile run
        // between the tries.
        std::weak_ptr<VXDeviceAVCaptureManager> weak = weak_from_this();
        // The clock's callback only queues the next try, so the session is still touched on the
        // serial queue alone. A stop during the pause needs no timer to be cancelled: the next try
        // finds its id stale and ends the chain.
        clock_->schedule(kOpenRetryDelayMs, [weak, uniqueID, requestID, attempt, completion]() {
            if (const auto self = weak.lock()) {
                self->openDeviceWithUniqueID(uniqueID, requestID, attempt + 1, completion);
            }
        });
        return;
    }
    // The last check before the current stream is torn down: a request that went stale during the
    // lookup leaves the session and its input as they are.
    if (!isCurrentSessionRequestID(requestID)) {
        return;
    }

    if (session_->isRunning()) {
        session_->stopRunning();
    }
    // The earlier inputs go before the new one is added, so that getVXCaptureDevice(), which takes
    // the front input, finds the camera opened here.
    for (const platform::CaptureDeviceRef& input : session_->inputDevices()) {
        session_->removeInput(input);
    }
    std::optional<platform::CaptureSystemError> systemError;
    // By now the stream is stopped and the earlier inputs are removed, so a failure here leaves
    // the session idle; the previous camera is not put back.
    if (!session_->addInputWithDevice(device, &systemError)) {
        VX_LOG_ERROR(QStringLiteral("%1 add input failed: %2")
                         .arg(uniqueID, systemError ? VXCaptureError::fromSystemError(*systemError).description()
                                                    : QStringLiteral("(null)")));
        // The platform's own error says more than a general code, so code 6 is used only when the
        // platform gave none.
        finishOpenCompletion(completion, requestID, false,
                             systemError ? VXCaptureError::fromSystemError(*systemError)
                                         : captureErrorWithCode(VXCaptureErrorAddInputFailed));
        return;
    }
    // Full HD is preferred, then 1280x720. Low is the fallback and is set without asking the
    // device whether it supports it.
    platform::CapturePreset preset = platform::CapturePreset::Low;
    if (device->supportsPreset(platform::CapturePreset::Preset1920x1080)) {
        preset = platform::CapturePreset::Preset1920x1080;
    } else if (device->supportsPreset(platform::CapturePreset::Preset1280x720)) {
        preset = platform::CapturePreset::Preset1280x720;
    }
    session_->setPreset(preset);

    if (!isCurrentSessionRequestID(requestID)) {
        return; // configured and stopped; a newer request decides what runs
    }
    session_->startRunning();
    // Success is judged by the session's state after the start, not by the call itself; a session
    // that did not come up is reported with code 5.
    if (session_->isRunning()) {
        VX_LOG_INFO(QStringLiteral("%1 capture session started with preset %2")
                        .arg(uniqueID, platform::capturePresetName(preset)));
        logActiveFormatForDevice(*device);
        finishOpenCompletion(completion, requestID, true, std::nullopt);
    } else {
        finishOpenCompletion(completion, requestID, false, captureErrorWithCode(VXCaptureErrorSessionNotRunning));
    }
}

std::optional<platform::CaptureFormat> VXDeviceAVCaptureManager::selectBestFormat(const platform::CaptureDevice& device,
                                                                                  std::int32_t width,
                                                                                  std::int32_t height,
                                                                                  std::int32_t maxRate)
{
    std::optional<platform::CaptureFormat> jpeg;
    std::optional<platform::CaptureFormat> video420;
    std::optional<platform::CaptureFormat> other;
    for (const platform::CaptureFormat& format : device.formats()) {
        if (format.width != width || format.height != height) {
            continue;
        }
        // One range that reaches the rate is enough: with ranges 5-15 and 5-30 and a maxRate of
        // 30, the second one qualifies the format. The comparison has no tolerance, so a range
        // ending at 29.97 does not serve 30, and the lower end of a range is not looked at.
        for (const platform::CaptureFrameRateRange& range : format.frameRateRanges) {
            VX_LOG_DEBUG(QStringLiteral("candidate video format: %1 supports %2-%3 fps")
                             .arg(formatText(format))
                             .arg(range.minFrameRate, 0, 'f', 3)
                             .arg(range.maxFrameRate, 0, 'f', 3));
            if (range.maxFrameRate < maxRate) {
                continue;
            }
            if (format.mediaSubtype == platform::capturesubtype::kJpeg) {
                jpeg = format;
            } else if (format.mediaSubtype == platform::capturesubtype::k420v) {
                video420 = format;
            } else {
                other = format;
            }
        }
    }
    // The order of these checks sets the preference between the kinds, whatever order the device
    // lists its formats in.
    if (jpeg) {
        return jpeg;
    }
    if (video420) {
        return video420;
    }
    return other;
}

platform::CaptureTime VXDeviceAVCaptureManager::frameDurationForRate(std::int32_t maxRate)
{
    // The first number is the value and the second the units per second: 1,000,000 / 60,000,240 s
    // corresponds to 60.00024 fps, and the pair for 30 to 30.00003 fps.
    if (maxRate == 60) {
        return {1'000'000, 60'000'240};
    }
    if (maxRate == 30) {
        return {1'000'000, 30'000'030};
    }
    constexpr std::int32_t kMicrosecondScale = 1'000'000;
    // A rate of 25 gives 40,000 microseconds exactly, while 24 gives 41,666.67, rounded to 41,667.
    // The rate must be at least 1 because it is the divisor; changeFormat() refuses lower ones
    // before it gets here.
    return {static_cast<std::int64_t>(std::llround(kMicrosecondScale / static_cast<double>(maxRate))),
            kMicrosecondScale};
}

void VXDeviceAVCaptureManager::changeFormat(std::int32_t width, std::int32_t height, std::int32_t maxRate,
                                            std::int32_t minRate, const Completion& completion)
{
    // The minimum rate serves only this check; the camera is asked for the maximum.
    if (minRate < 1 || maxRate < 1 || minRate > maxRate) {
        finishCompletion(completion, false, captureErrorWithCode(VXCaptureErrorInvalidFrameRateRange));
        return;
    }
    // The change applies to the camera the session holds at this moment. An open still waiting
    // between its tries has not added its camera yet, so with no earlier input this ends with code
    // 2.
    const platform::CaptureDeviceRef device = getVXCaptureDevice();
    if (!device) {
        finishCompletion(completion, false, captureErrorWithCode(VXCaptureErrorNoActiveDevice));
        return;
    }
    // Remembered so that the failure paths below can resume a stream that was running and leave a
    // stopped one stopped.
    const bool wasRunning = session_->isRunning();
    if (wasRunning) {
        session_->stopRunning();
    }
    std::optional<platform::CaptureSystemError> systemError;
    // A failed lock leaves nothing to unlock, so this path only resumes the stream and reports.
    if (!device->lockForConfiguration(&systemError)) {
        if (wasRunning) {
            session_->startRunning();
        }
        finishCompletion(completion, false,
                         systemError ? VXCaptureError::fromSystemError(*systemError)
                                     : captureErrorWithCode(VXCaptureErrorLockFailed));
        return;
    }
    const std::optional<platform::CaptureFormat> format = selectBestFormat(*device, width, height, maxRate);
    // From here on the device is locked, and each way out has to unlock it; here that happens
    // before the stream resumes in its former format.
    if (!format) {
        device->unlockForConfiguration();
        if (wasRunning) {
            session_->startRunning();
        }
        finishCompletion(completion, false, captureErrorWithCode(VXCaptureErrorFormatNotSupported));
        return;
    }
    device->setActiveFormat(*format);
    // The same duration serves as minimum and maximum, which asks the camera for one steady rate:
    // a request with minRate 15 and maxRate 30 asks for about 30 fps throughout.
    const platform::CaptureTime duration = frameDurationForRate(maxRate);
    device->setActiveMinFrameDuration(duration);
    device->setActiveMaxFrameDuration(duration);
    device->unlockForConfiguration();

    if (!session_->isRunning()) {
        session_->startRunning(); // whether or not it ran before
    }
    // The format stays set on the device even if the stream does not come up; the caller then gets
    // code 5.
    if (session_->isRunning()) {
        logActiveFormatForDevice(*device);
        finishCompletion(completion, true, std::nullopt);
    } else {
        finishCompletion(completion, false, captureErrorWithCode(VXCaptureErrorSessionNotRunning));
    }
}

void VXDeviceAVCaptureManager::start()
{
    onSerialQueue([](VXDeviceAVCaptureManager& self) {
        if (!self.session_->isRunning()) {
            self.session_->startRunning();
        }
    });
}

void VXDeviceAVCaptureManager::stop(std::function<void()> stopped)
{
    // Taken here, on the caller's thread, so that an open queued earlier finds itself stale.
    nextSessionRequestID();
    onSerialQueue([stopped = std::move(stopped)](VXDeviceAVCaptureManager& self) {
        if (self.session_->isRunning()) {
            self.session_->stopRunning();
        }
        // Called directly on the serial queue, so work queued later, such as a start, cannot reach
        // the session until the callback has returned.
        if (stopped) {
            stopped();
        }
    });
}

void VXDeviceAVCaptureManager::restart(RunningCompletion completion)
{
    // As in stop(), pending opens become stale at once; otherwise a later retry could replace the
    // input of the restarted stream.
    nextSessionRequestID();
    onSerialQueue([completion = std::move(completion)](VXDeviceAVCaptureManager& self) {
        if (self.session_->isRunning()) {
            self.session_->stopRunning();
        }
        // A session that still runs after the stop is not started a second time, and the
        // completion then hears true.
        if (!self.session_->isRunning()) {
            self.session_->startRunning();
        }
        const bool running = self.session_->isRunning();
        if (completion) {
            // The state is read on the serial queue and copied, so the completion hears how the
            // restart itself ended, even if a later task has changed the session before the main
            // thread gets to it.
            platform::DispatchQueue::main().async([completion, running]() { completion(running); });
        }
    });
}

platform::CaptureDeviceRef VXDeviceAVCaptureManager::getVXCaptureDevice() const
{
    const std::vector<platform::CaptureDeviceRef> inputs = session_->inputDevices();
    return inputs.empty() ? nullptr : inputs.front();
}

void VXDeviceAVCaptureManager::logActiveFormatForDevice(const platform::CaptureDevice& device) const
{
    const platform::CaptureTime minDuration = device.activeMinFrameDuration();
    const platform::CaptureTime maxDuration = device.activeMaxFrameDuration();
    QString rate = QStringLiteral("not configured");
    // A rate is the inverse of a duration, so the longest duration gives the lowest rate:
    // durations of 1/30 s and 1/15 s read "min 15.00 fps, max 30.00 fps". Both must be above zero,
    // which also keeps the divisions valid; otherwise the text stays "not configured".
    if (minDuration.seconds() > 0 && maxDuration.seconds() > 0) {
        rate = QStringLiteral("min %1 fps, max %2 fps")
                   .arg(1.0 / maxDuration.seconds(), 0, 'f', 2)
                   .arg(1.0 / minDuration.seconds(), 0, 'f', 2);
    }
    const std::optional<platform::CaptureFormat> format = device.activeFormat();
    // Until a format is chosen the camera streams in the session preset's format.
    const QString formatPart =
        format ? formatText(*format) : QStringLiteral("preset %1").arg(platform::capturePresetName(session_->preset()));
    VX_LOG_INFO(QStringLiteral("active video format: %1 frame rate: %2").arg(formatPart, rate));
}
