/*
 * Streams USB cameras through Qt Multimedia: the backend finds a camera by its USB identity, the
 * device keeps the format and rate asked of it, and the session turns them into a running QCamera.
 * Settings are plain values under a mutex; startRunning() copies what it needs and hands the start
 * to one capture thread shared by the process. From there pictures and the streaming state go out
 * through the preview source, which lives on the main thread. A start does nothing until an input
 * has been added. mutex_ must not be held while waiting for the capture thread, since the work
 * there takes it too.
 */
#include "platform/capture/QtCaptureBackend.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"
#include "platform/sysfs/SysfsAttributes.h"
#include "platform/sysfs/UsbLocation.h"
#include "platform/uvc/UsbRawAccess.h"

#include <QCamera>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QThread>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Runs `work` on the main thread and waits for it (inline when already there).
void onMainThread(const std::function<void()>& work)
{
    DispatchQueue::main().sync(work);
}

// The thread the capture sessions' Qt objects live on: starting a camera (its node's open, format,
// buffers and stream-on, with the camera's own probe and commit) takes as long as the camera takes,
// and the window's thread must not wait for it. Kept for the rest of the process, like Qt's own
// camera objects; it ends with the application object.
struct CaptureThread {
    QThread thread;
    QObject* context = nullptr;
    std::function<void()> startHook;
    std::mutex hookMutex;
};

CaptureThread& captureThread()
{
    static CaptureThread* const capture = [] {
        auto* made = new CaptureThread;
        made->thread.setObjectName(QStringLiteral("capture"));
        made->context = new QObject;
        made->context->moveToThread(&made->thread);
        made->thread.start();
        // The post routine runs as the application object goes away and ends the event loop. The
        // wait is capped at 2000 ms, so a camera stuck in its start holds up this step for two
        // seconds at most.
        if (QCoreApplication::instance() != nullptr) {
            qAddPostRoutine([] {
                captureThread().thread.quit();
                captureThread().thread.wait(2000);
            });
        }
        return made;
    }();
    return *capture;
}

// Runs `work` on the capture thread and waits for it (inline when already there).
void onCaptureThread(const std::function<void()>& work)
{
    CaptureThread& capture = captureThread();
    // A blocking queued call to one's own thread would wait for itself, and one to a thread whose
    // event loop has ended would not return; in both cases the work runs right here. The second
    // arises when a session is destroyed after the post routine. Callers must not hold a lock that
    // `work` takes.
    if (QThread::currentThread() == &capture.thread || !capture.thread.isRunning()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(capture.context, work, Qt::BlockingQueuedConnection);
}

double rateOf(CaptureTime duration)
{
    // The inverse of a frame duration: value 1 with timescale 30 gives 30, value 1001 with
    // timescale 30000 gives about 29.97. An unset, zero or negative duration gives 0, which
    // streamFormat() reads as no rate asked for.
    return duration.isValid() && duration.value > 0 ? static_cast<double>(duration.timescale) / duration.value : 0.0;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// ---- QtCaptureDevice -----------------------------------------------------------------------------

QtCaptureDevice::QtCaptureDevice(QCameraDevice camera, QString videoNode, QString uniqueID)
    : camera_(std::move(camera)), videoNode_(std::move(videoNode)), uniqueID_(std::move(uniqueID))
{
}

QString QtCaptureDevice::localizedName() const
{
    return camera_.description();
}

// formatsOf() lists formats through this mapping and streamFormat() compares through it again, so
// a subtype handed out by formats() can be matched to its Qt format later. The two uses must stay
// in step.
std::uint32_t QtCaptureDevice::subtypeOf(int qtPixelFormat)
{
    switch (static_cast<QVideoFrameFormat::PixelFormat>(qtPixelFormat)) {
        case QVideoFrameFormat::Format_Jpeg:
            return capturesubtype::kJpeg;
        case QVideoFrameFormat::Format_NV12:
            return capturesubtype::k420v;
        case QVideoFrameFormat::Format_YUYV:
            return capturesubtype::kYuvs;
        case QVideoFrameFormat::Format_UYVY:
            return capturesubtype::k2vuy;
        default:
            // Any other layout keeps Qt's own number, which ranks it below the two named ones.
            return static_cast<std::uint32_t>(qtPixelFormat);
    }
}

std::vector<CaptureFormat> QtCaptureDevice::formatsOf(const QList<QCameraFormat>& qtFormats)
{
    std::vector<CaptureFormat> formats;
    for (const QCameraFormat& qtFormat : qtFormats) {
        const QSize size = qtFormat.resolution();
        const std::uint32_t subtype = subtypeOf(qtFormat.pixelFormat());
        const CaptureFrameRateRange range{qtFormat.minFrameRate(), qtFormat.maxFrameRate()};
        // Entries of the same size and subtype merge into one. For example, 1280 × 720 JPEG at 30,
        // the same at 60 and 1280 × 720 YUYV at 10 give two entries, the first with two ranges. A
        // range already present is not added twice, and entries keep the order of Qt's list.
        auto same = std::find_if(formats.begin(), formats.end(), [&](const CaptureFormat& format) {
            return format.width == size.width() && format.height == size.height() && format.mediaSubtype == subtype;
        });
        if (same == formats.end()) {
            formats.push_back({size.width(), size.height(), subtype, {range}});
        } else if (std::find(same->frameRateRanges.begin(), same->frameRateRanges.end(), range) ==
                   same->frameRateRanges.end()) {
            same->frameRateRanges.push_back(range);
        }
    }
    return formats;
}

std::vector<CaptureFormat> QtCaptureDevice::formats() const
{
    return formatsOf(camera_.videoFormats());
}

bool QtCaptureDevice::supportsPreset(CapturePreset preset) const
{
    const QList<QCameraFormat> qtFormats = camera_.videoFormats();
    const auto hasSize = [&](QSize size) {
        return std::any_of(qtFormats.begin(), qtFormats.end(),
                           [&](const QCameraFormat& format) { return format.resolution() == size; });
    };
    switch (preset) {
        case CapturePreset::High:
        case CapturePreset::Low:
            return !qtFormats.isEmpty();
        case CapturePreset::Preset1280x720:
            return hasSize({1280, 720});
        case CapturePreset::Preset1920x1080:
            return hasSize({1920, 1080});
    }
    return false;
}

bool QtCaptureDevice::lockForConfiguration(std::optional<CaptureSystemError>* error)
{
    (void)error;
    return true;
}

void QtCaptureDevice::unlockForConfiguration() {}

std::optional<CaptureFormat> QtCaptureDevice::activeFormat() const
{
    std::lock_guard lock(mutex_);
    return activeFormat_;
}

// Stores the choice without checking it against the camera's formats or touching a running stream.
// The next startRunning() reads it through streamFormat(), which falls back to the preset if no Qt
// format matches.
void QtCaptureDevice::setActiveFormat(const CaptureFormat& format)
{
    std::lock_guard lock(mutex_);
    activeFormat_ = format;
}

CaptureTime QtCaptureDevice::activeMinFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return minFrameDuration_;
}

CaptureTime QtCaptureDevice::activeMaxFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return maxFrameDuration_;
}

void QtCaptureDevice::setActiveMinFrameDuration(CaptureTime duration)
{
    std::lock_guard lock(mutex_);
    minFrameDuration_ = duration;
}

void QtCaptureDevice::setActiveMaxFrameDuration(CaptureTime duration)
{
    std::lock_guard lock(mutex_);
    maxFrameDuration_ = duration;
}

QCameraFormat QtCaptureDevice::streamFormat(CapturePreset preset) const
{
    const QList<QCameraFormat> qtFormats = camera_.videoFormats();
    std::optional<CaptureFormat> chosen;
    double wantedRate = 0;
    {
        std::lock_guard lock(mutex_);
        chosen = activeFormat_;
        wantedRate = rateOf(minFrameDuration_);
    }
    // Better: motion JPEG (cheap on USB bandwidth), then the higher rate.
    const auto better = [](const QCameraFormat& a, const QCameraFormat& b) {
        const bool aJpeg = a.pixelFormat() == QVideoFrameFormat::Format_Jpeg;
        const bool bJpeg = b.pixelFormat() == QVideoFrameFormat::Format_Jpeg;
        // JPEG at 30 beats YUYV at 60; between two JPEG formats, or two that are not, the higher
        // top rate wins. On a tie the earlier one in Qt's list stays.
        if (aJpeg != bJpeg) {
            return aJpeg;
        }
        return a.maxFrameRate() > b.maxFrameRate();
    };
    QCameraFormat best;
    const auto consider = [&](const QCameraFormat& candidate) {
        if (best.isNull() || better(candidate, best)) {
            best = candidate;
        }
    };
    if (chosen) {
        for (const QCameraFormat& format : qtFormats) {
            // The 0.01 allows for rounding: 30000/1001 is 29.97003, which a range listed as 29.97
            // would otherwise just miss. With 30 wanted and ranges up to 15, 30 and 60, the first
            // is dropped and 30 is preferred to 60. When nothing qualifies, the preset decides as
            // if no format had been chosen.
            if (format.resolution() == QSize(chosen->width, chosen->height) &&
                subtypeOf(format.pixelFormat()) == chosen->mediaSubtype &&
                (wantedRate <= 0 || format.maxFrameRate() + 0.01 >= wantedRate)) {
                // The slowest range that still reaches the wanted rate.
                if (best.isNull() || format.maxFrameRate() < best.maxFrameRate()) {
                    best = format;
                }
            }
        }
        if (!best.isNull()) {
            return best;
        }
    }
    QSize wanted;
    if (preset == CapturePreset::Preset1920x1080) {
        wanted = {1920, 1080};
    } else if (preset == CapturePreset::Preset1280x720) {
        wanted = {1280, 720};
    } else if (!qtFormats.isEmpty()) {
        const auto area = [](const QCameraFormat& format) {
            return format.resolution().width() * format.resolution().height();
        };
        // Sizes compare by pixel count: High prefers 1920 × 1080 (2073600) to 1280 × 720 (921600),
        // Low the reverse. The list is not empty in this branch, so the iterator can be
        // dereferenced.
        const auto extreme = preset == CapturePreset::High
                                 ? std::max_element(qtFormats.begin(), qtFormats.end(),
                                                    [&](const auto& a, const auto& b) { return area(a) < area(b); })
                                 : std::min_element(qtFormats.begin(), qtFormats.end(),
                                                    [&](const auto& a, const auto& b) { return area(a) < area(b); });
        wanted = extreme->resolution();
    }
    for (const QCameraFormat& format : qtFormats) {
        if (format.resolution() == wanted) {
            consider(format);
        }
    }
    // Null when no format has the wanted size; startRunning() then sets none and leaves the choice
    // to Qt.
    return best;
}

// ---- QtCaptureSession ----------------------------------------------------------------------------

QtCaptureSession::QtCaptureSession()
{
    // The views hear of new pictures on the main thread; the session, its camera and the frames'
    // conversion stay on the capture thread.
    onMainThread([this] { previewSource_ = new CapturePreviewSource; });
    onCaptureThread([this] {
        session_ = new QMediaCaptureSession;
        sink_ = new QVideoSink;
        session_->setVideoSink(sink_);
        QObject::connect(sink_, &QVideoSink::videoFrameChanged, sink_,
                         [this](const QVideoFrame& frame) { previewSource_->publishFrame(frame.toImage()); });
    });
}

QtCaptureSession::~QtCaptureSession()
{
    // The camera goes first, then the session and the sink, and with the sink its frame handler.
    // Only then may the preview source go, because that handler writes to it; deleteLater() leaves
    // the deletion to the main thread, where it lives.
    onCaptureThread([this] {
        releaseCamera();
        delete session_;
        delete sink_;
    });
    previewSource_->deleteLater();
}

void QtCaptureSession::setStartHookForTesting(std::function<void()> hook)
{
    CaptureThread& capture = captureThread();
    std::lock_guard lock(capture.hookMutex);
    capture.startHook = std::move(hook);
}

bool QtCaptureSession::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void QtCaptureSession::startRunning()
{
    std::shared_ptr<QtCaptureDevice> input;
    CapturePreset preset;
    {
        // Input and preset are copied and the lock is dropped before going to the capture thread:
        // the work there locks mutex_ again, and this thread would otherwise wait for it while
        // holding the lock. The shared pointer keeps the device alive even if removeInput() is
        // called meanwhile.
        std::lock_guard lock(mutex_);
        if (running_ || !input_) {
            return;
        }
        input = input_;
        preset = preset_;
    }
    onCaptureThread([&] {
        {
            CaptureThread& capture = captureThread();
            std::function<void()> hook;
            {
                std::lock_guard lock(capture.hookMutex);
                // Called from a copy, outside hookMutex, so that a hook that blocks for long does
                // not block setStartHookForTesting() as well.
                hook = capture.startHook;
            }
            if (hook) {
                hook();
            }
        }
        camera_ = new QCamera(input->cameraDevice());
        const QCameraFormat format = input->streamFormat(preset);
        if (!format.isNull()) {
            camera_->setCameraFormat(format);
        }
        QObject::connect(camera_, &QCamera::errorOccurred, session_,
                         [this](QCamera::Error, const QString& text) { cameraFailed(text); });
        session_->setCamera(camera_);
        camera_->start();
        const bool started = camera_->isActive() && camera_->error() == QCamera::NoError;
        if (!started) {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("camera %1 (%2) did not start: %3")
                             .arg(input->uniqueID(), input->videoNode(), camera_->errorString()));
            releaseCamera();
        }
        {
            // Updated before the streaming state is published, so that a listener asking
            // isRunning() gets the new answer.
            std::lock_guard lock(mutex_);
            running_ = started;
        }
        if (started) {
            previewSource_->publishStreaming(true);
        }
    });
}

void QtCaptureSession::stopRunning()
{
    // The capture thread does one piece of work at a time, so a stop called during a slow start
    // waits for it and then undoes it. The end of streaming is published only if running_ was
    // true, so a repeated stop stays silent.
    onCaptureThread([this] {
        releaseCamera();
        bool wasRunning = false;
        {
            std::lock_guard lock(mutex_);
            wasRunning = std::exchange(running_, false);
        }
        if (wasRunning) {
            previewSource_->publishStreaming(false);
        }
    });
}

void QtCaptureSession::releaseCamera()
{
    if (camera_ == nullptr) {
        return;
    }
    // Deleting the camera (not only stopping it) makes Qt tear down its pipeline, which closes the
    // node; a flasher may then take the interface from the kernel driver.
    camera_->stop();
    session_->setCamera(nullptr);
    delete camera_;
    camera_ = nullptr;
}

void QtCaptureSession::cameraFailed(const QString& reason)
{
    PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("camera stream ended: %1").arg(reason));
    releaseCamera();
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    previewSource_->publishStreaming(false);
}

std::vector<CaptureDeviceRef> QtCaptureSession::inputDevices() const
{
    std::lock_guard lock(mutex_);
    if (!input_) {
        return {};
    }
    return {input_};
}

void QtCaptureSession::removeInput(const CaptureDeviceRef& device)
{
    std::lock_guard lock(mutex_);
    if (input_ == device) {
        input_.reset();
    }
}

bool QtCaptureSession::addInputWithDevice(const CaptureDeviceRef& device, std::optional<CaptureSystemError>* error)
{
    // Null for a null reference or a device of another backend. That refusal, like the one for a
    // second camera below, leaves `error` untouched; only a failed open fills it.
    auto camera = std::dynamic_pointer_cast<QtCaptureDevice>(device);
    if (!camera) {
        return false;
    }
    // Open the node once, as the stream will, so that a missing permission is told here with the
    // rule that grants it rather than as a silent black preview.
    const QByteArray node = QFile::encodeName(camera->videoNode());
    const int fd = ::open(node.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, because later calls may overwrite errno before the code is compared and
        // reported.
        const int code = errno;
        QString description = errnoText(code);
        if (code == EACCES || code == EPERM) {
            description = uvcPermissionHint(camera->videoNode());
        }
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("cannot open %1: %2").arg(camera->videoNode(), description));
        if (error != nullptr) {
            *error = CaptureSystemError{QStringLiteral("posix"), code, description};
        }
        return false;
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    if (input_) {
        return false; // one camera per session
    }
    input_ = std::move(camera);
    return true;
}

CapturePreset QtCaptureSession::preset() const
{
    std::lock_guard lock(mutex_);
    return preset_;
}

void QtCaptureSession::setPreset(CapturePreset preset)
{
    std::lock_guard lock(mutex_);
    preset_ = preset;
}

// ---- QtCaptureBackend ----------------------------------------------------------------------------

QtCaptureBackend::QtCaptureBackend(QString sysfsRoot) : sysfsRoot_(std::move(sysfsRoot)) {}

QString QtCaptureBackend::uniqueIDForVideoNode(const QString& videoNode, const QString& sysfsRoot)
{
    // Links are resolved first, because sysfs knows only the kernel's name: a link to /dev/video2
    // becomes "video2" and is looked up under class/video4linux/video2/device. A path that does
    // not exist has no canonical form and is used as given.
    QString node = QFileInfo(videoNode).canonicalFilePath();
    if (node.isEmpty()) {
        node = videoNode;
    }
    const QString name = QFileInfo(node).fileName();
    if (!name.startsWith(QStringLiteral("video"))) {
        return {};
    }
    const QString usbDevice =
        sysfs::usbDeviceFolderFor(sysfsRoot + QStringLiteral("/class/video4linux/") + name + QStringLiteral("/device"));
    if (usbDevice.isEmpty()) {
        return {};
    }
    const auto location = sysfs::locationIdFromUsbName(QFileInfo(usbDevice).fileName());
    const auto vendor = sysfs::readHex(usbDevice, QStringLiteral("idVendor"));
    const auto product = sysfs::readHex(usbDevice, QStringLiteral("idProduct"));
    if (!location || !vendor || !product) {
        return {};
    }
    return captureUniqueID(*location, static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product));
}

CaptureDeviceRef QtCaptureBackend::deviceWithUniqueID(const QString& uniqueID)
{
    CaptureDeviceRef found;
    onMainThread([&] {
        // The first camera with a matching id wins, which matters when one USB device has several
        // video nodes, as they share the id. Each successful lookup makes a new device object, so
        // a format or frame duration set on an earlier one does not carry over.
        for (const QCameraDevice& camera : QMediaDevices::videoInputs()) {
            // Qt names a V4L2 camera by its node path.
            const QString node = QString::fromUtf8(camera.id());
            if (uniqueIDForVideoNode(node, sysfsRoot_) == uniqueID) {
                found = std::make_shared<QtCaptureDevice>(camera, node, uniqueID);
                return;
            }
        }
    });
    return found;
}

std::shared_ptr<CaptureSession> QtCaptureBackend::createSession()
{
    return std::make_shared<QtCaptureSession>();
}

} // namespace platform
