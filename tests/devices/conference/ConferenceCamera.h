#pragma once

#include "devices/update/FlasherWorld.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "platform/capture/SimCaptureBackend.h"

#include "devices/conference/ConferenceFlasher.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/core/services/CapturePreview.h"
#include "support/capture/CapturePreviewHold.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/conference/SimEcpPort.h"
#include "support/sim/report/FirmwareFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QThread>

#include <algorithm>
#include <functional>

namespace firmwaretest {

// A camera driven by VXKJ1Device on the simulated bus, its serial port on a pseudo-terminal, and
// a run whose every call is checked to come on the main thread.
class Camera {
public:
    explicit Camera(std::uint64_t type, conference::ecp::Crc8Kind crc = conference::ecp::Crc8Kind::Maxim)
        : world(type), serial(crc)
    {
    }
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // How often the flasher stopped the preview of the shared capture session (each stop makes
    // the pending opens stale with a new request id).
    std::uint64_t previewStops() const { return capture->sessionRequestID() - previewRequestsBefore; }

    firmware::SerialPortFinder port() const
    {
        return [path = portPath](const VXUSBDevice&) { return path; };
    }
    void start(firmware::Flasher flasher)
    {
        run = world.engine->start(steps.follow(std::move(flasher)), world.record,
                                  {.phase =
                                       [this](firmware::Phase phase, const QString&) {
                                           onMain();
                                           phases.push_back(phase);
                                       },
                                   .progress =
                                       [this](int percent) {
                                           onMain();
                                           progress.push_back(percent);
                                       },
                                   .finished =
                                       [this](const firmware::UpdateResult& result) {
                                           onMain();
                                           results.push_back(result);
                                       }});
    }
    bool ended() const { return !results.empty(); }
    // Lets the run move, its pauses passing in steps of 5 ms, until `condition` holds.
    bool runTo(const std::function<bool()>& condition) { return world.runTo(condition, 5); }
    // Silence: time passes in steps of a second until the run ends.
    bool waitOut()
    {
        return world.runUntil([&] {
            world.world.clock->advanceMs(1000);
            return ended();
        });
    }
    bool wrote(const QByteArray& head) const
    {
        const auto writes = world.device->writes();
        return std::ranges::any_of(writes, [&](const auto& write) { return write.bytes.startsWith(head); });
    }
    // Whether the run waits for the camera to come back from its restart.
    bool restarting() const { return inPhase(firmware::Phase::Attach); }
    bool inPhase(firmware::Phase phase) const { return !phases.empty() && phases.back() == phase; }
    // Whether the camera has been told the end of its camera image.
    bool cameraEnded() const
    {
        const auto announced = world.device->announcements();
        return std::ranges::any_of(announced, [](const auto& a) { return a.command == 5 && a.mode == 0; });
    }
    // The camera restarts: it leaves and comes back (after the manager's announcement delay) as
    // `back`, reporting `major`.0.0 as its version.
    void restart(const sim::SimIdentity& back, std::uint8_t major = 2)
    {
        world.device->setVersion(major, 0, 0);
        world.unplug();
        world.replug(back);
        world.advance(VXDeviceManager::kAnnouncementDelayMs);
    }
    // Lets the run move until it waits in `phase`, then restarts the camera as itself; false
    // when the run ended before.
    [[nodiscard]] bool restartIn(firmware::Phase phase, std::uint8_t major = 2)
    {
        if (!runTo([&] { return inPhase(phase) || ended(); }) || ended()) return false;
        restart(world.device->identity(), major);
        return true;
    }
    QString message() const { return results.empty() ? QString() : results[0].message; }

    firmwaretest::FlasherWorld<sim::SimConferenceCamera> world;
    sim::SimEcpPort serial;
    QString portPath = serial.path(); // where the flasher is told the camera's serial port is
    sim::FirmwareFiles files;
    std::vector<firmware::Phase> phases;
    std::vector<int> progress;
    std::vector<firmware::UpdateResult> results;
    int offMainThread = 0;
    StepTrace steps; // the steps the run has begun
    // The shared preview in the world's context, the flashers' stop of it, and a hold on its queue.
    testsupport::CapturePreviewHold preview;
    std::shared_ptr<VXDeviceAVCaptureManager> capture = preview.capture;
    std::uint64_t previewRequestsBefore = capture->sessionRequestID();
    firmware::UpdateRun run;

private:
    void onMain()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++offMainThread;
    }
};

inline QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace firmwaretest
