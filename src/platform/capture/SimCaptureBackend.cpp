/*
 * Simulates cameras and capture sessions in memory. A camera plugged into the backend is found by
 * its id, added to a session and started, after which the session draws its own pictures and
 * publishes them through the preview source. No timer drives this: startRunning() delivers one
 * picture, and further ones come from calls to deliverFrame() or deliverFrames(). Backend, session
 * and device each have a mutex; the first two may lock a device while holding their own, and a
 * device calls neither of them. Streaming changes and pictures are published with the session's
 * mutex released, so listeners can call back into it.
 */
#include "platform/capture/SimCaptureBackend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform {

namespace {

CapturePreviewSource* makePreviewSource()
{
    auto* source = new CapturePreviewSource;
    // The source may be created on any thread, but its events belong on the application's thread,
    // so it is moved there while the creating thread still owns it. Without an application object
    // it stays where it is, and releasePreviewSource() deletes it directly, since deleteLater()
    // relies on an event loop.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        source->moveToThread(app->thread());
    }
    return source;
}

void releasePreviewSource(CapturePreviewSource* source)
{
    if (QCoreApplication::instance() != nullptr) {
        source->deleteLater();
    } else {
        delete source;
    }
}

} // namespace

// ---- SimCaptureDevice ----------------------------------------------------------------------------

SimCaptureDevice::SimCaptureDevice(SimCameraProfile profile)
    : profile_(std::move(profile)), lookupsLeftHidden_(profile_.hiddenLookups)
{
}

QString SimCaptureDevice::uniqueID() const
{
    std::lock_guard lock(mutex_);
    return profile_.uniqueID;
}

QString SimCaptureDevice::localizedName() const
{
    std::lock_guard lock(mutex_);
    return profile_.name;
}

std::vector<CaptureFormat> SimCaptureDevice::formats() const
{
    std::lock_guard lock(mutex_);
    return profile_.formats;
}

bool SimCaptureDevice::supportsPreset(CapturePreset preset) const
{
    std::lock_guard lock(mutex_);
    const auto hasSize = [this](int width, int height) {
        return std::any_of(profile_.formats.begin(), profile_.formats.end(), [&](const CaptureFormat& format) {
            return format.width == width && format.height == height;
        });
    };
    switch (preset) {
        case CapturePreset::High:
        case CapturePreset::Low:
            return !profile_.formats.empty();
        case CapturePreset::Preset1280x720:
            return hasSize(1280, 720);
        case CapturePreset::Preset1920x1080:
            return hasSize(1920, 1080);
    }
    return false;
}

bool SimCaptureDevice::lockForConfiguration(std::optional<CaptureSystemError>* error)
{
    std::lock_guard lock(mutex_);
    // WithSystemError fills `error` if the caller passed one; Silent refuses and leaves it
    // untouched, so callers can be tried with a failure that has no reason. locked_ is a flag, not
    // a count: one unlock ends it however often it was taken.
    switch (profile_.lockFailure) {
        case SimCaptureFailure::None:
            locked_ = true;
            return true;
        case SimCaptureFailure::WithSystemError:
            if (error != nullptr) {
                *error = systemError(16, QStringLiteral("Device or resource busy"));
            }
            return false;
        case SimCaptureFailure::Silent:
            return false;
    }
    return false;
}

void SimCaptureDevice::unlockForConfiguration()
{
    std::lock_guard lock(mutex_);
    locked_ = false;
}

std::optional<CaptureFormat> SimCaptureDevice::activeFormat() const
{
    std::lock_guard lock(mutex_);
    return activeFormat_;
}

void SimCaptureDevice::setActiveFormat(const CaptureFormat& format)
{
    std::lock_guard lock(mutex_);
    activeFormat_ = format;
}

CaptureTime SimCaptureDevice::activeMinFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return minFrameDuration_;
}

CaptureTime SimCaptureDevice::activeMaxFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return maxFrameDuration_;
}

void SimCaptureDevice::setActiveMinFrameDuration(CaptureTime duration)
{
    std::lock_guard lock(mutex_);
    minFrameDuration_ = duration;
}

void SimCaptureDevice::setActiveMaxFrameDuration(CaptureTime duration)
{
    std::lock_guard lock(mutex_);
    maxFrameDuration_ = duration;
}

void SimCaptureDevice::setInputFailure(SimCaptureFailure failure)
{
    std::lock_guard lock(mutex_);
    profile_.inputFailure = failure;
}

void SimCaptureDevice::setLockFailure(SimCaptureFailure failure)
{
    std::lock_guard lock(mutex_);
    profile_.lockFailure = failure;
}

// Counts from the next startStream(); a stream already running goes on.
void SimCaptureDevice::setStartFails(bool fails)
{
    std::lock_guard lock(mutex_);
    profile_.startFails = fails;
}

bool SimCaptureDevice::isPlugged() const
{
    std::lock_guard lock(mutex_);
    return plugged_;
}

bool SimCaptureDevice::isStreaming() const
{
    std::lock_guard lock(mutex_);
    return streaming_;
}

bool SimCaptureDevice::isNodeOpen() const
{
    // The session opens the node when it starts the stream and closes it when the stream stops.
    return isStreaming();
}

bool SimCaptureDevice::isLocked() const
{
    std::lock_guard lock(mutex_);
    return locked_;
}

int SimCaptureDevice::streamStarts() const
{
    std::lock_guard lock(mutex_);
    return streamStarts_;
}

QString SimCaptureDevice::caption() const
{
    std::lock_guard lock(mutex_);
    return profile_.caption;
}

QSize SimCaptureDevice::frameSizeFor(CapturePreset preset) const
{
    std::lock_guard lock(mutex_);
    // An active format overrides the preset, and because deliverFrame() asks for every picture, a
    // change shows in the next one even while running. The two fixed presets give their size
    // without a look at the profile's formats. High and Low need a list to choose from and fall
    // back to 640 × 360 when it is empty.
    if (activeFormat_) {
        return {activeFormat_->width, activeFormat_->height};
    }
    switch (preset) {
        case CapturePreset::Preset1920x1080:
            return {1920, 1080};
        case CapturePreset::Preset1280x720:
            return {1280, 720};
        case CapturePreset::High:
        case CapturePreset::Low:
            break;
    }
    if (profile_.formats.empty()) {
        return {640, 360};
    }
    const auto byArea = [](const CaptureFormat& a, const CaptureFormat& b) {
        return a.width * a.height < b.width * b.height;
    };
    // With 640 × 480 (307200 pixels) and 1280 × 720 (921600), High gives the second and Low the
    // first. `chosen` refers into the profile's list, so it is used only while the lock is held.
    const auto& chosen = preset == CapturePreset::High
                             ? *std::max_element(profile_.formats.begin(), profile_.formats.end(), byArea)
                             : *std::min_element(profile_.formats.begin(), profile_.formats.end(), byArea);
    return {chosen.width, chosen.height};
}

CaptureSystemError SimCaptureDevice::systemError(int code, const QString& description)
{
    return {QStringLiteral("simulated.capture"), code, description};
}

// Asking changes the state: each call uses up one hidden lookup. With hiddenLookups at 2, the
// first two calls return false and the third returns true, like a camera that takes a while to
// appear. Calls on an unplugged camera use up none.
bool SimCaptureDevice::takeLookup()
{
    std::lock_guard lock(mutex_);
    if (!plugged_) {
        return false;
    }
    if (lookupsLeftHidden_ > 0) {
        --lookupsLeftHidden_;
        return false;
    }
    return true;
}

SimCaptureFailure SimCaptureDevice::inputFailure() const
{
    std::lock_guard lock(mutex_);
    return profile_.inputFailure;
}

bool SimCaptureDevice::startStream()
{
    std::lock_guard lock(mutex_);
    // A refused start leaves the count alone, so streamStarts() tells the successful starts only.
    if (!plugged_ || profile_.startFails) {
        return false;
    }
    streaming_ = true;
    ++streamStarts_;
    return true;
}

void SimCaptureDevice::stopStream()
{
    std::lock_guard lock(mutex_);
    streaming_ = false;
}

// Clears the three flags under one lock, so no caller sees an unplugged camera that still streams
// or is locked. Nothing here sets plugged_ again; plugging a camera back in means a new device
// from plug().
void SimCaptureDevice::markUnplugged()
{
    std::lock_guard lock(mutex_);
    plugged_ = false;
    streaming_ = false;
    locked_ = false;
}

// ---- SimCaptureSession ---------------------------------------------------------------------------

SimCaptureSession::SimCaptureSession() : previewSource_(makePreviewSource()) {}

// The devices can outlive the session, as the backend and callers hold them too; without this they
// would go on reporting a stream. Nothing is published, since the preview source goes as well.
SimCaptureSession::~SimCaptureSession()
{
    for (const SimCaptureDeviceRef& device : inputs_) {
        device->stopStream();
    }
    releasePreviewSource(previewSource_);
}

bool SimCaptureSession::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

// The caller must hold mutex_, which is not recursive and so cannot be taken again here. Null
// means no camera was added.
SimCaptureDeviceRef SimCaptureSession::inputLocked() const
{
    return inputs_.empty() ? nullptr : inputs_.front();
}

void SimCaptureSession::startRunning()
{
    // The delay is slept before mutex_ is taken, so isRunning() and the setters still answer
    // during a slow start. Two callers can both get past this check, which is why running_ is
    // tested again under the lock.
    if (const int delayMs = startDelayMs_->load(); delayMs > 0 && !isRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    SimCaptureDeviceRef device;
    {
        std::lock_guard lock(mutex_);
        if (running_) {
            return;
        }
        device = inputLocked();
        // The device is started under the session's lock, which keeps running_ in step with it.
        // Publishing waits until the lock is gone, and so must deliverFrame(), which takes it
        // itself.
        running_ = device != nullptr && device->startStream();
        if (!running_) {
            return;
        }
    }
    previewSource_->publishStreaming(true);
    deliverFrame();
}

void SimCaptureSession::stopRunning()
{
    {
        std::lock_guard lock(mutex_);
        if (!running_) {
            return;
        }
        running_ = false;
        if (SimCaptureDeviceRef device = inputLocked()) {
            device->stopStream();
        }
    }
    previewSource_->publishStreaming(false);
}

std::vector<CaptureDeviceRef> SimCaptureSession::inputDevices() const
{
    std::lock_guard lock(mutex_);
    return {inputs_.begin(), inputs_.end()};
}

void SimCaptureSession::removeInput(const CaptureDeviceRef& device)
{
    std::lock_guard lock(mutex_);
    inputs_.erase(std::remove(inputs_.begin(), inputs_.end(), device), inputs_.end());
}

bool SimCaptureSession::addInputWithDevice(const CaptureDeviceRef& device, std::optional<CaptureSystemError>* error)
{
    auto simulated = std::dynamic_pointer_cast<SimCaptureDevice>(device);
    if (!simulated) {
        return false;
    }
    // The checks go from the camera to the session: unplugged, then the failure set in the
    // profile, then a camera already present. Only an unplugged camera and WithSystemError fill
    // `error`.
    if (!simulated->isPlugged()) {
        if (error != nullptr) {
            *error = SimCaptureDevice::systemError(19, QStringLiteral("No such device"));
        }
        return false;
    }
    switch (simulated->inputFailure()) {
        case SimCaptureFailure::WithSystemError:
            if (error != nullptr) {
                *error = SimCaptureDevice::systemError(13, QStringLiteral("Permission denied"));
            }
            return false;
        case SimCaptureFailure::Silent:
            return false;
        case SimCaptureFailure::None:
            break;
    }
    std::lock_guard lock(mutex_);
    if (!inputs_.empty()) {
        return false; // one camera per session
    }
    inputs_.push_back(std::move(simulated));
    return true;
}

CapturePreset SimCaptureSession::preset() const
{
    std::lock_guard lock(mutex_);
    return preset_;
}

void SimCaptureSession::setPreset(CapturePreset preset)
{
    std::lock_guard lock(mutex_);
    preset_ = preset;
}

CapturePreviewSource& SimCaptureSession::previewSource()
{
    return *previewSource_;
}

bool SimCaptureSession::deliverFrame()
{
    QSize size;
    QString caption;
    int frameNumber = 0;
    {
        // Size, caption and number are copied under the lock and the picture is drawn after it, so
        // slow painting does not hold up other callers. The number keeps counting across a stop
        // and a new start. Without a caption the picture depends on the size alone, so it can be
        // compared with a fixed one.
        std::lock_guard lock(mutex_);
        SimCaptureDeviceRef device = inputLocked();
        if (!running_ || !device) {
            return false;
        }
        size = device->frameSizeFor(preset_);
        caption = device->caption();
        frameNumber = frameNumber_++;
    }
    previewSource_->publishFrame(
        caption.isEmpty() ? syntheticFrame(size)
                          : testPicture(size, caption, frameNumber,
                                        QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"))));
    return true;
}

QImage SimCaptureSession::testPicture(QSize size, const QString& caption, int frameNumber, const QString& time)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    // A diagonal gradient whose hues turn a little with every frame.
    constexpr int kHueStepPerFrame = 3;
    // Three degrees a picture bring the colours back after 120 pictures; number 130 gives 390 %
    // 360 = 30.
    const int hue = (frameNumber * kHueStepPerFrame) % 360;
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 160, 230));
    gradient.setColorAt(0.5, QColor::fromHsv((hue + 120) % 360, 140, 170));
    gradient.setColorAt(1, QColor::fromHsv((hue + 240) % 360, 160, 110));
    // A new QImage starts with undefined pixels, so this fill has to cover the whole picture.
    painter.fillRect(frame.rect(), gradient);
    // A bar sweeping from left to right, one pass every 100 frames.
    constexpr int kSweepFrames = 100;
    const int barWidth = std::max(4, size.width() / 40);
    // Dividing by 99 rather than 100 lets the bar touch both edges: at width 1280 it is 32 wide
    // and runs from 0 at picture 0 to 1248 at picture 99, where its right edge is at 1280.
    const int barLeft = (size.width() - barWidth) * (frameNumber % kSweepFrames) / (kSweepFrames - 1);
    painter.fillRect(barLeft, 0, barWidth, size.height(), QColor(255, 255, 255, 90));
    // The caption, the clock and the format, dark on a light band in the lower third.
    const int band = std::max(12, size.height() / 5);
    // At height 720 the band is 144 high and spans 486 to 630, leaving 90 below it. The caption
    // takes its upper half at 57 pixels, the clock line its lower half at 36. The minimums keep
    // the font sizes above zero in tiny pictures.
    const QRect text(0, size.height() - band - size.height() / 8, size.width(), band);
    painter.fillRect(text, QColor(255, 255, 255, 190));
    QFont font = painter.font();
    font.setPixelSize(std::max(8, band * 2 / 5));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 40));
    painter.drawText(text.adjusted(band / 4, 0, -band / 4, -band / 2), Qt::AlignLeft | Qt::AlignVCenter, caption);
    font.setBold(false);
    font.setPixelSize(std::max(6, band / 4));
    painter.setFont(font);
    painter.drawText(
        text.adjusted(band / 4, band / 2, -band / 4, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("%1  frame %2  %3 × %4").arg(time).arg(frameNumber).arg(size.width()).arg(size.height()));
    // A clock face in the upper right whose hand goes round once every 60 frames.
    constexpr int kClockFrames = 60;
    const int radius = std::max(6, size.height() / 8);
    const QPointF centre(size.width() - radius * 1.5, radius * 1.5);
    painter.setPen(QPen(QColor(20, 20, 40), std::max(1, radius / 10)));
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(centre, radius, radius);
    // Zero points up and the hand turns clockwise: y grows downwards, hence the minus before the
    // cosine. Picture 15 gives a quarter turn, so the hand points right.
    const double angle = 2 * 3.14159265358979 * (frameNumber % kClockFrames) / kClockFrames;
    painter.drawLine(centre, centre + QPointF(std::sin(angle) * radius * 0.85, -std::cos(angle) * radius * 0.85));
    return frame;
}

QImage SimCaptureSession::syntheticFrame(QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter painter(&frame);
    // The classic eight bars, then a grey ramp along the bottom fifth.
    static const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                                  Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    const int barsHeight = size.height() * 4 / 5;
    // Both edges come from the full width, so rounding leaves no gap: at width 100 the bars start
    // at 0, 12, 25, 37, 50, 62, 75 and 87, and the last ends at 100. Eight bars of a fixed 12
    // would leave four columns unpainted.
    for (int i = 0; i < 8; ++i) {
        const int left = size.width() * i / 8;
        const int right = size.width() * (i + 1) / 8;
        painter.fillRect(left, 0, right - left, barsHeight, bars[i]);
    }
    QLinearGradient ramp(0, 0, size.width(), 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    painter.fillRect(0, barsHeight, size.width(), size.height() - barsHeight, ramp);
    return frame;
}

void SimCaptureSession::deviceUnplugged(const SimCaptureDevice* device)
{
    {
        std::lock_guard lock(mutex_);
        const bool holdsIt = std::any_of(inputs_.begin(), inputs_.end(),
                                         [device](const SimCaptureDeviceRef& input) { return input.get() == device; });
        // Sessions without this camera, or not running, have nothing to announce. The input stays
        // in the list, but a new start fails because startStream() refuses an unplugged camera.
        if (!holdsIt || !running_) {
            return;
        }
        running_ = false;
    }
    previewSource_->publishStreaming(false);
}

// ---- SimCaptureBackend ---------------------------------------------------------------------------

std::shared_ptr<SimCaptureBackend> SimCaptureBackend::create()
{
    return std::shared_ptr<SimCaptureBackend>(new SimCaptureBackend);
}

CaptureDeviceRef SimCaptureBackend::deviceWithUniqueID(const QString& uniqueID)
{
    std::lock_guard lock(mutex_);
    // Counted before the search, so lookups() includes ids that are unknown or still hidden. The
    // first device with the id decides: while it is hidden the answer is null, even if another one
    // shares the id.
    ++lookups_[uniqueID];
    for (const SimCaptureDeviceRef& device : devices_) {
        if (device->uniqueID() == uniqueID) {
            return device->takeLookup() ? device : nullptr;
        }
    }
    return nullptr;
}

std::shared_ptr<CaptureSession> SimCaptureBackend::createSession()
{
    auto session = std::make_shared<SimCaptureSession>();
    // Copies the pointer, not the number: startRunning() loads the value at each start, so a delay
    // written through it later reaches this session too. The list keeps only weak references, so
    // it does not keep a session alive.
    session->startDelayMs_ = startDelayMs_;
    std::lock_guard lock(mutex_);
    sessions_.push_back(session);
    return session;
}

SimCaptureDeviceRef SimCaptureBackend::plug(SimCameraProfile profile)
{
    auto device = std::make_shared<SimCaptureDevice>(std::move(profile));
    std::lock_guard lock(mutex_);
    devices_.push_back(device);
    return device;
}

void SimCaptureBackend::unplug(const SimCaptureDeviceRef& device)
{
    std::vector<std::shared_ptr<SimCaptureSession>> sessions;
    {
        // Strong references are gathered under the lock and used after it. They keep the sessions
        // alive through the notification, while listeners remain free to call the backend.
        std::lock_guard lock(mutex_);
        devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
        for (const auto& weak : sessions_) {
            if (auto session = weak.lock()) {
                sessions.push_back(std::move(session));
            }
        }
    }
    // The device is marked before the sessions hear of it; otherwise one could be started again in
    // between and stay running. `device` must not be null.
    device->markUnplugged();
    for (const auto& session : sessions) {
        session->deviceUnplugged(device.get());
    }
}

int SimCaptureBackend::deliverFrames()
{
    std::vector<std::shared_ptr<SimCaptureSession>> sessions;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(sessions_, [](const std::weak_ptr<SimCaptureSession>& weak) { return weak.expired(); });
        for (const auto& weak : sessions_) {
            if (auto session = weak.lock()) {
                sessions.push_back(std::move(session));
            }
        }
    }
    // Counts the sessions that published a picture; stopped ones and those without a camera add
    // nothing.
    int delivered = 0;
    for (const auto& session : sessions) {
        delivered += session->deliverFrame() ? 1 : 0;
    }
    return delivered;
}

int SimCaptureBackend::lookups(const QString& uniqueID) const
{
    std::lock_guard lock(mutex_);
    const auto found = lookups_.find(uniqueID);
    return found == lookups_.end() ? 0 : found->second;
}

} // namespace platform
