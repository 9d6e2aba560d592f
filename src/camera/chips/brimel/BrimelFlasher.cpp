#include "camera/chips/brimel/BrimelFlasher.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/chips/brimel/BrimelCamera.h"
#include "camera/chips/brimel/BrimelDownload.h"
#include "camera/chips/brimel/BrimelImage.h"
#include "camera/chips/brimel/BrimelSerialFlash.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"

#include <QFile>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace firmware {

namespace {

// What the steps of one download share. The worker runs the steps one after the other; the
// preview's stop completes on the capture queue and only sets its flag.
struct BrimelRun {
    std::vector<std::uint8_t> image;
    brimel::BrimelCameraHandle camera = brimel::kNoHandle;
    std::uint8_t flashType = 0;
    std::uint8_t percentage = 0; // the library's own count; not shown
    std::shared_ptr<std::atomic_bool> previewStopped = std::make_shared<std::atomic_bool>(false);
    // The library reported progress short of its end: its checks had passed and it was writing.
    bool writeBegun = false;
};

int negatedStatus(int status)
{
    return static_cast<int>(-static_cast<std::int64_t>(status));
}

// What a failed Download_FW came from. The library names a transfer that found no answer (a
// stalled or timed-out request, a busy chip) by its status; once it is writing, its other failures
// mean the same: the camera stopped answering in the middle. A flash that does not hold what was
// written, and everything the library turns down before it writes (an image for another chip, a
// streaming camera, the wrong bank), is a refusal.
FailureCause downloadFailureCause(int result, bool writeBegun, bool deviceGone)
{
    if (deviceGone) return FailureCause::Removed;
    if (result == negatedStatus(brimel::status::kTransferFailed) ||
        result == negatedStatus(brimel::status::kBusyTimeout))
        return FailureCause::NoAnswer;
    const bool flashDisagrees = result == negatedStatus(brimel::status::kCompareFailed) ||
                                result == negatedStatus(brimel::status::kImageNotAllowed) ||
                                result == negatedStatus(brimel::status::kUnusableSlot);
    return writeBegun && !flashDisagrees ? FailureCause::NoAnswer : FailureCause::Refused;
}

StepResult readImage(const QString& path, std::vector<std::uint8_t>* image)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        VX_LOG_ERROR("file not found");
        return StepResult::failed(QStringLiteral("file not found: %1").arg(path));
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        VX_LOG_ERROR("file not found");
        return StepResult::failed(QStringLiteral("the firmware file is empty: %1").arg(path));
    }
    image->assign(bytes.begin(), bytes.end());
    return StepResult::done();
}

} // namespace

Flasher brimelFlasher(VXUSBDevicePtr device, QString path)
{
    auto run = std::make_shared<BrimelRun>();
    const std::uint32_t locationId = device ? device->locationID() : 0;

    Step check = makeStep(Phase::Check, "firmware file", [run, path, locationId](FlashSession&) {
        if (StepResult read = readImage(path, &run->image); !read.ok()) return read;
        if (brimel::BrimelCamera_Init_ByLocation(&run->camera, locationId) != 0 || run->camera == brimel::kNoHandle) {
            VX_LOG_ERROR("initial fail.");
            // Nothing at its place answers: the camera was not found.
            return StepResult::failed(
                QStringLiteral("the camera at location 0x%1 cannot be opened").arg(locationId, 8, 16, QLatin1Char('0')),
                FailureCause::Removed);
        }
        brimel::BinInformation information{};
        if (brimel::Get_information_BIN(run->camera, &information, run->image.data(),
                                        static_cast<std::uint32_t>(run->image.size())) != 0) {
            VX_LOG_ERROR("Cannot recognize this binary");
            return StepResult::failed(QStringLiteral("the camera's library does not recognise the image"));
        }
        return StepResult::done();
    });

    Step prepare = makeStep(Phase::Prepare, "camera idle", [run](FlashSession& session) {
        // The stop is queued behind whatever the capture queue is doing; the download waits for
        // it, as the library refuses a camera that still streams.
        const std::function<void()> wake = session.waker();
        VXDeviceAVCaptureManager::stopSessionRuningThen([stopped = run->previewStopped, wake] {
            stopped->store(true);
            wake();
        });
        StepResult idle =
            session.waitUntil([stopped = run->previewStopped] { return stopped->load(); }, kBrimelPreviewStopWaitMs);
        if (!idle.ok()) return idle.within(QStringLiteral("the camera preview did not stop: "));
        if (brimel::Get_FlashType(run->camera, &run->flashType) != 0) {
            VX_LOG_INFO("Get flash type fail, try default");
            run->flashType = 0;
        }
        return StepResult::done();
    });

    Step write = makeStep(Phase::Write, "download", [run](FlashSession& session) {
        VX_LOG_INFO("Start download progress");
        const int result = brimel::Download_FW(
            run->camera, run->image.data(), static_cast<std::uint32_t>(run->image.size()), run->flashType, nullptr,
            nullptr, nullptr, &run->percentage,
            [&session, run](std::uint32_t percent) {
                if (percent < 100) run->writeBegun = true;
                session.activity();
            },
            true, true);
        VX_LOG_INFO("Download progress finished");
        if (result != 0) {
            FailureCause cause = downloadFailureCause(result, run->writeBegun, session.deviceGone());
            if (cause == FailureCause::NoAnswer && session.leftWithin(kBrimelRemovalGraceMs))
                cause = FailureCause::Removed;
            return StepResult::failed(
                QStringLiteral("the camera did not take the image (library result %1)").arg(result), cause);
        }
        return StepResult::done();
    });
    write.idleTimeoutMs = kBrimelWriteIdleTimeoutMs;
    write.deviceMayLeave = true;

    Step close = makeStep(Phase::Cleanup, "close", [run](FlashSession&) {
        // A chip that left the bus during the download took its context with it; closing an
        // unknown context does nothing.
        if (run->camera != brimel::kNoHandle) (void)brimel::BrimelCamera_UnInit(run->camera);
        run->camera = brimel::kNoHandle;
        return StepResult::done();
    });
    close.deviceMayLeave = true;

    Flasher flasher;
    flasher.name = QStringLiteral("brimel camera");
    flasher.steps = {check, prepare, write, close};
    return flasher;
}

} // namespace firmware
