#include "camera/chips/pexon/PexonFlasher.h"

#include "camera/chips/pexon/PexonCameraControl.h"
#include "devices/core/ProductTable.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"

#include <QFile>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace firmware {

namespace {

constexpr char kMagic[] = {0x53, 0x4E, 0x39, 0x43}; // "SN9C"
constexpr int kChipNumberFirst = 5;
constexpr int kChipNumberSecond = 6;
constexpr std::uint8_t kIdentity[] = {0x32, 0x8F, 0x00, 0x7C};
constexpr int kMaxCameras = 5;

// Hears the burn's progress on the main thread and hands it to the worker: the latest value, and
// a wake-up for the wait that reports it.
class BurnProgress final : public PexonCamManagerDelegate {
public:
    void progressIndicatorValue(float value, long) override
    {
        VX_LOG_INFO("upgrade progress:%f", static_cast<double>(value));
        percent.store(static_cast<int>(value * 100.0F));
        if (wake) wake();
    }
    std::atomic<int> percent{0};
    std::function<void()> wake; // set before the burn starts
};

// What the steps of one burn share; the worker runs them one after the other.
struct PexonRun {
    QByteArray image;
    PexonCameraControl control;
    scDevice_t camera;
    bool chosen = false;
    std::shared_ptr<BurnProgress> progress = std::make_shared<BurnProgress>();
};

const std::uint8_t* bytesOf(const QByteArray& image)
{
    return reinterpret_cast<const std::uint8_t*>(image.constData());
}

} // namespace

std::optional<std::uint8_t> pexonImageChipNumber(QByteArrayView image)
{
    if (image.size() <= kChipNumberSecond) return std::nullopt;
    const auto digit = [&](int index) -> std::optional<int> {
        const char character = image[index];
        if (character < '0' || character > '9') return std::nullopt;
        return character - '0';
    };
    const std::optional<int> high = digit(kChipNumberFirst);
    const std::optional<int> low = digit(kChipNumberSecond);
    if (!high || !low) return std::nullopt;
    return static_cast<std::uint8_t>((*high * 16 + *low) & 0xFF);
}

Flasher pexonFlasher(VXUSBDevicePtr device, QString path)
{
    auto run = std::make_shared<PexonRun>();
    const std::uint32_t locationId = device ? device->locationID() : 0;
    const std::uint64_t deviceType = device ? device->deviceType() : 0;

    Step check = makeStep(Phase::Check, "firmware file", [run, path, locationId](FlashSession&) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return StepResult::failed(QStringLiteral("file not found: %1").arg(path));
        run->image = file.readAll();
        if (!run->image.startsWith(QByteArrayView(kMagic, sizeof kMagic))) {
            return StepResult::failed(
                QStringLiteral("the file is not a Pexon camera image (no \"SN9C\" at its start)"));
        }
        const std::optional<std::uint8_t> chipNumber = pexonImageChipNumber(run->image);
        if (!chipNumber) {
            return StepResult::failed(
                QStringLiteral("the image names no chip: bytes 5 and 6 are missing or not two digits"));
        }
        std::uint32_t count = 0;
        scDevice_t cameras[kMaxCameras];
        if (!run->control.enumCameras(count, cameras, kMaxCameras)) count = 0;
        for (std::uint32_t index = 0; index < count && index < kMaxCameras; ++index) {
            if (cameras[index].locationID == locationId) {
                run->camera = cameras[index];
                run->chosen = true;
                break;
            }
        }
        if (!run->chosen) {
            return StepResult::failed(
                QStringLiteral("no Pexon camera at location 0x%1").arg(locationId, 8, 16, QLatin1Char('0')));
        }
        if ((run->camera.chipID & 0xFF) != *chipNumber) {
            return StepResult::failed(QStringLiteral("the image is for chip 0x%1, the camera has chip 0x%2")
                                          .arg(*chipNumber, 2, 16, QLatin1Char('0'))
                                          .arg(run->camera.chipID & 0xFF, 2, 16, QLatin1Char('0')));
        }
        return StepResult::done();
    });

    Step erase = makeStep(Phase::Prepare, "erase", [run, deviceType](FlashSession& session) {
        // Only the camera that presents the chip's own product id keeps its identity at 0x20000
        // (the product table's chip camera); other cameras have none to write.
        if (devices::productRow(deviceType).has(devices::ProductFlag::kPexonChipCamera) &&
            !run->control.sfWrite(run->camera, kPexonIdentityAddress, kIdentity, sizeof kIdentity)) {
            VX_LOG_ERROR("write error!");
            return StepResult::failed(QStringLiteral("the identity could not be written at 0x20000"));
        }
        if (!run->control.setWriteProetectedSF(run->camera, true)) {
            return StepResult::failed(QStringLiteral("the flash's write protection could not be lifted"));
        }
        const auto size = static_cast<std::uint32_t>(run->image.size());
        for (std::uint32_t address = 0; address < size; address += kPexonEraseBlockBytes) {
            if (!run->control.blockEraseSF(run->camera, address, kPexonBlockEraseCommand)) {
                return StepResult::failed(QStringLiteral("the block at 0x%1 could not be erased").arg(address, 0, 16));
            }
            session.activity();
            if (StepResult paused = session.pause(kPexonAfterEraseMs); !paused.ok()) return paused;
        }
        return StepResult::done();
    });

    Step burn = makeStep(Phase::Write, "burn", [run](FlashSession& session) {
        std::shared_ptr<BurnProgress> progress = run->progress;
        progress->wake = session.waker();
        run->control.setDelegate(progress);
        // The library blocks for the whole burn and tells its progress through the main thread;
        // the step waits here and passes each value on.
        std::atomic_bool finished{false};
        bool burned = false;
        std::thread burner([&] {
            burned = run->control.burnFW(run->camera, nullptr, bytesOf(run->image),
                                         static_cast<std::uint32_t>(run->image.size()), false);
            finished = true;
            progress->wake();
        });
        int shown = -1;
        StepResult waited = StepResult::done();
        while (!finished) {
            waited = session.waitUntil([&] { return finished.load() || progress->percent.load() != shown; }, 0);
            if (!waited.ok()) break;
            if (const int percent = progress->percent.load(); percent != shown) {
                shown = percent;
                session.progress(percent);
            }
        }
        // The burn cannot be interrupted: whatever stopped the wait, the image buffer stays until
        // the library has let go of it.
        burner.join();
        if (!waited.ok()) return waited;
        if (!burned) return StepResult::failed(QStringLiteral("the camera did not take the image"));
        // The library's last values may still be on their way through the main thread.
        session.progress(100);
        return StepResult::done();
    });
    burn.idleTimeoutMs = kPexonBurnIdleTimeoutMs;
    burn.deviceMayLeave = false;

    Step restart = makeStep(Phase::Cleanup, "restart", [run](FlashSession& session) {
        if (!run->chosen) return StepResult::done();
        session.expectRemoval();
        // A camera that is gone cannot restart; the run's end is decided already.
        (void)run->control.restart(run->camera);
        return StepResult::done();
    });
    restart.deviceMayLeave = true;

    Flasher flasher;
    flasher.name = QStringLiteral("pexon camera");
    flasher.steps = {check, erase, burn, restart};
    return flasher;
}

} // namespace firmware
