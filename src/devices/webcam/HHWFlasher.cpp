#include "devices/webcam/HHWFlasher.h"

#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "devices/webcam/VXHHWDevice.h"
#include "foundation/log/VXLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace firmware {

namespace {

// The file the check and the write take: the download, or the patched copy the patch step
// made. Written and read on the engine's worker only, one step after the other.
using PathHolder = std::shared_ptr<QString>;

// This camera's upgrade lines go to the log.
void note(const QString& line, bool error = false)
{
    if (error) {
        VX_LOG_ERROR(line);
    } else {
        VX_LOG_INFO(line);
    }
}

bool ensureHandle(VXHHWDevice& device)
{
    const hhw::HHWDeviceHandlePtr handle = device.handler();
    return (handle && handle->isOpen()) || device.findHandler();
}

// What the upgrade window's run adds to the flasher's steps.
enum class FileLines : std::uint8_t {
    None,
    // The write names the file flashed in a begin line and an end line.
    BeginAndEnd,
};

std::vector<Step> flashSteps(std::shared_ptr<VXHHWDevice> device, PathHolder path, FileLines lines)
{
    Step check = makeStep(Phase::Check, "firmware file", [device, path](FlashSession&) {
        if (const QString refusal = hhw::HHWCameraXUManager::refusalOf(*path); !refusal.isEmpty()) {
            return StepResult::failed(refusal);
        }
        if (!ensureHandle(*device)) {
            return StepResult::failed(
                QStringLiteral("the camera cannot be opened (is the udev rule 70-kestrova.rules installed?)"));
        }
        return StepResult::done();
    });

    Step write = makeStep(Phase::Write, "flash", [device, path, lines](FlashSession& session) {
        const bool named = lines == FileLines::BeginAndEnd;
        if (named) note(QStringLiteral("%1 begin upgrade").arg(*path));
        const bool written = device->manager().upgradeFirmwareReportingHere(
            device->handler(), *path, [&session](float progress) { session.progress(hhwProgressPercent(progress)); },
            {});
        if (named) {
            if (written) {
                note(QStringLiteral("%1 upgrade succeed").arg(*path));
            } else {
                note(QStringLiteral("%1 upgrade error").arg(*path), true);
            }
        }
        return written ? StepResult::done()
                       : StepResult::failed(QStringLiteral("the module did not take the image: %1").arg(*path));
    });
    write.idleTimeoutMs = kHHWWriteIdleTimeoutMs;
    write.deviceMayLeave = true;
    return {check, write};
}

// The download with `kept` at the kept region's offset; none when the download cannot be read or
// does not reach past the region.
std::optional<QByteArray> patched(const QString& downloadPath, const QByteArray& kept)
{
    QFile file(downloadPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray image = file.readAll();
    if (image.size() < kHHWKeptRegionAddress + kept.size()) return std::nullopt;
    image.replace(kHHWKeptRegionAddress, kept.size(), kept);
    return image;
}

} // namespace

QString hhwPatchedPath(const QString& downloadPath)
{
    const QFileInfo info(downloadPath);
    const QString suffix = info.suffix();
    const QString name = suffix.isEmpty() ? QStringLiteral("%1_patched").arg(info.fileName())
                                          : QStringLiteral("%1_patched.%2").arg(info.completeBaseName(), suffix);
    return info.dir().filePath(name);
}

Flasher hhwFlasher(std::shared_ptr<VXHHWDevice> device, QString path)
{
    Flasher flasher;
    flasher.name = QStringLiteral("hhw module");
    flasher.steps = flashSteps(std::move(device), std::make_shared<QString>(std::move(path)), FileLines::None);
    return flasher;
}

Flasher hhwUpgradeFlasher(std::shared_ptr<VXHHWDevice> device, QString downloadPath, bool repair)
{
    auto path = std::make_shared<QString>(downloadPath);

    Step patch = makeStep(Phase::Prepare, "patch", [device, path, downloadPath, repair](FlashSession& session) {
        // The module's transfers take the interface from the kernel driver: nothing may stream.
        if (StepResult idle = session.stopPreview(); !idle.ok()) return idle;
        if (repair) {
            note(QStringLiteral("Fix Error Upgrade"));
            return StepResult::done();
        }
        note(QStringLiteral("Not fix Error Upgrade"));
        const QByteArray kept =
            ensureHandle(*device) ? device->readFlash(kHHWKeptRegionAddress, kHHWKeptRegionLength) : QByteArray();
        if (kept.isEmpty()) return StepResult::done();
        const std::optional<QByteArray> image = patched(downloadPath, kept);
        if (!image) return StepResult::done();

        const QString copy = hhwPatchedPath(downloadPath);
        if (QFileInfo(copy).isDir()) {
            return StepResult::failed(QStringLiteral("the patched image cannot be written: %1 is a folder").arg(copy));
        }
        QSaveFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(*image) != image->size() || !file.commit()) {
            return StepResult::failed(
                QStringLiteral("the patched image cannot be written: %1 (%2)").arg(copy, file.errorString()));
        }
        *path = copy;
        return StepResult::done();
    });

    Flasher flasher;
    flasher.name = QStringLiteral("hhw module");
    flasher.steps = {patch};
    for (Step& step : flashSteps(std::move(device), path, FileLines::BeginAndEnd))
        flasher.steps.push_back(std::move(step));
    return flasher;
}

} // namespace firmware
