#pragma once

#include "ShowcaseCameras.h"
#include "ShowcaseCatalogue.h"
#include "ShowcaseSpeakerphones.h"

#include "devices/core/VXUSBDevice.h"
#include "support/server/TestHttpServer.h"
#include "support/sim/SimEnvironment.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <array>
#include <atomic>

#include <memory>
#include <vector>

class QTimer;

namespace showcase {

// One simulated product of the showcase: its row and the simulator standing in for it.
struct SimulatedProduct {
    const Product* product = nullptr;
    std::unique_ptr<sim::SimDevice> device;
    // A camera's video controls, capture device, chip and serial port; nullptr for the others.
    std::unique_ptr<ShowcaseCamera> camera;
    // The webcam took the served image whole and came back with the new version.
    bool upgraded = false;
    // When a camera that took its image restarts (the world's clock); -1 while none is due.
    std::int64_t restartDueMs = -1;
    // Under seeded timing, whether the device's next restart waits for its window to have taken
    // its last word (0), comes at once (1), or is not chosen yet (-1).
    int restartGoesAhead = -1;
};

// The world the showcase runs the application over: a sim::SimEnvironment (its own application
// context with simulated HID, USB, raw-HID and serial backends, a throw-away home folder), an
// in-memory keyring, simulated capture and UVC backends, the simulated products, and a loopback
// server with a newer firmware for every product that can take one.
//
// Every product sits at a location of its own, so the records of one device find each other as
// with real hardware: a camera's HID interface or USB device, its video controls, its capture
// device and its serial port share it (ShowcaseCamera). The capture devices stream: every
// running preview gets a new frame 25 times a second of real time. A webcam that took the served image whole comes back
// (unplugged and plugged) with the manifest's version, as a real one restarts into its new firmware; in a wall-clock
// world this is noticed by itself, in a virtual-time world the caller asks for it (takeNewFirmware()).
//
// Threads: main thread.
class ShowcaseWorld : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint8_t kNewVersion[3] = {1, 0, 1};
    static inline constexpr char kNewVersionText[] = "1.0.1";
    // The version the world offers `product`: kNewVersion, except for a product whose page offers no
    // update below a version of its own (the X30 of type 92 runs 1.5.6 and is offered 1.5.7, the
    // Y410 of type 32 runs 3.4.1 and is offered 3.4.2).
    static std::array<std::uint8_t, 3> newVersion(const Product& product);
    static QString newVersionText(const Product& product);

    explicit ShowcaseWorld(sim::SimEnvironment::Time time);
    // Stops the world's timers before anything of it goes: the environment still runs the events
    // that are due while it ends, and a timer of the world must not reach products already gone.
    ~ShowcaseWorld() override;

    // The desktop's audio server for a world about to be made: the world's throw-away home
    // replaces XDG_RUNTIME_DIR, where the server has its socket ("pulse/native", PipeWire's too),
    // and HOME, where its cookie lies. Called before the world, this passes the server's address
    // on in PULSE_SERVER (and its cookie in PULSE_COOKIE), unless they are set already, so that the
    // audio pages run against the desktop's real audio. Returns the address passed on, or an empty
    // text when the user's runtime folder holds no such socket.
    static QString keepDesktopAudioServer();

    sim::SimEnvironment& environment() { return environment_; }
    const std::shared_ptr<platform::SimCaptureBackend>& capture() const { return cameraServices_.capture; }

    // Adds the simulator of `product` (not plugged yet); nullptr when it has none.
    SimulatedProduct* add(const Product& product);
    const std::vector<std::unique_ptr<SimulatedProduct>>& simulated() const { return simulated_; }
    SimulatedProduct* find(std::uint64_t type) const;

    // A second device of the same model (its own serial number and location), not plugged.
    SimulatedProduct* addTwin(const SimulatedProduct& product);
    // Plugs `twin` while the device restarts into its new firmware (the stranger of a run).
    void arriveDuringRestart(SimulatedProduct* twin) { strangerOnRestart_ = twin; }
    void unplugTwins();
    // Whether the simulator holds any firmware it was sent (its receiver is not empty).
    static bool wasWritten(const SimulatedProduct& product);

    void plug(SimulatedProduct& product);
    void unplug(SimulatedProduct& product);
    // The product restarts: it leaves, `stranger` (when given and away) arrives meanwhile, and it
    // comes back.
    void restart(SimulatedProduct& product, SimulatedProduct* stranger);
    // The device manager's record of the product; nullptr while it has none. Not from inside the
    // nested loop of the device layer's start: the context holds the manager's slot while it makes it.
    VXUSBDevicePtr recordFor(const SimulatedProduct& product) const;

    // The loopback firmware service: a manifest ("device_upgrade_<stem>.json") and an image for
    // every simulated product that has a firmware.
    bool startFirmwareServer();
    QUrl manifestUrl(const SimulatedProduct& product) const;
    QByteArray image(const SimulatedProduct& product) const;
    static QByteArray imageOf(const Product& product);
    // Makes the loopback server the deployment's firmware services of the test environment, as an
    // installation's own settings would name them: the configuration file of the home folder
    // chooses the test environment, the service settings name the server (call before the
    // application starts, after startFirmwareServer()).
    void becomeTheDeployment();
    // Serves the manifest of `product` also at `path` (the address its page asks).
    void serveManifestAt(const SimulatedProduct& product, const QString& path);
    // From now on the image downloads fail with a server error, or serve a corrupted image.
    void failDownloads() { failDownloads_ = true; }
    void corruptImages() { corruptImages_ = true; }
    // A device whose simulator counts its share of the transfer (the ES25, the X30 with its RAVUVO
    // chip) leaves the bus by itself once it has `percent` of its images, however far the window
    // got between two looks.
    void unplugMidTransfer(int percent) { *unplugAt_ = percent; }
    // As unplugMidTransfer(), but the device stops answering or answers nonsense (the speakerphones).
    void answerMidTransfer(sim::SimDevice::Answers answers, int percent)
    {
        answersAt_->answers = answers;
        answersAt_->percent = percent;
    }
    // Ends every fault: downloads, images, and the chips that play one.
    void clearFaults();
    testsupport::TestHttpServer& server() { return server_; }
    // Brings back with the new version every webcam that took its image whole; true if any did.
    bool takeNewFirmware();
    // Brings back every device that restarts into its upgrade mode during a run (the control button).
    void takeRestarts();

signals:
    void pluggedChanged(SimulatedProduct* product);

private:
    // The product's simulator becomes that of `running` (a camera that leaves its boot ROM), at the
    // same location and with the same serial number, presenting `productId`.
    void becomeRunning(SimulatedProduct& simulated, const Product& running, std::uint16_t productId);

    sim::SimEnvironment environment_;
    ShowcaseCamera::Services cameraServices_;
    QTimer* framePump_ = nullptr;
    std::vector<std::unique_ptr<SimulatedProduct>> simulated_;
    std::vector<std::unique_ptr<SimulatedProduct>> twins_;
    SimulatedProduct* strangerOnRestart_ = nullptr;
    testsupport::TestHttpServer server_;
    QTimer* firmwareWatch_ = nullptr;
    std::atomic_bool failDownloads_{false};
    std::atomic_bool corruptImages_{false};
    std::shared_ptr<std::atomic_int> unplugAt_ = std::make_shared<std::atomic_int>(-1);
    std::shared_ptr<MidTransferAnswers> answersAt_ = std::make_shared<MidTransferAnswers>();
    QJsonObject serviceSettings_;
};

// The firmware-configuration service's answer carrying `data`, in its success envelope.
testsupport::TestHttpServer::Response configurationServiceReply(const QJsonObject& data);
// One group of a model's configuration: its one file, at `url` with `md5`, in `version`.
QJsonObject configurationGroup(const QString& name, const QString& version, const QUrl& url, const QString& md5);
// A model's configuration offering `groups` as `version`.
testsupport::TestHttpServer::Response configurationModelReply(const QJsonArray& groups, const QString& version);

} // namespace showcase
