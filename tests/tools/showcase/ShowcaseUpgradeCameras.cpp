#include "ShowcaseUpgradeCameras.h"

#include "ShowcaseCameras.h"
#include "ShowcaseWorld.h"

#include <algorithm>
#include <cstring>

#include "camera/chips/brimel/BrimelImages.h"
#include "camera/chips/doz760o/Doz760oImage.h"
#include "devices/core/ProductTable.h"
#include "devices/report/Report7.h"
#include "pages/conference/VXQLXUpgradeView.h"
#include "support/server/TestHttpServer.h"
#include "support/sim/brimel/SimBrimelCamera.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/conference/SimEcpPort.h"
#include "support/sim/doz760o/SimDoz760oCamera.h"
#include "support/sim/kj3/SimKJ3Camera.h"
#include "support/sim/kj3/SimOrbusCamera.h"
#include "support/sim/report/TestBytes.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace showcase {

namespace {

// The Brimel image: one the library accepts on the Y410's chip (type 107), 36 KB.
constexpr int kBrimelChipType = 107;
constexpr std::uint32_t kBrimelImageBytes = 0x9000;
// The byte of the image the library fills with the flash type it used as it writes.
constexpr qsizetype kBrimelFlashTypeByte = 2;

bool isBrimel(const Product& product)
{
    return product.upgradeView == QLatin1String("VXBrimelCameraUpgradeView");
}

sim::SimBrimelCamera* brimelOf(const SimulatedProduct& product)
{
    return product.camera != nullptr ? product.camera->brimelChip() : nullptr;
}

// What the Brimel chip's flash holds where the image goes, its flash-type byte as the image has it.
QByteArray brimelFlash(sim::SimBrimelCamera& chip, const QByteArray& image)
{
    QByteArray flash = chip.flash().read(0, static_cast<std::uint32_t>(image.size()));
    if (flash.size() > kBrimelFlashTypeByte) {
        flash[kBrimelFlashTypeByte] = image[kBrimelFlashTypeByte];
    }
    return flash;
}

// The conference cameras and the QLX family: images over the serial port.
bool isSerialCamera(const Product& product)
{
    return product.simulator == SimulatorKind::ConferenceCamera &&
           (product.upgradeView == QLatin1String("VXKJ1UpgradeView") ||
            product.upgradeView == QLatin1String("VXKJ1ProUpgradeView") ||
            product.upgradeView == QLatin1String("VXQLXUpgradeView"));
}

// The W340Pro 4K restarts into an upgrade mode of its own before it takes its images, and is
// judged by the upgrade id it holds through its restarts.
bool restartsIntoUpgradeMode(const Product& product)
{
    constexpr std::uint64_t kW340Pro4K = 25;
    return product.upgradeView == QLatin1String("VXQLXUpgradeView") && product.type == kW340Pro4K;
}

bool isQlx(const Product& product)
{
    return product.upgradeView == QLatin1String("VXQLXUpgradeView");
}

sim::SimEcpPort* fileTransferOf(const SimulatedProduct& product)
{
    return product.camera != nullptr ? product.camera->fileTransfer() : nullptr;
}

// A serial camera's image: 4 KB (the conference camera's dongle takes it too, 16 bytes a report, each
// followed by the pause its flasher prescribes), different for every product.
constexpr int kSerialImageBytes = 4 * 1024;

// A digest file the QLX flasher sends after each image.
bool isDigestFile(const QString& name)
{
    return name.endsWith(QLatin1String(".md5.txt"));
}

// The DOZ760o cameras whose firmware runs (their chip found by its descriptor block), and those in
// their boot ROM (found by their location).
bool isDoz760o(const Product& product)
{
    return product.upgradeView == QLatin1String("Doz760oUsbUpgradeView") && product.camera &&
           product.simulator == SimulatorKind::ConferenceCamera;
}

bool isDoz760oBootRom(const Product& product)
{
    // (The W320 AF's boot ROM, type 55, has no page of its own, so no update button to press.)
    return product.upgradeView == QLatin1String("Doz760oUsbUpgradeView") &&
           product.simulator == SimulatorKind::BootCamera && !product.page.isEmpty();
}

sim::SimDoz760oCamera* doz760oOf(const SimulatedProduct& product)
{
    return product.camera != nullptr && (isDoz760o(*product.product) || isDoz760oBootRom(*product.product))
               ? product.camera->bootChip()
               : nullptr;
}

// The DOZ760o image: an "IMAGE+" file for the chip of the W172 4K family with one section of
// 12 KB at 0x30000.
constexpr std::uint32_t kDoz760oChipField = 0x7600;
constexpr std::uint32_t kDoz760oImageVersion = 0x0101;
constexpr std::uint32_t kDoz760oSectionAddress = 0x30000;
constexpr int kDoz760oSectionBytes = 0x3000;

void putLe32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

QByteArray doz760oSection(const Product& product)
{
    QByteArray bytes(kDoz760oSectionBytes, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + (i >> 9) + static_cast<qsizetype>(product.type)) & 0xFF);
    }
    return bytes;
}

QByteArray doz760oImage(const Product& product)
{
    // Header ("IMAGE+", chip, version, section count), the section table from its offset, the
    // section's bytes; then the check word.
    QByteArray image(static_cast<qsizetype>(doz760o::kImagePlusTableOffset + 12), '\0');
    std::memcpy(image.data(), "IMAGE+", 7);
    putLe32(image, 12, kDoz760oChipField);
    putLe32(image, 16, kDoz760oImageVersion);
    putLe32(image, 20, 1);
    const QByteArray section = doz760oSection(product);
    putLe32(image, doz760o::kImagePlusTableOffset, kDoz760oSectionAddress);
    putLe32(image, doz760o::kImagePlusTableOffset + 4, static_cast<std::uint32_t>(image.size()));
    putLe32(image, doz760o::kImagePlusTableOffset + 8, static_cast<std::uint32_t>(section.size()));
    image.append(section);
    doz760o::Fic_Firmware_CheckSet(reinterpret_cast<std::uint8_t*>(image.data()),
                                   static_cast<std::uint32_t>(image.size()));
    return image;
}

// The KJ3: its audio and image controllers' firmware over its Orbus serial port.
bool isKj3(const Product& product)
{
    return product.simulator == SimulatorKind::KJ3Camera && product.upgradeView == QLatin1String("VXKJ3UpgradeView");
}

sim::SimOrbusCamera* orbusOf(const SimulatedProduct& product)
{
    return product.camera != nullptr ? product.camera->orbus() : nullptr;
}

// Each controller's image: 8 KB, four of the flasher's data frames.
constexpr int kKj3ImageBytes = 8 * 1024;
constexpr int kKj3Controllers = 2;

} // namespace

bool upgradesThroughCamera(const Product& product)
{
    return isBrimel(product) || isSerialCamera(product) || isDoz760o(product) || isDoz760oBootRom(product) ||
           isKj3(product);
}

const Product* runningProductOf(const Product& product, std::uint16_t* productId)
{
    if (!isDoz760oBootRom(product)) {
        return nullptr;
    }
    const devices::ProductRow& row = devices::productRow(product.type);
    const std::uint16_t id = row.boot.begin()->id;
    for (const Product& other : products()) {
        const devices::ProductRow& candidate = devices::productRow(other.type);
        const bool names = std::any_of(candidate.hid.begin(), candidate.hid.end(),
                                       [id](const devices::ProductId& each) { return each.id == id; });
        if (names && isDoz760o(other)) {
            *productId = id;
            return &other;
        }
    }
    return nullptr;
}

QByteArray cameraImage(const Product& product)
{
    if (isBrimel(product)) {
        return brimeltest::toQt(brimeltest::firmwareFor(kBrimelChipType, kBrimelImageBytes));
    }
    if (isDoz760o(product) || isDoz760oBootRom(product)) {
        return doz760oImage(product);
    }
    if (isKj3(product)) {
        QByteArray bytes(kKj3ImageBytes, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * 11 + (i >> 10) + static_cast<qsizetype>(product.type) * 3) & 0xFF);
        }
        return bytes;
    }
    if (isSerialCamera(product)) {
        QByteArray bytes(kSerialImageBytes, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * 13 + (i >> 8) + static_cast<qsizetype>(product.type) * 5) & 0xFF);
        }
        return bytes;
    }
    return {};
}

std::vector<const char*> cameraManifestParts(const Product& product)
{
    if (isQlx(product)) {
        return {"kernel", "vendor", "DTB", "mcu"};
    }
    if (isKj3(product)) {
        return {"kernel", "audio"};
    }
    return {"kernel", "bt"};
}

void cameraTakesImages(const Product& product, sim::SimDevice& device)
{
    auto* camera = dynamic_cast<sim::SimConferenceCamera*>(&device);
    if (camera != nullptr && isQlx(product)) {
        // A QLX-family camera answers the end with its state: flashed, it restarts.
        constexpr std::uint8_t kFlashed = 5;
        camera->scriptReplies(3, 5, {report::report7Set(3, 2, sim::bytesOf({kFlashed}))});
        camera->setRestartsIntoUpgradeMode(restartsIntoUpgradeMode(product));
    }
}

bool playUpgradeModeRestart(ShowcaseWorld& world, SimulatedProduct& product)
{
    auto* camera = dynamic_cast<sim::SimConferenceCamera*>(product.device.get());
    if (camera == nullptr || !camera->restartPending() || !camera->isPlugged()) {
        return false;
    }
    camera->takeRestart();
    if (product.camera != nullptr) {
        product.camera->setRunsLoader(true); // no video while it takes its images
    }
    world.unplug(product);
    world.environment().settle();
    world.plug(product);
    return true;
}

void serveCameraConfiguration(testsupport::TestHttpServer& server, const Product& product, const QString& path,
                              const QByteArray& file)
{
    if (!isKj3(product)) {
        return;
    }
    const QString model = QStringLiteral("showcase-%1").arg(product.type);
    const devices::ProductRow& row = devices::productRow(product.type);
    const auto productId = static_cast<quint16>(row.hid.empty() ? 0 : row.hid.begin()->id);
    server.route("POST", QStringLiteral("/v3/firmware/devices/0x%1").arg(productId, 4, 16, QLatin1Char('0')),
                 [model](const testsupport::TestHttpServer::Request&) {
                     return configurationServiceReply(
                         {{QStringLiteral("models"), QJsonArray{QJsonObject{{QStringLiteral("name"), model}}}}});
                 });
    // The address of the file is only known once the server runs: the configuration is made per request.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex());
    const QString version = ShowcaseWorld::newVersionText(product);
    server.route("POST", QStringLiteral("/v3/firmware/models/") + model,
                 [&server, path, md5, version](const testsupport::TestHttpServer::Request&) {
                     QJsonArray groups;
                     for (const char* name : {"audio", "image"}) {
                         groups.append(configurationGroup(QLatin1String(name), version, server.url(path), md5));
                     }
                     return configurationModelReply(groups, version);
                 });
}

bool cameraRestartsInWindow(const Product& product)
{
    return isSerialCamera(product);
}

bool cameraTookImage(const SimulatedProduct& product)
{
    if (sim::SimOrbusCamera* port = orbusOf(product)) {
        // Both controllers took the image whole and were told their finish.
        const std::vector<sim::SimOrbusCamera::ControllerFile> files = port->files();
        const QByteArray image = cameraImage(*product.product);
        return files.size() == kKj3Controllers && std::all_of(files.begin(), files.end(), [&](const auto& file) {
                   return file.finished && file.bytes == image;
               });
    }
    if (sim::SimDoz760oCamera* chip = doz760oOf(product)) {
        return chip->flash().read(kDoz760oSectionAddress, kDoz760oSectionBytes) == doz760oSection(*product.product);
    }
    if (sim::SimBrimelCamera* chip = brimelOf(product)) {
        const QByteArray image = cameraImage(*product.product);
        return brimelFlash(*chip, image) == image;
    }
    if (sim::SimEcpPort* port = fileTransferOf(product)) {
        // Every image it was sent arrived whole and was finished; the conference camera restarts
        // once it was told the end of its camera image.
        const std::vector<sim::SimEcpPort::ReceivedFile> files = port->files();
        const QByteArray image = cameraImage(*product.product);
        int images = 0;
        for (const sim::SimEcpPort::ReceivedFile& file : files) {
            if (!file.finished || (!isDigestFile(file.name) && file.bytes != image)) {
                return false;
            }
            images += isDigestFile(file.name) ? 0 : 1;
        }
        // (The QLX family's end is answered by a script, which the camera does not note: its
        // report on the wire tells.)
        auto* camera = dynamic_cast<sim::SimConferenceCamera*>(product.device.get());
        const auto announced =
            camera != nullptr ? camera->announcements() : std::vector<sim::SimConferenceCamera::UpgradeAnnouncement>{};
        const auto writes = product.device->writes();
        const bool ended =
            isQlx(*product.product)
                ? std::any_of(writes.begin(), writes.end(),
                              [](const auto& write) { return write.bytes.startsWith(QByteArray("\x07\x03\x05", 3)); })
                : std::any_of(announced.begin(), announced.end(), [](const auto& announcement) {
                      return announcement.command == 5 && announcement.mode == 0;
                  });
        const std::size_t expected =
            isQlx(*product.product) ? VXQLXUpgradeView::imagesOf(product.product->type).size() : 1;
        return images == static_cast<int>(expected) && ended;
    }
    return false;
}

bool cameraWasWritten(const SimulatedProduct& product)
{
    if (sim::SimOrbusCamera* port = orbusOf(product)) {
        return !port->files().empty();
    }
    if (sim::SimDoz760oCamera* chip = doz760oOf(product)) {
        return !chip->flashWrites().empty();
    }
    if (sim::SimBrimelCamera* chip = brimelOf(product)) {
        return !chip->erases().empty() || chip->flash().read(0, kBrimelImageBytes).count('\0') != kBrimelImageBytes;
    }
    if (sim::SimEcpPort* port = fileTransferOf(product)) {
        auto* camera = dynamic_cast<sim::SimConferenceCamera*>(product.device.get());
        return !port->files().empty() || (camera != nullptr && !camera->dongleFile().bytes().isEmpty());
    }
    return false;
}

void restartCamera(SimulatedProduct& product, const std::array<std::uint8_t, 3>& version)
{
    if (auto* kj3 = dynamic_cast<sim::SimKJ3Camera*>(product.device.get())) {
        // Both controllers' versions: minor and patch in the first byte, the major in the high
        // nibble of the second.
        const QByteArray bytes = sim::bytesOf(
            {static_cast<std::uint8_t>((version[1] << 4) | version[2]), static_cast<std::uint8_t>(version[0] << 4)});
        kj3->report9Store().setValue(1, 1, 0, 4, bytes);
        kj3->report9Store().setValue(2, 1, 0, 4, bytes);
    }
    if (brimelOf(product) != nullptr || isSerialCamera(*product.product) || isDoz760o(*product.product) ||
        isDoz760oBootRom(*product.product) || isKj3(*product.product)) {
        // The Y410 reports its firmware as its USB release number ("101" for 1.0.1); the serial
        // cameras' release number follows their firmware too.
        sim::SimIdentity identity = product.device->identity();
        identity.release = static_cast<std::uint16_t>((version[0] << 8) | (version[1] << 4) | version[2]);
        product.device->setIdentity(identity);
    }
    if (auto* camera = dynamic_cast<sim::SimConferenceCamera*>(product.device.get())) {
        // Its version answer names the camera's two parts and its wireless part, all new; it runs
        // its firmware again.
        camera->leaveUpgradeMode();
        if (product.camera != nullptr) {
            product.camera->setRunsLoader(false);
        }
        camera->dongleFile().reset();
        camera->setVersion(version[0], version[1], version[2]);
        const QByteArray three = sim::bytesOf({version[0], version[1], version[2]});
        camera->scriptReplies(2, 9, {report::report7Set(2, 9, three + three + three)});
    }
}

bool playFaultInCamera(SimulatedProduct& product, UpgradeFault::Kind fault, int percent)
{
    using Kind = UpgradeFault::Kind;
    if (sim::SimOrbusCamera* port = orbusOf(product)) {
        port->faultAfterBytes(static_cast<std::uint32_t>(kKj3ImageBytes * kKj3Controllers * percent / 100),
                              fault == Kind::Unplug    ? sim::SimOrbusCamera::Fault::HangUp
                              : fault == Kind::Silence ? sim::SimOrbusCamera::Fault::Silent
                                                       : sim::SimOrbusCamera::Fault::Garbage);
        return true;
    }
    if (sim::SimDoz760oCamera* chip = doz760oOf(product)) {
        chip->faultAfterProgrammed(static_cast<std::uint32_t>(kDoz760oSectionBytes * percent / 100),
                                   fault == Kind::Unplug    ? sim::SimDoz760oCamera::Fault::Leave
                                   : fault == Kind::Silence ? sim::SimDoz760oCamera::Fault::Silent
                                                            : sim::SimDoz760oCamera::Fault::Garbage);
        return true;
    }
    if (sim::SimEcpPort* port = fileTransferOf(product)) {
        // Of all the images the port takes (the QLX family's several, one after the other).
        const std::int64_t images =
            isQlx(*product.product)
                ? static_cast<std::int64_t>(VXQLXUpgradeView::imagesOf(product.product->type).size())
                : 1;
        const auto bytes = static_cast<std::uint32_t>(kSerialImageBytes * images * percent / 100);
        port->faultAfterBytes(bytes, fault == Kind::Unplug    ? sim::SimEcpPort::Fault::HangUp
                                     : fault == Kind::Silence ? sim::SimEcpPort::Fault::Silent
                                                              : sim::SimEcpPort::Fault::Garbage);
        return true;
    }
    if (sim::SimBrimelCamera* chip = brimelOf(product)) {
        const auto bytes = static_cast<std::uint32_t>(static_cast<std::int64_t>(kBrimelImageBytes) * percent / 100);
        chip->faultAfterProgrammed(bytes, fault == Kind::Unplug    ? sim::SimBrimelCamera::Fault::Leave
                                          : fault == Kind::Silence ? sim::SimBrimelCamera::Fault::Silent
                                                                   : sim::SimBrimelCamera::Fault::Garbage);
        return true;
    }
    return false;
}

bool cameraLeft(const SimulatedProduct& product)
{
    if (sim::SimEcpPort* port = fileTransferOf(product)) {
        return port->hungUp();
    }
    if (sim::SimDoz760oCamera* chip = doz760oOf(product)) {
        return chip->hasLeft();
    }
    if (sim::SimOrbusCamera* port = orbusOf(product)) {
        return port->hungUp();
    }
    sim::SimBrimelCamera* chip = brimelOf(product);
    return chip != nullptr && chip->hasLeft();
}

void clearCameraFault(SimulatedProduct& product)
{
    if (sim::SimEcpPort* port = fileTransferOf(product)) {
        port->faultAfterBytes(0, sim::SimEcpPort::Fault::None);
    }
    if (sim::SimBrimelCamera* chip = brimelOf(product)) {
        chip->clearFault();
    }
    if (sim::SimDoz760oCamera* chip = doz760oOf(product)) {
        chip->clearFault();
    }
}

} // namespace showcase
