#include "ShowcaseCameras.h"

#include "camera/chips/doz760o/Doz760oUsbDesc.h"
#include "camera/panels/VXCameraPanelModels.h"
#include "devices/core/ProductTable.h"
#include "platform/serial/SimSerialPortList.h"
#include "support/sim/brimel/SimBrimelCamera.h"
#include "support/sim/conference/SimEcpPort.h"
#include "support/sim/doz760o/SimDoz760oCamera.h"
#include "support/sim/hhw/SimHHWCamera.h"
#include "support/sim/kj3/SimOrbusCamera.h"
#include "support/sim/serial/PseudoTerminal.h"
#include "support/sim/uvc/SimImageControls.h"

namespace showcase {

namespace {

// The DOZ760o chip of the W172 4K family and where its customer memory sits in the flash.
constexpr std::uint32_t kBootChip = 0x760;
constexpr std::uint32_t kCustomerMemoryAddress = 0x55000;
constexpr std::uint16_t kCustomerLayoutVersion = 1;
constexpr int kCustomerMemorySize = 4096;
// The HHW module's USB vendor.
constexpr std::uint16_t kModuleVendorId = 0x0C45;
// What the Brimel chip's flash holds before an upgrade (the old firmware, all zero).
constexpr int kBrimelOldFirmwareBytes = 0x20000;

void putBe16(QByteArray& bytes, int at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// Big-endian words added, then complemented: the check words of the chip's customer memory.
std::uint16_t checkWord(const QByteArray& bytes, int from, int words)
{
    std::uint16_t sum = 0;
    for (int i = 0; i < words; ++i) {
        const auto high = static_cast<std::uint8_t>(bytes[from + 2 * i]);
        const auto low = static_cast<std::uint8_t>(bytes[from + 2 * i + 1]);
        sum = static_cast<std::uint16_t>(sum + ((high << 8) | low));
    }
    return static_cast<std::uint16_t>(sum ^ 0xFFFF);
}

// The customer memory a camera's maker wrote: layout 1, its text the vendor and product id of
// the product it was made as ("328F00A5").
QByteArray customerMemory(std::uint16_t productId)
{
    const QByteArray text = QStringLiteral("%1%2")
                                .arg(devices::kVoctaVendorId, 4, 16, QLatin1Char('0'))
                                .arg(productId, 4, 16, QLatin1Char('0'))
                                .toUpper()
                                .toLatin1();
    QByteArray block(kCustomerMemorySize, '\0');
    block.replace(8, text.size(), text);
    putBe16(block, 2, kCustomerLayoutVersion);
    putBe16(block, 4, checkWord(block, 8, static_cast<int>(text.size() / 2)));
    putBe16(block, 6, static_cast<std::uint16_t>(text.size()));
    putBe16(block, 0, checkWord(block, 2, 3));
    return block;
}

// The USB descriptor block a DOZ760o camera keeps in its flash: these ids and this serial number.
QByteArray descriptorBlock(std::uint16_t vendorId, std::uint16_t productId, const QString& serial)
{
    std::vector<std::uint8_t> block(8192, 0);
    block[2] = 0x01;
    block[4] = 0x20; // 8192 bytes
    block[64] = 18;  // the device descriptor's length and type
    block[65] = 1;
    doz760o::Fic_UsbDescFlash_SetVid(block, vendorId);
    doz760o::Fic_UsbDescFlash_SetPid(block, productId);
    if (!serial.isEmpty()) {
        doz760o::Fic_UsbDescFlash_SetUsbSnStr(block, reinterpret_cast<const char16_t*>(serial.utf16()));
    }
    doz760o::Fic_UsbDescFlash_CheckSet(block);
    return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

bool takesFilesOverSerial(const Product& product)
{
    return product.upgradeView == QLatin1String("VXKJ1UpgradeView") ||
           product.upgradeView == QLatin1String("VXKJ1ProUpgradeView") ||
           product.upgradeView == QLatin1String("VXQLXUpgradeView");
}

bool isFourK(const Product& product)
{
    return product.name.contains(QStringLiteral("4K")) || product.fullName.contains(QStringLiteral("4K"));
}

// The formats a camera of that class offers: motion JPEG up to its largest picture, the two
// smaller sizes at 60 frames on the 4K models, and uncompressed VGA.
std::vector<platform::CaptureFormat> formatsFor(const Product& product)
{
    using platform::capturesubtype::kJpeg;
    using platform::capturesubtype::kYuvs;
    const bool is4K = isFourK(product);
    const bool is2K = product.name.contains(QStringLiteral("2K"));
    const double fast = is4K ? 60 : 30;
    std::vector<platform::CaptureFormat> formats;
    if (is4K) {
        formats.push_back({3840, 2160, kJpeg, {{5, 30}}});
    }
    if (is4K || is2K) {
        formats.push_back({2560, 1440, kJpeg, {{5, 30}}});
    }
    formats.push_back({1920, 1080, kJpeg, {{5, fast}}});
    formats.push_back({1280, 720, kJpeg, {{5, fast}}});
    formats.push_back({640, 480, kJpeg, {{5, 30}}});
    formats.push_back({640, 480, kYuvs, {{5, 30}}});
    return formats;
}

// Cameras whose firmware keeps the privacy switch on focus-abs answer 0 there (privacy off); the
// others focus where a camera left to itself does.
std::int64_t focusOf(const Product& product)
{
    return panels::cameraPanelModel(product.presentedAs).noPrivacy ? sim::SimImageControls::kFocus : 0;
}

} // namespace

sim::SimIdentity ShowcaseCamera::usbIdentity(const Product& product, sim::SimIdentity identity)
{
    const devices::ProductRow& row = devices::productRow(product.type);
    // The 4K cameras run at SuperSpeed (their pages then offer 4K and 60 frames); the rest at
    // high speed.
    if (product.camera && isFourK(product) && product.simulator != SimulatorKind::BootCamera) {
        identity.speed = QStringLiteral("5000");
    }
    switch (product.simulator) {
        case SimulatorKind::BootCamera: {
            const auto [vendorId, productId] = sim::SimDoz760oCamera::bootIdentity(kBootChip);
            identity.vendorId = vendorId;
            identity.productId = productId;
            identity.productName = QStringLiteral("USB Boot");
            identity.interfaces.clear();
            break;
        }
        case SimulatorKind::HHWCamera:
            identity.vendorId = kModuleVendorId;
            identity.productId = row.usb.begin()->id;
            identity.interfaces.clear();
            break;
        default:
            break;
    }
    return identity;
}

std::unique_ptr<ShowcaseCamera> ShowcaseCamera::make(const Product& product, const sim::SimIdentity& identity)
{
    if (!product.camera && !product.serialPort) {
        return nullptr;
    }
    std::unique_ptr<ShowcaseCamera> camera(new ShowcaseCamera);
    const std::uint32_t location = identity.locationId.value_or(0);
    camera->info_.name = identity.productName;
    camera->info_.serialNumber = identity.serialNumber;
    camera->info_.locationId = location;
    camera->info_.vendorId = identity.vendorId;
    camera->info_.productId = identity.productId;
    switch (product.simulator) {
        case SimulatorKind::BootCamera: {
            // A camera in its boot ROM: only the chip's command unit answers, and nothing streams.
            sim::SimDoz760oCamera::Options options = sim::SimDoz760oCamera::bootRom(kBootChip, location);
            options.info.serialNumber = identity.serialNumber;
            camera->bootChip_ = std::make_unique<sim::SimDoz760oCamera>(options);
            camera->bootChip_->flash().load(kCustomerMemoryAddress,
                                            customerMemory(devices::productRow(product.type).boot.begin()->id));
            camera->info_ = options.info;
            break;
        }
        case SimulatorKind::HHWCamera: {
            camera->module_ = std::make_unique<sim::SimHHWCamera>(camera->info_);
            camera->videoControls_ = camera->module_->uvc();
            camera->videoControls_->setDescriptors(sim::SimImageControls::descriptors());
            sim::SimImageControls::install(*camera->videoControls_, focusOf(product));
            // The module keeps the serial number its USB device reports, space-padded to twelve bytes.
            camera->module_->setSerialNumberBytes(identity.serialNumber.toLatin1().leftJustified(12, ' ', true));
            camera->streams_ = true;
            break;
        }
        default:
            if (product.upgradeView == QLatin1String("Doz760oUsbUpgradeView") && product.camera) {
                // A DOZ760o camera whose firmware runs: the chip's command unit beside the image
                // controls, its descriptor block in flash naming the camera's ids and serial number.
                sim::SimDoz760oCamera::Options options = sim::SimDoz760oCamera::running(kBootChip, location);
                options.info = camera->info_;
                camera->bootChip_ = std::make_unique<sim::SimDoz760oCamera>(options);
                camera->bootChip_->flash().load(
                    doz760o::kUsbDescFlashAddress,
                    descriptorBlock(identity.vendorId, identity.productId, identity.serialNumber));
                camera->videoControls_ = camera->bootChip_->uvc();
                camera->videoControls_->setDescriptors(
                    sim::SimImageControls::controlUnits()
                        .extensionUnit(sim::SimDoz760oCamera::kCommandUnit,
                                       platform::UvcDescriptorBuilder::extensionCommandGuid(),
                                       {sim::SimImageControls::kProcessingUnit}, {0xFF, 0x01}, 9)
                        .outputTerminal(sim::SimImageControls::kOutputTerminal, sim::SimDoz760oCamera::kCommandUnit)
                        .build());
                sim::SimImageControls::install(*camera->videoControls_, focusOf(product));
                camera->streams_ = true;
                break;
            }
            if (product.upgradeView == QLatin1String("VXBrimelCameraUpgradeView")) {
                // The Y410's Brimel chip answers its extension unit beside the image controls; its
                // flash holds the firmware the camera runs.
                sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip107();
                options.info = camera->info_;
                camera->brimel_ = std::make_unique<sim::SimBrimelCamera>(options);
                camera->brimel_->flash().load(0, QByteArray(kBrimelOldFirmwareBytes, '\0'));
                camera->videoControls_ = camera->brimel_->uvc();
                camera->videoControls_->setDescriptors(sim::SimImageControls::descriptors());
                sim::SimImageControls::install(*camera->videoControls_, focusOf(product));
                camera->streams_ = true;
                break;
            }
            if (product.camera) {
                camera->videoControls_ = sim::SimImageControls::makeCamera(focusOf(product));
                camera->streams_ = true;
            }
            break;
    }
    if (camera->streams_) {
        camera->profile_.uniqueID = platform::captureUniqueID(location, identity.vendorId, identity.productId);
        camera->profile_.name = identity.productName;
        camera->profile_.formats = formatsFor(product);
        camera->profile_.caption = product.fullName;
    }
    if (product.serialPort) {
        camera->hasSerialPort_ = true;
        // The conference and QLX cameras take their firmware over the port: its far side answers
        // the file transfer. The KJ3's port stays a plain line.
        if (takesFilesOverSerial(product)) {
            camera->qlxFrames_ = product.upgradeView == QLatin1String("VXQLXUpgradeView");
            camera->fileTransfer_ = camera->newFileTransfer();
        } else if (product.upgradeView == QLatin1String("VXKJ3UpgradeView")) {
            camera->orbus_ = newOrbus();
        } else {
            camera->serialPort_ = std::make_unique<sim::PseudoTerminal>();
        }
        camera->serialLocation_ = location;
        camera->serialVendorId_ = identity.vendorId;
        camera->serialProductId_ = identity.productId;
        camera->serialNumber_ = identity.serialNumber;
    }
    return camera;
}

ShowcaseCamera::~ShowcaseCamera() = default;

QString ShowcaseCamera::serialPath() const
{
    if (fileTransfer_ != nullptr) {
        return fileTransfer_->path();
    }
    if (orbus_ != nullptr) {
        return orbus_->path();
    }
    return serialPort_ != nullptr && serialPort_->isValid() ? serialPort_->path() : QString();
}

std::unique_ptr<sim::SimOrbusCamera> ShowcaseCamera::newOrbus()
{
    // The KJ3 tells each controller's result by itself once it acknowledged its finish.
    auto orbus = std::make_unique<sim::SimOrbusCamera>();
    orbus->sendResultAfterFinish(sim::SimOrbusCamera::kSuccess);
    return orbus;
}

std::unique_ptr<sim::SimEcpPort> ShowcaseCamera::newFileTransfer() const
{
    return std::make_unique<sim::SimEcpPort>(qlxFrames_ ? conference::ecp::Crc8Kind::Poly07
                                                        : conference::ecp::Crc8Kind::Maxim);
}

void ShowcaseCamera::plug(const Services& services)
{
    if (bootChip_ != nullptr) {
        bootChip_->uvc()->setUnplugged(false);
        bootChip_->plugInto(services.uvcBus);
    } else if (module_ != nullptr) {
        module_->plugInto(services.uvcBus);
    } else if (brimel_ != nullptr) {
        brimel_->plugInto(services.uvcBus);
    } else if (videoControls_ != nullptr) {
        services.uvcBus->addDevice(info_, videoControls_);
    }
    if (streams_ && !runsLoader_ && services.capture != nullptr) {
        captureDevice_ = services.capture->plug(profile_);
    }
    if (fileTransfer_ != nullptr) {
        // The camera starts afresh: no transfer half done. A fault still to strike waits for the
        // files of the run that goes on (the W340Pro restarts into its upgrade mode before them).
        const auto [fault, afterBytes] = fileTransfer_->pendingFault();
        fileTransfer_ = newFileTransfer();
        if (fault != sim::SimEcpPort::Fault::None) {
            fileTransfer_->faultAfterBytes(afterBytes, fault);
        }
    }
    if (orbus_ != nullptr) {
        orbus_ = newOrbus();
    }
    if (hasSerialPort_ && services.serialPorts != nullptr && !serialPath().isEmpty()) {
        services.serialPorts->plugTty(serialPath(), platform::SerialPortUsbDevice{.serialNumber = serialNumber_,
                                                                                  .locationId = serialLocation_,
                                                                                  .vendorId = serialVendorId_,
                                                                                  .productId = serialProductId_});
    }
}

void ShowcaseCamera::unplug(const Services& services)
{
    if (hasSerialPort_ && services.serialPorts != nullptr && !serialPath().isEmpty()) {
        services.serialPorts->unplug(serialPath());
    }
    if (captureDevice_ != nullptr && services.capture != nullptr) {
        services.capture->unplug(captureDevice_);
        captureDevice_.reset();
    }
    if (bootChip_ != nullptr) {
        bootChip_->unplug();
    } else {
        services.uvcBus->removeDevice(info_.locationId);
    }
}

} // namespace showcase
