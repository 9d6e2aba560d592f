#include "platform/capture/SimCaptureBackend.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {

CapturePreviewSource* makePreviewSource()
{
    auto* source = new CapturePreviewSource;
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

QSize SimCaptureDevice::frameSizeFor(CapturePreset preset) const
{
    std::lock_guard lock(mutex_);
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
    const auto& chosen = preset == CapturePreset::High
                             ? *std::max_element(profile_.formats.begin(), profile_.formats.end(), byArea)
                             : *std::min_element(profile_.formats.begin(), profile_.formats.end(), byArea);
    return {chosen.width, chosen.height};
}

CaptureSystemError SimCaptureDevice::systemError(int code, const QString& description)
{
    return {QStringLiteral("simulated.capture"), code, description};
}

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

void SimCaptureDevice::markUnplugged()
{
    std::lock_guard lock(mutex_);
    plugged_ = false;
    streaming_ = false;
    locked_ = false;
}

// ---- SimCaptureSession ---------------------------------------------------------------------------

SimCaptureSession::SimCaptureSession() : previewSource_(makePreviewSource()) {}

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

SimCaptureDeviceRef SimCaptureSession::inputLocked() const
{
    return inputs_.empty() ? nullptr : inputs_.front();
}

void SimCaptureSession::startRunning()
{
    SimCaptureDeviceRef device;
    {
        std::lock_guard lock(mutex_);
        if (running_) {
            return;
        }
        device = inputLocked();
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
    {
        std::lock_guard lock(mutex_);
        SimCaptureDeviceRef device = inputLocked();
        if (!running_ || !device) {
            return false;
        }
        size = device->frameSizeFor(preset_);
    }
    previewSource_->publishFrame(syntheticFrame(size));
    return true;
}

QImage SimCaptureSession::syntheticFrame(QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter painter(&frame);
    // The classic eight bars, then a grey ramp along the bottom fifth.
    static const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                                  Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    const int barsHeight = size.height() * 4 / 5;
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
        std::lock_guard lock(mutex_);
        devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
        for (const auto& weak : sessions_) {
            if (auto session = weak.lock()) {
                sessions.push_back(std::move(session));
            }
        }
    }
    device->markUnplugged();
    for (const auto& session : sessions) {
        session->deviceUnplugged(device.get());
    }
}

int SimCaptureBackend::lookups(const QString& uniqueID) const
{
    std::lock_guard lock(mutex_);
    const auto found = lookups_.find(uniqueID);
    return found == lookups_.end() ? 0 : found->second;
}

} // namespace platform
