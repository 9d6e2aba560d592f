/*
 * Chooses the capture backend in force and supplies a fallback for when BackendModule gives no
 * table. shared() goes through the application context, with createReal() as the factory, and
 * createReal() asks the table first. The fallback finds no camera, and its sessions refuse inputs
 * and never run, so callers get a usable object instead of a null pointer.
 */
#include "platform/capture/CaptureBackend.h"

#include "platform/capture/CapturePreviewSource.h"
#include "platform/core/AppContext.h"
#include "platform/modules/BackendModule.h"

#include <atomic>

namespace platform {

namespace {

// A session of the unavailable backend: it takes no camera and never runs.
class UnavailableCaptureSession : public CaptureSession {
public:
    bool isRunning() const override { return false; }
    void startRunning() override {}
    void stopRunning() override {}
    std::vector<CaptureDeviceRef> inputDevices() const override { return {}; }
    void removeInput(const CaptureDeviceRef&) override {}
    // Refuses without writing to the error argument, so a caller finds no platform error to
    // report.
    bool addInputWithDevice(const CaptureDeviceRef&, std::optional<CaptureSystemError>*) override { return false; }
    CapturePreset preset() const override { return preset_.load(); }
    void setPreset(CapturePreset preset) override { preset_.store(preset); }
    CapturePreviewSource& previewSource() override { return previewSource_; }

private:
    // Atomic because a session may be used from any thread; the value has no effect beyond
    // preset() returning what setPreset() stored.
    std::atomic<CapturePreset> preset_{CapturePreset{}};
    CapturePreviewSource previewSource_;
};

// The capture backend while the backends are unavailable: no camera is ever present.
class UnavailableCaptureBackend : public CaptureBackend {
public:
    CaptureDeviceRef deviceWithUniqueID(const QString&) override { return nullptr; }
    std::shared_ptr<CaptureSession> createSession() override { return std::make_shared<UnavailableCaptureSession>(); }
};

} // namespace

std::shared_ptr<CaptureBackend> CaptureBackend::shared()
{
    return AppContext::current().get<CaptureBackend>([] { return createReal(); });
}

void CaptureBackend::setShared(std::shared_ptr<CaptureBackend> backend)
{
    AppContext::current().set<CaptureBackend>(std::move(backend));
}

std::shared_ptr<CaptureBackend> CaptureBackend::createReal()
{
    // The table is looked up on each call, and a null result selects the fallback.
    if (const BackendTable* backends = BackendModule::table()) {
        return backends->createCaptureBackend();
    }
    return std::make_shared<UnavailableCaptureBackend>();
}

} // namespace platform
