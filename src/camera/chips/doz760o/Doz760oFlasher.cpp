#include "camera/chips/doz760o/Doz760oFlasher.h"

#include "camera/chips/doz760o/Doz760oBootCode.h"
#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oImage.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oLog.h"
#include "camera/chips/doz760o/Doz760oTypes.h"
#include "camera/chips/doz760o/Doz760oUpgrade.h"
#include "camera/chips/doz760o/Doz760oUsbDesc.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace firmware {

namespace {

constexpr std::uint32_t kSerialCapacity = 64;

// What the steps of one run share; the worker runs them one after the other.
struct Doz760oRun {
    std::string designator;       // the chosen camera's identity
    std::uint32_t locationId = 0; // of the chosen camera
    std::optional<doz760o::DeviceIdentity> identity;
};

// Whether the chosen camera is still on the bus: a transfer that fails because the cable was
// pulled ends in the library before the system has told the removal. A library still busy (a
// request that never came back holds it) cannot be asked: the camera counts as there.
bool stillListed(const Doz760oRun& run)
{
    doz760o::Doz760oLibraryLock lock(std::try_to_lock);
    if (!lock.ownsLock()) return true;
    const std::optional<doz760o::DeviceIdentity> identity = doz760o::identityOf(run.designator.c_str());
    return identity && identity->locationId == run.locationId;
}

QString serialOf(std::span<const std::uint8_t> block)
{
    char16_t serial[kSerialCapacity];
    if (!doz760o::Fic_UsbDescFlash_GetUsbSnStr(block, serial, kSerialCapacity)) return {};
    return QString::fromUtf16(serial);
}

// What a failed FicUpdateCode came from. The library fails a request the camera does not answer
// (and one that finds no camera) as a failed transfer, mode query, identification or opening; an
// image it cannot read, or one for another chip, it turns down before writing anything.
FailureCause upgradeFailureCause(std::int32_t code, bool deviceGone)
{
    if (deviceGone) return FailureCause::Removed;
    switch (code) {
        case doz760o::result::kChipIdentificationFailed:
        case doz760o::result::kModeQueryFailed:
        case doz760o::result::kTransferFailed:
            return FailureCause::NoAnswer;
        case doz760o::result::kOpeningFailed:
            return FailureCause::Removed;
        default:
            return FailureCause::Refused;
    }
}

} // namespace

bool doz760oBootIdentity(std::uint16_t vendorId, std::uint16_t productId)
{
    for (const doz760o::BootIdentity& identity : doz760o::kBootIdentities) {
        if (identity.vendorId == vendorId && identity.productId == productId) return true;
    }
    return false;
}

int doz760oShownProgress(float fraction, bool readBack)
{
    const int percent = static_cast<int>(fraction * 100.0F * 0.5F + (readBack ? 50.0F : 0.0F));
    return std::clamp(percent, 0, 100);
}

std::optional<std::string> doz760oChooseCamera(const VXUSBDevice& device, QString* why)
{
    doz760o::Doz760oLibraryLock lock;
    std::vector<std::string> names;
    std::uint32_t count = 0;
    if (!doz760o::FicFoundDevice(&names, &count) || count == 0) {
        DOZ760O_FAILURE("can't find Fic Camera\n");
        *why = QStringLiteral("no DOZ760o camera is listed");
        return std::nullopt;
    }
    const bool bootMode = doz760oBootIdentity(device.vendor_id(), device.product_id());
    // Who the chosen cameras are: the list's positions serve only while this lock is held.
    std::vector<doz760o::DeviceIdentity> chosen;
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::string designator = std::to_string(index);
        const std::optional<doz760o::DeviceIdentity> identity = doz760o::identityOf(designator.c_str());
        if (!identity || identity->locationId != device.locationID()) continue;
        if (bootMode) {
            if (doz760oBootIdentity(identity->vendorId, identity->productId)) chosen.push_back(*identity);
            continue;
        }
        // Loads the RAM boot code into a listed camera that needs it; the descriptor read decides.
        (void)doz760o::FIC760_Device_Check(designator.c_str());
        std::vector<std::uint8_t> block;
        if (!doz760o::Fic_UsbDescFlash_Get(designator.c_str(), &block)) continue;
        const QString serial = serialOf(block);
        // The serial number is the camera's own text: made fit for a log line.
        DOZ760O_TRACE("%s\n", qUtf8Printable(VXLogger::outsideText(serial) + QString::fromStdString(designator)));
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        if (doz760o::Fic_UsbDescFlash_GetVid(block, &vendorId) && doz760o::Fic_UsbDescFlash_GetPid(block, &productId) &&
            vendorId == device.vendor_id() && productId == device.product_id() && serial == device.serial_number()) {
            chosen.push_back(*identity);
            break;
        }
    }
    doz760o::FicFreeDevice(&names, &count);
    if (chosen.size() != 1) {
        *why = chosen.empty() ? QStringLiteral("no listed camera is the device (location 0x%1)")
                                    .arg(device.locationID(), 8, 16, QLatin1Char('0'))
                              : QStringLiteral("%1 cameras in boot mode at location 0x%2")
                                    .arg(chosen.size())
                                    .arg(device.locationID(), 8, 16, QLatin1Char('0'));
        return std::nullopt;
    }
    return doz760o::designatorOf(chosen.front());
}

Flasher doz760oFlasher(VXUSBDevicePtr device, QString path)
{
    auto run = std::make_shared<Doz760oRun>();

    Step check = makeStep(Phase::Check, "firmware file", [path](FlashSession&) {
        std::vector<std::uint8_t> image;
        std::uint32_t length = 0;
        std::uint32_t version = 0;
        const QByteArray local = path.toUtf8();
        if (!doz760o::openCurrentFile(local.constData(), &image, &length) ||
            !doz760o::DOZ760o_FW_Version_Get(image.data(), length, &version)) {
            DOZ760O_FAILURE("get firmware to memory failed. [%s]\n", local.constData());
            return StepResult::failed(QStringLiteral("the file is not a DOZ760o image: %1").arg(path));
        }
        DOZ760O_OUTPUT("Firmware Version:V%03X.\n", version);
        return StepResult::done();
    });

    Step choose = makeStep(Phase::Prepare, "camera", [device, run](FlashSession& session) {
        // Nothing may stream from the camera while its flash is written.
        if (StepResult idle = session.stopPreview(); !idle.ok()) return idle;
        QString why;
        const std::optional<std::string> designator = device ? doz760oChooseCamera(*device, &why) : std::nullopt;
        // No camera of the device's own is listed: it was not found.
        if (!designator)
            return StepResult::failed(why.isEmpty() ? QStringLiteral("there is no camera") : why,
                                      FailureCause::Removed);
        run->designator = *designator;
        run->locationId = device->locationID();
        run->identity = doz760o::identityOf(designator->c_str());
        std::uint32_t version = 0;
        if (doz760o::DOZ760o_Device_Version_Get(designator->c_str(), &version)) {
            DOZ760O_OUTPUT("Device Version:V%X.\n", version);
        }
        DOZ760O_TRACE("TestEnd. \n");
        return StepResult::done();
    });

    const bool bootMode = device && doz760oBootIdentity(device->vendor_id(), device->product_id());
    Step flash = makeStep(Phase::Write, "flash", [run, path, bootMode](FlashSession& session) {
        // Only the camera the window was opened for, and chosen for, is written: others may have
        // listed the cameras anew since, in another order.
        if (!run->identity || doz760o::identityOf(run->designator.c_str()) != run->identity) {
            DOZ760O_FAILURE("the camera at location 0x%08X is not the one chosen for the upgrade\n", run->locationId);
            return StepResult::failed(
                QStringLiteral("the camera at location 0x%1 is no longer the one this upgrade was opened for; "
                               "nothing was written")
                    .arg(run->locationId, 8, 16, QLatin1Char('0')),
                FailureCause::Removed);
        }
        // Shared with the library's thread, which may outlive the step when a request never comes back.
        struct LibraryRun {
            std::atomic<float> progress{0.0F};
            std::atomic<std::int32_t> result{doz760o::result::kRunning};
            std::atomic<std::uint64_t> requestsBack{0};
            std::atomic_bool givenUp{false};
            std::string designator;
            QByteArray path;
        };
        auto library = std::make_shared<LibraryRun>();
        library->designator = run->designator;
        library->path = path.toUtf8();
        const std::function<void()> wake = session.waker();
        std::thread worker;
        try {
            worker = std::thread([library, wake] {
                doz760o::RequestWatch watch(
                    [&library, &wake] {
                        library->requestsBack.fetch_add(1);
                        wake();
                    },
                    [&library] { return library->givenUp.load(); });
                // The restart is a step of its own, so that the camera's leaving is expected there.
                library->result.store(doz760o::FicUpdateCode(library->designator.c_str(), library->path.constData(),
                                                             &library->progress, true, false));
                wake();
            });
        } catch (const std::system_error& error) {
            DOZ760O_FAILURE("Create thread for upgrade error\n");
            DOZ760O_FAILURE("\n");
            return StepResult::failed(QStringLiteral("the upgrade thread could not be started: %1")
                                          .arg(QString::fromLocal8Bit(error.what())));
        }
        float last = 0.0F;
        bool readBack = false;
        StepResult stopped = StepResult::done();
        std::uint64_t requestsSeen = 0;
        std::int64_t lastRequestBackMs = session.clock().nowMs();
        while (library->result.load() == doz760o::result::kRunning) {
            const float now = library->progress.load();
            if (now != last) {
                if (now < last && !readBack) {
                    readBack = true;
                    DOZ760O_OUTPUT("Upgrade progress = 100%%.\r");
                }
                last = now;
                if (readBack) {
                    DOZ760O_OUTPUT("Verify progress = %d%%.\r", static_cast<int>(now * 100.0F));
                } else {
                    DOZ760O_OUTPUT("Upgrade progress = %d%%.\r", static_cast<int>(now * 100.0F));
                }
                session.progress(doz760oShownProgress(now, readBack));
            }
            if (stopped.ok()) {
                // Woken by every request that comes back and by the library's end; the clock is only
                // waited on, so a test's clock moves by the library's own pauses and the test alone.
                const std::uint64_t seen = requestsSeen;
                (void)session.waitUntil(
                    [&library, seen] {
                        return library->requestsBack.load() != seen ||
                               library->result.load() != doz760o::result::kRunning;
                    },
                    kDoz760oPollMs);
                if (session.stopping()) {
                    // The run has failed (the camera left, the application closes): the library is asked
                    // nothing more, and ends once the request under way has come back.
                    stopped = session.stopResult();
                    library->givenUp.store(true);
                }
            } else {
                // A request under way cannot be cut short: its return is awaited on the platform clock,
                // under the same limit of silence, so that one that never comes back holds neither the
                // step nor the application's quit for longer than that.
                session.clock().sleepMs(kDoz760oPollMs);
            }
            const std::int64_t nowMs = session.clock().nowMs();
            if (const std::uint64_t back = library->requestsBack.load(); back != requestsSeen) {
                requestsSeen = back;
                lastRequestBackMs = nowMs;
            } else if (library->result.load() == doz760o::result::kRunning &&
                       nowMs - lastRequestBackMs >= kDoz760oRequestSilenceLimitMs) {
                // A request that does not come back cannot be cut short. The library sends nothing
                // more once it returns, and its thread ends then on its own, holding only what it shares.
                library->givenUp.store(true);
                worker.detach();
                DOZ760O_FAILURE("UsbCamera upgrade failed: no request came back for %lld ms. \n",
                                static_cast<long long>(kDoz760oRequestSilenceLimitMs));
                DOZ760O_FAILURE("\n");
                if (!stopped.ok()) return stopped;
                return StepResult::failed(
                    QStringLiteral("the camera has not answered a request for %1 ms")
                        .arg(kDoz760oRequestSilenceLimitMs),
                    session.deviceGone() || !stillListed(*run) ? FailureCause::Removed : FailureCause::NoAnswer);
            }
        }
        worker.join();
        const std::int32_t code = library->result.load();
        DOZ760O_OUTPUT("Upgrade progress = %d%%.\n", static_cast<int>(library->progress.load() * 100.0F));
        if (!stopped.ok()) return stopped;
        if (code != doz760o::result::kSuccess) {
            DOZ760O_FAILURE("UsbCamera upgrade failed(%08X). \n", static_cast<unsigned>(code));
            DOZ760O_FAILURE("\n");
            FailureCause cause = upgradeFailureCause(code, !stillListed(*run));
            if (cause == FailureCause::NoAnswer && (session.leftWithin(kDoz760oRemovalGraceMs) || !stillListed(*run)))
                cause = FailureCause::Removed;
            // A camera in its boot ROM whose sections could not be made, in an installation without
            // boot code: it lacked the RAM boot code, which the camera did not refuse.
            if (bootMode && code == doz760o::result::kSectionListFailed && !doz760o::bootCodeInstalled())
                cause = FailureCause::Unavailable;
            return StepResult::failed(QStringLiteral("the camera's upgrade failed with result %1").arg(code), cause);
        }
        DOZ760O_OUTPUT("UsbCamera upgrade success. \n");
        DOZ760O_OUTPUT("\n");
        return StepResult::done();
    });
    // No idle limit of the engine's: the library bounds each of its own waits (the erase wait, every
    // request) and ends with a result code; the step itself bounds the time no request comes back.

    Step restart = makeStep(Phase::Write, "restart", [run](FlashSession& session) {
        session.expectRemoval();
        const std::uint8_t byte = doz760o::byte::kRestart;
        // The camera restarts as it takes the byte; whether the request reports success tells nothing.
        (void)doz760o::FicExtenCmdSet(run->designator.c_str(), doz760o::command::kRestart, 1, &byte);
        session.progress(100);
        return StepResult::done();
    });
    restart.deviceMayLeave = true;

    Flasher flasher;
    flasher.name = QStringLiteral("doz760o camera");
    flasher.steps = {check, choose, flash, restart};
    return flasher;
}

} // namespace firmware
