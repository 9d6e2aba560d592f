#include "ShowcaseWorld.h"

#include "ShowcaseIdentity.h"
#include "ShowcaseSpeakerphones.h"
#include "ShowcaseUpgradeCameras.h"
#include "ShowcaseUpgradeQ13a.h"
#include "ShowcaseUpgradeTonewell.h"

#include "camera/chips/doz760o/Doz760oBootCode.h"
#include "cloud/http/VXNetworkConfiguration.h"
#include "devices/control/VXUSBControllerDevice.h"
#include "devices/core/ProductTable.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/core/VXHIDDevice.h"
#include "devices/dongle/RavuvoFlasher.h"
#include "devices/headset/VXESHeadsDevice.h"
#include "devices/report/Report7.h"
#include "devices/speakerphone/Q13aFlasher.h"
#include "firmware/config/VXFWConfigService.h"
#include "foundation/config/KestrovaConfig.h"
#include "pages/headset/VXES25UpgradeView.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/StandardPaths.h"
#include "platform/keychain/Keychain.h"
#include "platform/power/PowerInhibitor.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/keychain/MemoryKeychain.h"
#include "support/power/CountingInhibitor.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/control/SimControlButton.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/kj3/SimKJ3Camera.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"
#include "support/sim/tonewell/SimTonewell.h"
#include "support/sim/tonewell/SimTonewellAdapter.h"
#include "support/sim/webcam/SimWebcam.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace showcase {

namespace {

// The identity of `product`: its first HID product id (on an interface of the size its row
// reads), else its first USB product id; a location of its own.
sim::SimIdentity identityFor(const Product& product, sim::SimIdentity identity, int slot)
{
    const devices::ProductRow& row = devices::productRow(product.type);
    identity.vendorId = static_cast<std::uint16_t>(devices::kVoctaVendorId);
    // The streaming cameras are named in the strip by the USB product name they report
    // ("Tidecast-QLX"); the others by their row.
    identity.productName = row.has(devices::ProductFlag::kNamedByProductName)
                               ? QStringLiteral("Tidecast-%1").arg(QString::fromUtf8(row.shortName))
                               : product.fullName;
    identity.serialNumber = QStringLiteral("SIM%1").arg(product.type, 5, 10, QLatin1Char('0'));
    identity.locationId = 0x01000000u + static_cast<std::uint32_t>(slot + 1) * 0x00010000u;
    sim::SimInterface interface = identity.interfaces.empty() ? sim::SimInterface{} : identity.interfaces.front();
    if (product.presentedAs != product.type) {
        // No product id names the type: the product presents the ids of its stand-in's row.
        const devices::ProductRow& standIn = devices::productRow(product.presentedAs);
        const devices::ProductId& id = !standIn.hid.empty() ? *standIn.hid.begin() : *standIn.usb.begin();
        identity.productId = id.id;
        interface.maxInputReportSize = standIn.receiveLength;
        identity.interfaces = {interface};
    } else if (row.hid.empty() && row.usb.empty()) {
        identity.interfaces.clear(); // its chip's ids are set by ShowcaseCamera::usbIdentity
    } else if (!row.hid.empty()) {
        const devices::ProductId& id = *row.hid.begin();
        identity.productId = id.id;
        interface.maxInputReportSize = id.filter == devices::HidInterfaceFilter::Report64 ? 64 : row.receiveLength;
        identity.interfaces = {interface};
    } else {
        const devices::ProductId& id = *row.usb.begin();
        identity.productId = id.id;
        interface.maxInputReportSize = row.receiveLength;
        // A camera served through the USB table alone has no HID interface of its own.
        identity.interfaces = id.hidMatchedOnly || product.simulator != SimulatorKind::UvcCamera
                                  ? std::vector<sim::SimInterface>{interface}
                                  : std::vector<sim::SimInterface>{};
    }
    return ShowcaseCamera::usbIdentity(product, identity);
}

std::unique_ptr<sim::SimDevice> makeSimulator(const Product& product, sim::SimEnvironment& world, int slot)
{
    auto hid = world.hid;
    auto usb = world.usb;
    switch (product.simulator) {
        case SimulatorKind::None:
            return nullptr;
        case SimulatorKind::Webcam:
            return std::make_unique<sim::SimWebcam>(hid, usb,
                                                    identityFor(product, sim::SimWebcam::defaultIdentity(), slot));
        case SimulatorKind::Speakerphone:
            return std::make_unique<sim::SimSpeakerphone>(
                hid, usb, sim::SimSpeakerphone::Model::Full,
                identityFor(product, sim::SimSpeakerphone::defaultIdentity(), slot));
        case SimulatorKind::CompactSpeakerphone:
            return std::make_unique<sim::SimSpeakerphone>(
                hid, usb, sim::SimSpeakerphone::Model::Compact,
                identityFor(product, sim::SimSpeakerphone::defaultIdentity(), slot));
        case SimulatorKind::Tonewell:
            if (isTonewellSpeakerphoneUpgrade(product)) {
                return makeTonewellSpeakerphone(world, identityFor(product, tonewellSpeakerphoneIdentity(), slot));
            }
            return std::make_unique<sim::SimTonewell>(hid, usb,
                                                      identityFor(product, sim::SimTonewell::defaultIdentity(), slot));
        case SimulatorKind::TonewellAdapter:
            return std::make_unique<sim::SimTonewellAdapter>(
                hid, usb, identityFor(product, sim::SimTonewellAdapter::defaultIdentity(), slot));
        case SimulatorKind::Headset:
            return std::make_unique<sim::SimHeadset>(hid, usb,
                                                     identityFor(product, sim::SimHeadset::defaultIdentity(), slot));
        case SimulatorKind::AdapterX20:
            return std::make_unique<sim::SimAudioAdapter>(
                hid, usb, sim::SimAudioAdapter::Model::X20,
                identityFor(product, sim::SimAudioAdapter::defaultIdentity(), slot));
        case SimulatorKind::AdapterX30:
            return std::make_unique<sim::SimAudioAdapter>(
                hid, usb, sim::SimAudioAdapter::Model::X30,
                identityFor(product, sim::SimAudioAdapter::defaultIdentity(), slot));
        case SimulatorKind::ControlButton:
            return std::make_unique<sim::SimControlButton>(
                hid, usb, identityFor(product, sim::SimControlButton::defaultIdentity(), slot));
        case SimulatorKind::ConferenceCamera:
            return std::make_unique<sim::SimConferenceCamera>(
                hid, usb, identityFor(product, sim::SimConferenceCamera::defaultIdentity(), slot));
        case SimulatorKind::KJ3Camera:
            return std::make_unique<sim::SimKJ3Camera>(
                hid, usb, identityFor(product, sim::SimKJ3Camera::defaultIdentity(), slot));
        case SimulatorKind::UvcCamera:
        case SimulatorKind::BootCamera:
        case SimulatorKind::HHWCamera:
            return std::make_unique<sim::SimDevice>(hid, usb, identityFor(product, sim::SimIdentity{}, slot));
    }
    return nullptr;
}

// The RAM boot codes of the DOZ760o chips, as a deployment keeps them in a folder of its own (the
// chip runs one before it reads its flash in its boot ROM); returns the folder.
QString writeBootCodes(testsupport::Sandbox& sandbox)
{
    const QString folder = sandbox.path(QStringLiteral("doz760o"));
    QDir().mkpath(folder);
    for (const doz760o::BootCodeImage& image : doz760o::kBootCodeImages) {
        QFile file(QDir(folder).filePath(doz760o::bootCodeFileName(image)));
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray code(static_cast<qsizetype>(image.length), '\0');
            for (qsizetype i = 0; i < code.size(); ++i) {
                code[i] = static_cast<char>((i * 13 + image.chip) & 0xFF);
            }
            file.write(code);
        }
    }
    return folder;
}

// The ES25 takes three images, each in a stream of its own (the packet command names it), filed by
// the chip names in their file names.
struct Es25Image {
    int command;
    const char* part;   // of the manifest
    const char* marker; // in the file name
    int bytes;
};
constexpr int kEs25Piece = 53;
const Es25Image kEs25Images[] = {
    {4, "root", VXES25UpgradeView::kRootMarker, VXESHeadsDevice::kFile1HeadBytes + 4 + 3 * kEs25Piece},
    {5, "bt", VXES25UpgradeView::kBluetoothMarker, 10 * kEs25Piece},
    {0, "kernel", VXES25UpgradeView::kKernelMarker, 4 * kEs25Piece},
};

bool isEs25(const Product& product)
{
    return product.upgradeView == QLatin1String("VXES25UpgradeView");
}

QByteArray es25Image(const Product& product, const Es25Image& image)
{
    QByteArray bytes(image.bytes, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 29 + image.command * 11 + static_cast<qsizetype>(product.type)) & 0xFF);
    }
    return bytes;
}

// The products whose page offers no update below a version of its own: the version each runs in
// the world, and the one it is offered.
struct RunsAbove {
    std::uint64_t type;
    std::array<std::uint8_t, 3> runs;
    std::array<std::uint8_t, 3> offered;
};
constexpr RunsAbove kRunsAbove[] = {
    {92, {1, 5, 6}, {1, 5, 7}}, // the X30 of type 92: none below 1.5.6
    {32, {3, 4, 1}, {3, 4, 2}}, // the Y410 on its TOF page: none below "3.4.1" in plain text order
};

const RunsAbove* runsAbove(const Product& product)
{
    for (const RunsAbove& each : kRunsAbove) {
        if (each.type == product.type) {
            return &each;
        }
    }
    return nullptr;
}

QByteArray imageFor(const Product& product);

// Where a family's simulator does not finish an upgrade by itself, it is told to: the headset
// accepts the begin and reports the end of a transfer as a success, the X30 adapter judges what
// it received.
void takesImages(ShowcaseWorld& world, const Product& product, sim::SimDevice& device,
                 const std::shared_ptr<std::atomic_int>& unplugAt, const std::shared_ptr<MidTransferAnswers>& answersAt)
{
    if (!product.hasFirmware()) {
        return;
    }
    cameraTakesImages(product, device);
    prepareChipOnly(world, product, device);
    tonewellTakesImages(product, device, unplugAt, answersAt);
    if (auto* headset = dynamic_cast<sim::SimHeadset*>(&device); headset != nullptr && isEs25(product)) {
        // The ES25 accepts the begin and answers each image once all of it is in.
        headset->respond(7, 3, 1, [headset](const sim::SimRequest& request) {
            sim::Replies replies = headset->handle(request);
            replies.push_back(report::report7Set(3, 1, sim::bytesOf({0x20})));
            return replies;
        });
        for (const Es25Image& image : kEs25Images) {
            headset->respond(8, 3, static_cast<std::uint8_t>(image.command),
                             [headset, image, unplugAt](const sim::SimRequest& request) {
                                 sim::Replies replies = headset->handle(request);
                                 int total = 0;
                                 int got = 0;
                                 for (const Es25Image& each : kEs25Images) {
                                     total += each.bytes;
                                     got += static_cast<int>(headset->dataStream(each.command).bytes().size());
                                 }
                                 const int percent = unplugAt->load();
                                 if (percent >= 0 && got * 100 >= percent * total) {
                                     unplugAt->store(-1);
                                     headset->unplug(); // the user pulls the plug
                                     return sim::Replies{};
                                 }
                                 if (headset->dataStream(image.command).bytes().size() >= image.bytes) {
                                     replies.push_back(report::report7Set(3, static_cast<std::uint8_t>(image.command),
                                                                          sim::bytesOf({0, 0, 0x20})));
                                 }
                                 return replies;
                             });
        }
    } else if (auto* headset = dynamic_cast<sim::SimHeadset*>(&device)) {
        headset->scriptReplies(8, 3, 1, {sim::bytesOf({8, 3, 1, 0, 0, 1, 1, 0x20})});
        headset->scriptReplies(8, 3, 5,
                               {sim::bytesOf({8, 3, 5, 0, 0, 1, 1, 0x20}), sim::bytesOf({8, 3, 3, 0, 0, 1, 1, 0x20})});
    } else if (auto* adapter = dynamic_cast<sim::SimAudioAdapter*>(&device);
               adapter != nullptr && product.upgradeView == QLatin1String("VXRAVUVOUpgradeView")) {
        // The chip behind the adapter takes the packets and restarts at the closing one. Unplugged
        // midway, the adapter leaves by itself once the chip holds that share of the image (a whole
        // transfer may pass between two looks at the window).
        adapter->setRavuvoChip(true);
        adapter->setRestartOnClosing(true);
        const qsizetype total = imageFor(product).size() - firmware::kRavuvoHeaderBytes;
        adapter->setRavuvoScript([adapter, unplugAt, total](const QByteArray&, const sim::Replies& own) {
            const int percent = unplugAt->load();
            if (percent >= 0 && adapter->ravuvoData().size() * 100 >= percent * total) {
                unplugAt->store(-1);
                adapter->unplug(); // the user pulls the plug
                return sim::Replies{};
            }
            return own;
        });
    } else if (auto* adapter = dynamic_cast<sim::SimAudioAdapter*>(&device)) {
        adapter->setAnswersUpgradeEnd(true);
    } else if (auto* button = dynamic_cast<sim::SimControlButton*>(&device)) {
        button->setRestartsIntoUpgradeMode(true);
    } else if (auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(&device);
               speaker != nullptr && burnsWithTool(product)) {
        prepareBurn(world, product, *speaker, unplugAt, answersAt);
    } else if (auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(&device)) {
        preparePull(world, product, *speaker, unplugAt, answersAt);
    }
    if (const RunsAbove* above = runsAbove(product)) {
        const auto [major, minor, patch] = above->runs;
        if (auto* adapter = dynamic_cast<sim::SimAudioAdapter*>(&device)) {
            adapter->setVersion(sim::bytesOf({major, minor, patch}));
        } else if (auto* webcam = dynamic_cast<sim::SimWebcam*>(&device)) {
            webcam->setVersion(major, minor, patch);
        }
    }
}

// The control button's firmware is Intel HEX text: data records of 16 bytes, then the end record
// (the image is small enough for 16-bit addresses).
QByteArray intelHex(const QByteArray& data)
{
    QByteArray text;
    const auto record = [&text](std::uint8_t type, std::uint16_t address, const QByteArray& bytes) {
        std::uint8_t sum = static_cast<std::uint8_t>(bytes.size() + (address >> 8) + (address & 0xFF) + type);
        for (char c : bytes) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
        const QByteArray head =
            QByteArray(1, static_cast<char>(bytes.size())) + char(address >> 8) + char(address & 0xFF) + char(type);
        text += ':' + (head + bytes + char(static_cast<std::uint8_t>(-sum))).toHex().toUpper() + '\n';
    };
    // From the first address the button takes (below it is its boot loader, which is never sent).
    for (qsizetype at = 0; at < data.size(); at += 16) {
        record(0, static_cast<std::uint16_t>(VXUSBControllerDevice::kFirstSentDataAddress + at), data.mid(at, 16));
    }
    record(1, 0, {});
    return text;
}

// What a simulator holds of the firmware it was sent, and the length it was told.
struct Received {
    QByteArray bytes;
    std::optional<std::uint32_t> announcedLength;
};
std::optional<Received> received(sim::SimDevice& device)
{
    if (auto* webcam = dynamic_cast<sim::SimWebcam*>(&device)) {
        return Received{webcam->firmware().bytes(), webcam->announcedLength()};
    }
    if (auto* headset = dynamic_cast<sim::SimHeadset*>(&device)) {
        // The ES25's three streams, in the order of its images; else the one file.
        QByteArray streams;
        for (const Es25Image& image : kEs25Images) {
            streams += headset->dataStream(image.command).bytes();
        }
        if (!streams.isEmpty()) {
            return Received{streams, std::uint32_t(streams.size())};
        }
        return Received{headset->oneFile().bytes(), headset->announcedLength()};
    }
    if (auto* adapter = dynamic_cast<sim::SimAudioAdapter*>(&device)) {
        if (const QByteArray chip = adapter->ravuvoData(); !chip.isEmpty()) {
            // The RAVUVO chip: what followed the file's header; no length is announced.
            return Received{chip, std::uint32_t(chip.size())};
        }
        return Received{adapter->firmware().bytes(), adapter->announcedLength()};
    }
    if (auto* button = dynamic_cast<sim::SimControlButton*>(&device)) {
        // What its data records carried, behind the address they named; no length is announced.
        QByteArray bytes;
        for (const sim::SimControlButton::Record& record : button->records()) {
            if (record.type == 0) {
                bytes += record.data;
            }
        }
        return Received{bytes, std::uint32_t(bytes.size())};
    }
    if (auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(&device)) {
        // It restarts by itself after each part (playRestartAfterPart), never on what it holds.
        return Received{speaker->pulledMain() + speaker->pulledBluetooth() + speaker->acceptedBlocks(2) +
                            speaker->acceptedBlocks(4),
                        std::nullopt};
    }
    return std::nullopt;
}

// The simulator restarts into the new firmware: it forgets the transfer and reports the new version.
void restartWithNewVersion(const Product& product, sim::SimDevice& device)
{
    const auto [major, minor, patch] = ShowcaseWorld::newVersion(product);
    if (auto* webcam = dynamic_cast<sim::SimWebcam*>(&device)) {
        webcam->firmware().reset();
        webcam->setVersion(major, minor, patch);
    } else if (auto* headset = dynamic_cast<sim::SimHeadset*>(&device)) {
        headset->oneFile().reset();
        for (const Es25Image& image : kEs25Images) {
            headset->dataStream(image.command).reset();
        }
        headset->setVersion(sim::bytesOf({major, minor, patch, major, minor, patch}));
    } else if (auto* adapter = dynamic_cast<sim::SimAudioAdapter*>(&device)) {
        adapter->firmware().reset();
        adapter->setVersion(sim::bytesOf({major, minor, patch}));
    } else if (auto* button = dynamic_cast<sim::SimControlButton*>(&device)) {
        button->setVersion(major, minor, patch);
    }
}

// A firmware image of a few dozen report-8 chunks, different for every product.
QByteArray imageFor(const Product& product)
{
    if (upgradesThroughCamera(product)) {
        return cameraImage(product);
    }
    if (burnsWithTool(product)) {
        QByteArray all;
        for (const BurnImage& image : burnImages(product)) {
            all += image.bytes;
        }
        return all;
    }
    if (isEs25(product)) {
        QByteArray all;
        for (const Es25Image& image : kEs25Images) {
            all += es25Image(product, image);
        }
        return all;
    }
    QByteArray bytes(117 * 24 + 51, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 31 + static_cast<qsizetype>(product.type) * 7) & 0xFF);
    }
    return bytes;
}

// The file the server serves: the image, in the form the product's flasher reads.
QByteArray servedImage(const Product& product)
{
    return product.simulator == SimulatorKind::ControlButton ? intelHex(imageFor(product)) : imageFor(product);
}

// The files the server serves for `product`, each under the manifest's part that names it: one
// image for every part a window may ask for, or the ES25's three.
struct ServedFile {
    const char* part;
    QString path;
    QByteArray bytes;
};
std::vector<ServedFile> servedFiles(const Product& product)
{
    std::vector<ServedFile> files;
    if (burnsWithTool(product)) {
        for (const BurnImage& image : burnImages(product)) {
            files.push_back({image.part, QStringLiteral("/firmware/%1").arg(image.fileName), image.bytes});
        }
        return files;
    }
    if (isEs25(product)) {
        for (const Es25Image& image : kEs25Images) {
            files.push_back({image.part,
                             QStringLiteral("/firmware/ES25_%1_%2.bin")
                                 .arg(QLatin1String(image.marker), ShowcaseWorld::newVersionText(product)),
                             es25Image(product, image)});
        }
        return files;
    }
    if (upgradesThroughTonewell(product)) {
        for (const TonewellFile& file : tonewellFiles(product)) {
            files.push_back({file.part, file.path, file.bytes});
        }
        return files;
    }
    const QString path = QStringLiteral("/firmware/%1.bin").arg(product.fileStem());
    const std::vector<const char*> parts = upgradesThroughCamera(product)
                                               ? cameraManifestParts(product)
                                               : std::vector<const char*>{"kernel", "bt", "audio", "kernelAdd"};
    for (const char* part : parts) {
        files.push_back({part, path, servedImage(product)});
    }
    return files;
}

} // namespace

std::array<std::uint8_t, 3> ShowcaseWorld::newVersion(const Product& product)
{
    if (const RunsAbove* above = runsAbove(product)) {
        return above->offered;
    }
    return {kNewVersion[0], kNewVersion[1], kNewVersion[2]};
}

QString ShowcaseWorld::newVersionText(const Product& product)
{
    const std::array<std::uint8_t, 3> version = newVersion(product);
    return QStringLiteral("%1.%2.%3").arg(version[0]).arg(version[1]).arg(version[2]);
}

ShowcaseWorld::ShowcaseWorld(sim::SimEnvironment::Time time) : environment_(time)
{
    platform::AppContext& context = environment_.context();
    // Nothing reaches the user's keyring, cameras or the deployment's service settings.
    context.set<platform::Keychain>(std::make_shared<testsupport::MemoryKeychain>());
    // An upgrade holds a simulated sleep inhibitor, not the desktop's.
    context.set<platform::PowerInhibitor>(std::make_shared<testsupport::CountingInhibitor>());
    cameraServices_.capture = platform::SimCaptureBackend::create();
    cameraServices_.uvcBus = std::make_shared<platform::SimulatedUvcBus>();
    cameraServices_.serialPorts = environment_.serial;
    context.set<platform::CaptureBackend>(cameraServices_.capture);
    platform::UvcBus::setInstance(cameraServices_.uvcBus);
    // The cameras stream on real time, also in a world of virtual time: 25 frames a second for
    // people to look at, 10 in a photograph run (enough to see the picture move).
    constexpr int kFrameIntervalMs = 40;
    constexpr int kPhotographFrameIntervalMs = 100;
    framePump_ = new QTimer(this);
    framePump_->setInterval(environment_.followsWallClock() ? kFrameIntervalMs : kPhotographFrameIntervalMs);
    connect(framePump_, &QTimer::timeout, this, [this] { cameraServices_.capture->deliverFrames(); });
    framePump_->start();
    serviceSettings_.insert(QLatin1String(doz760o::kBootCodeFolderSetting), writeBootCodes(environment_.sandbox));
    serviceSettings_.insert(QLatin1String(firmware::kQ13aBurnToolKey), burnToolPath());
    platform::ServiceSettings::instance().setValuesForTesting(serviceSettings_);
    if (environment_.followsWallClock()) {
        firmwareWatch_ = new QTimer(this);
        firmwareWatch_->setInterval(250);
        connect(firmwareWatch_, &QTimer::timeout, this, [this] { takeNewFirmware(); });
        firmwareWatch_->start();
    }
}

ShowcaseWorld::~ShowcaseWorld()
{
    // First of all: the firmware watch would otherwise fire while the environment below ends,
    // after the products it walks are gone.
    delete firmwareWatch_;
    firmwareWatch_ = nullptr;
    delete framePump_;
    framePump_ = nullptr;
    server_.stop();
    for (auto& twin : twins_) {
        simulated_.push_back(std::move(twin));
    }
    for (const auto& product : simulated_) {
        if (product->device->isPlugged()) {
            product->device->unplug();
            if (product->camera) {
                product->camera->unplug(cameraServices_);
            }
        }
    }
    environment_.settle();
    platform::UvcBus::setInstance(nullptr);
}

QString ShowcaseWorld::keepDesktopAudioServer()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/pulse/native");
    if (runtime.isEmpty() || !QFileInfo(socket).exists()) {
        return QString();
    }
    const QString address = QStringLiteral("unix:") + socket;
    if (!qEnvironmentVariableIsSet("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", address.toLocal8Bit());
    }
    // PipeWire and a PulseAudio of the same user let a client in without it; a server that asks
    // for it finds it here.
    const QString cookie = qEnvironmentVariable("HOME") + QStringLiteral("/.config/pulse/cookie");
    if (!qEnvironmentVariableIsSet("PULSE_COOKIE") && QFileInfo(cookie).isFile()) {
        qputenv("PULSE_COOKIE", cookie.toLocal8Bit());
    }
    return qEnvironmentVariable("PULSE_SERVER");
}

SimulatedProduct* ShowcaseWorld::add(const Product& product)
{
    if (SimulatedProduct* existing = find(product.type)) {
        return existing;
    }
    auto device = makeSimulator(product, environment_, static_cast<int>(simulated_.size()));
    if (!device) {
        return nullptr;
    }
    auto simulated = std::make_unique<SimulatedProduct>();
    simulated->product = &product;
    giveIdentity(product, *device);
    takesImages(*this, product, *device, unplugAt_, answersAt_);
    simulated->camera = ShowcaseCamera::make(product, device->identity());
    simulated->device = std::move(device);
    simulated_.push_back(std::move(simulated));
    return simulated_.back().get();
}

SimulatedProduct* ShowcaseWorld::addTwin(const SimulatedProduct& original)
{
    const Product& product = *original.product;
    const int slot = static_cast<int>(simulated_.size() + twins_.size()) + 1;
    auto device = makeSimulator(product, environment_, slot);
    if (!device) {
        return nullptr;
    }
    giveIdentity(product, *device);
    takesImages(*this, product, *device, unplugAt_, answersAt_);
    sim::SimIdentity identity = device->identity();
    identity.serialNumber += QStringLiteral("B");
    identity.locationId = 0x01000000u + static_cast<std::uint32_t>(slot + 1) * 0x00010000u;
    device->setIdentity(identity);
    giveTwinIdentity(*device);
    auto twin = std::make_unique<SimulatedProduct>();
    twin->product = &product;
    twin->camera = ShowcaseCamera::make(product, device->identity());
    twin->device = std::move(device);
    twins_.push_back(std::move(twin));
    return twins_.back().get();
}

void ShowcaseWorld::unplugTwins()
{
    strangerOnRestart_ = nullptr;
    for (const auto& twin : twins_) {
        unplug(*twin);
    }
}

bool ShowcaseWorld::wasWritten(const SimulatedProduct& product)
{
    if (upgradesThroughCamera(*product.product)) {
        return cameraWasWritten(product);
    }
    if (burnsWithTool(*product.product)) {
        const BurnModeDevice* burn = burnModeOf(*product.device);
        return burn != nullptr && burn->wasWritten();
    }
    if (upgradesThroughTonewell(*product.product)) {
        return tonewellWasWritten(product);
    }
    const std::optional<Received> got = received(*product.device);
    return got && !got->bytes.isEmpty();
}

SimulatedProduct* ShowcaseWorld::find(std::uint64_t type) const
{
    for (const auto& product : simulated_) {
        if (product->product->type == type) {
            return product.get();
        }
    }
    return nullptr;
}

void ShowcaseWorld::plug(SimulatedProduct& product)
{
    if (!product.device->isPlugged()) {
        // Plugged in as itself, the Q13A leaves its burn mode.
        if (BurnModeDevice* burn = burnModeOf(*product.device)) {
            burn->leave();
        }
        // The ES25 starts afresh: a transfer it did not finish is forgotten.
        if (auto* headset = dynamic_cast<sim::SimHeadset*>(product.device.get());
            headset != nullptr && isEs25(*product.product)) {
            for (const Es25Image& image : kEs25Images) {
                headset->dataStream(image.command).reset();
            }
        }
        prepareTonewellPlug(product);
        if (product.camera) {
            product.camera->plug(cameraServices_);
        }
        product.device->plug();
        emit pluggedChanged(&product);
    }
}

void ShowcaseWorld::unplug(SimulatedProduct& product)
{
    if (product.device->isPlugged()) {
        product.device->unplug();
        if (product.camera) {
            product.camera->unplug(cameraServices_);
        }
        emit pluggedChanged(&product);
    }
}

testsupport::TestHttpServer::Response configurationServiceReply(const QJsonObject& data)
{
    const QJsonObject envelope{{QStringLiteral("code"), 0},
                               {QStringLiteral("msg"), QStringLiteral("success")},
                               {QStringLiteral("data"), data}};
    return testsupport::TestHttpServer::Response::with(200, QJsonDocument(envelope).toJson(QJsonDocument::Compact),
                                                       "application/json");
}

QJsonObject configurationGroup(const QString& name, const QString& version, const QUrl& url, const QString& md5)
{
    const QJsonObject entry{{QStringLiteral("url"), url.toString()}, {QStringLiteral("md5"), md5}};
    return QJsonObject{{QStringLiteral("group_name"), name},
                       {QStringLiteral("version"), version},
                       {QStringLiteral("list"), QJsonArray{entry}}};
}

testsupport::TestHttpServer::Response configurationModelReply(const QJsonArray& groups, const QString& version)
{
    return configurationServiceReply(
        {{QStringLiteral("platforms"), QJsonArray{QJsonObject{{QStringLiteral("platform"), QStringLiteral("macOS")}}}},
         {QStringLiteral("firmwares"), groups},
         {QStringLiteral("display_version"), version}});
}

void ShowcaseWorld::restart(SimulatedProduct& product, SimulatedProduct* stranger)
{
    unplug(product);
    environment_.settle();
    if (stranger != nullptr && !stranger->device->isPlugged()) {
        plug(*stranger);
        environment_.settle();
    }
    plug(product);
}

VXUSBDevicePtr ShowcaseWorld::recordFor(const SimulatedProduct& product) const
{
    return product.device->isPlugged() ? environment_.recordFor(*product.device) : nullptr;
}

bool ShowcaseWorld::startFirmwareServer()
{
    for (const auto& simulated : simulated_) {
        const Product& product = *simulated->product;
        if (!product.hasFirmware()) {
            continue;
        }
        for (const ServedFile& file : servedFiles(product)) {
            const QByteArray bytes = file.bytes;
            server_.route("GET", file.path, [this, bytes](const testsupport::TestHttpServer::Request&) {
                if (failDownloads_) {
                    return testsupport::TestHttpServer::Response::with(500, "internal server error", "text/plain");
                }
                QByteArray served = bytes;
                if (corruptImages_ && !served.isEmpty()) {
                    served[served.size() / 2] = static_cast<char>(served[served.size() / 2] ^ 0x5A);
                }
                return testsupport::TestHttpServer::Response::with(200, served);
            });
        }
        serveManifestAt(*simulated, QStringLiteral("/firmware/device_upgrade_%1.json").arg(product.fileStem()));
        if (const std::vector<ServedFile> files = servedFiles(product); !files.empty()) {
            serveCameraConfiguration(server_, product, files.front().path, files.front().bytes);
        }
        serveTonewellConfiguration(server_, product);
    }
    return server_.isRunning() || server_.start();
}

void ShowcaseWorld::serveManifestAt(const SimulatedProduct& simulated, const QString& path)
{
    const Product& product = *simulated.product;
    const std::vector<ServedFile> files = servedFiles(product);
    QJsonObject manifest;
    manifest.insert(QStringLiteral("type"), product.name);
    for (const ServedFile& file : files) {
        manifest.insert(QStringLiteral("%1_version").arg(QLatin1String(file.part)), newVersionText(product));
    }
    // The address is only known once the server runs: the manifest is made per request.
    server_.route("GET", path, [this, manifest, files](const testsupport::TestHttpServer::Request&) mutable {
        for (const ServedFile& file : files) {
            const QString md5 =
                QString::fromLatin1(QCryptographicHash::hash(file.bytes, QCryptographicHash::Md5).toHex());
            manifest.insert(QStringLiteral("%1_url").arg(QLatin1String(file.part)), server_.url(file.path).toString());
            manifest.insert(QStringLiteral("%1_md5").arg(QLatin1String(file.part)), md5);
        }
        return testsupport::TestHttpServer::Response::with(200, QJsonDocument(manifest).toJson(QJsonDocument::Compact),
                                                           "application/json");
    });
}

void ShowcaseWorld::becomeTheDeployment()
{
    const QString folder =
        QDir(platform::StandardPaths::documentsFolder()).filePath(QLatin1String(KestrovaConfig::kFolderName));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QLatin1String(KestrovaConfig::kFileName)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(QJsonObject{{QLatin1String(KestrovaConfig::kConfigurationKey),
                                              QLatin1String(KestrovaConfig::kDebugValue)}})
                       .toJson());
    }
    serviceSettings_.insert(QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting),
                            server_.baseUrl() + QStringLiteral("/"));
    serviceSettings_.insert(QLatin1String(VXFWConfigServiceSettings::kTestBaseUrlSetting),
                            server_.baseUrl() + QStringLiteral("/"));
    serviceSettings_.insert(QLatin1String(VXFWConfigServiceSettings::kTestSigningKeySetting),
                            QLatin1String(kConfigurationSigningKey));
    platform::ServiceSettings::instance().setValuesForTesting(serviceSettings_);
}

QUrl ShowcaseWorld::manifestUrl(const SimulatedProduct& product) const
{
    return server_.url(QStringLiteral("/firmware/device_upgrade_%1.json").arg(product.product->fileStem()));
}

QByteArray ShowcaseWorld::image(const SimulatedProduct& product) const
{
    return imageOf(*product.product);
}

QByteArray ShowcaseWorld::imageOf(const Product& product)
{
    return product.hasFirmware() ? imageFor(product) : QByteArray();
}

void ShowcaseWorld::clearFaults()
{
    failDownloads_ = false;
    corruptImages_ = false;
    *unplugAt_ = -1;
    answersAt_->percent = -1;
    for (const auto& simulated : simulated_) {
        clearCameraFault(*simulated);
        clearChipFault(*this, *simulated);
    }
}

void ShowcaseWorld::takeRestarts()
{
    for (const auto& simulated : simulated_) {
        playRestartAfterPart(*this, *simulated, strangerOnRestart_);
        playUpgradeModeRestart(*this, *simulated);
        playTonewellRestart(*this, *simulated, strangerOnRestart_);
        // A camera whose chip left the bus mid-transfer leaves whole.
        if (cameraLeft(*simulated) && simulated->device->isPlugged()) {
            unplug(*simulated);
        }
        // A camera that restarts into its new firmware while its window waits for it: a moment
        // after it took the image and answered its end.
        constexpr std::int64_t kCameraRestartMs = 2000;
        const std::int64_t now = environment_.clock->nowMs();
        if (!simulated->upgraded && simulated->device->isPlugged() && simulated->restartDueMs < 0 &&
            upgradesThroughCamera(*simulated->product) && cameraRestartsInWindow(*simulated->product) &&
            cameraTookImage(*simulated)) {
            // Under seeded timing the camera takes its own time over it, at once or up to the moment.
            const auto& timing = environment_.timing();
            simulated->restartDueMs = now + (timing ? timing->deviceMomentMs(kCameraRestartMs) : kCameraRestartMs);
        }
        if (simulated->restartDueMs >= 0 && now >= simulated->restartDueMs) {
            simulated->restartDueMs = -1;
            simulated->upgraded = true;
            restartCamera(*simulated, newVersion(*simulated->product));
            unplug(*simulated);
            environment_.settle();
            if (strangerOnRestart_ != nullptr) {
                plug(*strangerOnRestart_);
                environment_.settle();
            }
            plug(*simulated);
        }
        // A button that restarts into its upgrade mode comes back at once.
        if (auto* button = dynamic_cast<sim::SimControlButton*>(simulated->device.get());
            button != nullptr && button->restartPending() && simulated->device->isPlugged()) {
            button->takeRestart();
            unplug(*simulated);
            environment_.settle();
            plug(*simulated);
        }
        // The RAVUVO chip restarts into its new firmware at the closing packet, and its adapter
        // returns while the window waits for it.
        if (auto* adapter = dynamic_cast<sim::SimAudioAdapter*>(simulated->device.get());
            adapter != nullptr && !simulated->upgraded && !adapter->isPlugged() && adapter->ravuvoClosing() &&
            adapter->ravuvoData() == imageFor(*simulated->product).mid(firmware::kRavuvoHeaderBytes)) {
            simulated->upgraded = true;
            restartWithNewVersion(*simulated->product, *adapter);
            environment_.settle();
            plug(*simulated);
        }
    }
}

void ShowcaseWorld::becomeRunning(SimulatedProduct& simulated, const Product& running, std::uint16_t productId)
{
    const sim::SimIdentity before = simulated.device->identity();
    auto device = makeSimulator(running, environment_, 0);
    sim::SimIdentity identity = device->identity();
    identity.locationId = before.locationId;
    identity.serialNumber = before.serialNumber;
    identity.productId = productId;
    device->setIdentity(identity);
    giveIdentity(running, *device);
    simulated.camera = ShowcaseCamera::make(running, device->identity());
    simulated.device = std::move(device);
}

bool ShowcaseWorld::takeNewFirmware()
{
    takeRestarts();
    bool any = false;
    for (const auto& simulated : simulated_) {
        if (simulated->upgraded || !simulated->product->hasFirmware()) {
            continue;
        }
        // The Q13A burned whole: the user plugs it in again, as its window asks.
        if (BurnModeDevice* burn = burnModeOf(*simulated->device); burn != nullptr) {
            if (!burn->holdsNewFirmware()) {
                continue;
            }
            simulated->upgraded = true;
            restartWithBurnedFirmware(*simulated->product, *simulated->device);
            unplug(*simulated);
            burn->leave();
            if (strangerOnRestart_ != nullptr) {
                plug(*strangerOnRestart_);
                environment_.settle();
            }
            plug(*simulated);
            any = true;
            continue;
        }
        const bool camera = upgradesThroughCamera(*simulated->product);
        if (camera) {
            if (!cameraTookImage(*simulated)) {
                continue;
            }
        } else {
            const std::optional<Received> got = received(*simulated->device);
            const QByteArray expected = image(*simulated);
            if (!got || got->bytes != expected || got->announcedLength != std::uint32_t(expected.size())) {
                continue;
            }
            restartWithNewVersion(*simulated->product, *simulated->device);
        }
        simulated->upgraded = true;
        unplug(*simulated);
        if (camera) {
            // (A camera that left its boot ROM comes back as the camera its flash names.)
            std::uint16_t productId = 0;
            if (const Product* running = runningProductOf(*simulated->product, &productId)) {
                environment_.settle();
                becomeRunning(*simulated, *running, productId);
            }
            restartCamera(*simulated, newVersion(*simulated->product));
        }
        if (strangerOnRestart_ != nullptr) {
            plug(*strangerOnRestart_);
            environment_.settle();
        }
        plug(*simulated);
        any = true;
    }
    return any;
}

} // namespace showcase
