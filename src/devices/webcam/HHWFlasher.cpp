#include "devices/webcam/HHWFlasher.h"

#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "devices/webcam/VXHHWDevice.h"

#include <cmath>

namespace firmware {

Flasher hhwFlasher(std::shared_ptr<VXHHWDevice> device, QString path)
{
    Flasher flasher;
    flasher.name = QStringLiteral("hhw module");

    Step check = makeStep(Phase::Check, "firmware file", [device, path](FlashSession&) {
        if (const QString refusal = hhw::HHWCameraXUManager::refusalOf(path); !refusal.isEmpty()) {
            return StepResult::failed(refusal);
        }
        const hhw::HHWDeviceHandlePtr handle = device->handler();
        if ((!handle || !handle->isOpen()) && !device->findHandler()) {
            return StepResult::failed(
                QStringLiteral("the camera cannot be opened (is the udev rule 70-kestrova.rules installed?)"));
        }
        return StepResult::done();
    });

    Step write = makeStep(Phase::Write, "flash", [device, path](FlashSession& session) {
        const bool written = device->manager().upgradeFirmwareReportingHere(
            device->handler(), path,
            [&session](float progress) { session.progress(static_cast<int>(std::lround(progress * 100.0F))); }, {});
        return written ? StepResult::done()
                       : StepResult::failed(QStringLiteral("the module did not take the image: %1").arg(path));
    });
    write.idleTimeoutMs = kHHWWriteIdleTimeoutMs;
    write.deviceMayLeave = true;

    flasher.steps = {check, write};
    return flasher;
}

} // namespace firmware
