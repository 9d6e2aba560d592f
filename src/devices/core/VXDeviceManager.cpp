#include "devices/core/VXDeviceManager.h"

#include "devices/core/VXDeviceTypes.h"
#include "devices/core/VXUSBFactoy.h"
#include "devices/core/services/Doz760oUsbUpgradeHelper.h"
#include "devices/core/services/VXAPModeService.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"

#include <QLoggingCategory>

#include <limits>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcDeviceManager, "kestrova.devices.manager", QtInfoMsg)

using devices::ProductFlag::kStreamingCamera;
using devices::ProductFlag::kUsbSpeedOnly;

constexpr std::uint32_t kMaximumCamerasForRemoval = 8;

QString locationKey(std::uint32_t locationId)
{
    return QString::number(locationId);
}

// Whether a record at the location of a USB device that leaves is that device's own. A HID record carries
// the number its USB device had on the bus, and a device that restarts comes back under a new one. The HID
// and the USB events come in two streams, and the old USB device's removal may be heard only after the
// HID interface of its return was listed: that newer record is not the one leaving. Where either number is
// unknown the location alone decides, as it does for the records made from USB arrivals, which come in
// the same stream as their removals.
bool isRecordOf(const VXUSBDevice& record, const VXUSBInfo& info)
{
    if (record.locationID() != info.locationID) {
        return false;
    }
    const auto* hidRecord = dynamic_cast<const VXHIDDevice*>(&record);
    const platform::HidDeviceRef handle = hidRecord != nullptr ? hidRecord->deviceRef() : nullptr;
    const std::uint32_t recordNumber = handle ? handle->info().usbDeviceNumber : 0;
    return recordNumber == 0 || info.usbDeviceNumber == 0 || recordNumber == info.usbDeviceNumber;
}

// The position of the record the removal of USB device `info` takes, or -1.
qsizetype indexOfRecordOf(const QList<VXUSBDevicePtr>& records, const VXUSBInfo& info)
{
    for (qsizetype index = 0; index < records.size(); ++index) {
        if (isRecordOf(*records[index], info)) {
            return index;
        }
    }
    return -1;
}

} // namespace

VXDeviceManager& VXDeviceManager::manager()
{
    bool madeHere = false;
    const std::shared_ptr<VXDeviceManager> shared = platform::AppContext::current().get<VXDeviceManager>([&madeHere] {
        std::shared_ptr<VXDeviceManager> made;
        // Discovery belongs to the main thread: a first call from elsewhere builds it there.
        platform::DispatchQueue::main().sync([&made] {
            made = std::make_shared<VXDeviceManager>(VXHIDTools::share(), VXUSBTools::share(), StartWait::Later);
        });
        madeHere = true;
        return made;
    });
    // The start's wait runs a nested loop of the main thread: only now, with the manager in the context and
    // no lock of the context held, so that whatever runs inside that loop may ask for the manager.
    if (madeHere) {
        platform::DispatchQueue::main().sync([&shared] { shared->awaitFirstListing(); });
    }
    return *shared;
}

VXDeviceManager::VXDeviceManager(VXHIDTools& hidTools, VXUSBTools& usbTools)
    : VXDeviceManager(hidTools, usbTools, StartWait::Now)
{
}

VXDeviceManager::VXDeviceManager(VXHIDTools& hidTools, VXUSBTools& usbTools, StartWait wait)
    : hidTools_(hidTools), usbTools_(usbTools)
{
    isSendMes_ = false;
    // The chip library comes first so that a camera presenting the chip's product id that is
    // already plugged in at start can be typed during the start scan.
    camControl_ = PexonCameralibControl::create();
    registerAccess_ = std::make_shared<PexonRegisterAccess>(*camControl_, [this] {
        std::vector<std::uint64_t> types;
        types.reserve(static_cast<std::size_t>(devices_.size()));
        for (const VXUSBDevicePtr& record : devices_) {
            types.push_back(record->deviceType());
        }
        return types;
    });
    configHID();
    configUSB();
    if (wait == StartWait::Now) {
        awaitFirstListing();
    }
}

void VXDeviceManager::awaitFirstListing()
{
    if (isSendMes_) {
        return;
    }
    // The devices already present arrive during the spin (HID discovery queues them on the main
    // loop) and are listed without an announcement; arrivals from now on are announced.
    VXUSBTools::spinMainLoop(VXUSBTools::kStartSpinMs);
    isSendMes_ = true;
}

VXDeviceManager::~VXDeviceManager()
{
    if (hidTools_.delegate() == this) {
        hidTools_.setDelegate(nullptr);
    }
    if (usbTools_.delegate() == this) {
        usbTools_.setDelegate(nullptr);
    }
}

void VXDeviceManager::configHID()
{
    devices_.clear();
    hidTools_.setDelegate(this);
    // A failed open is logged by the HID tools; the USB side works on regardless.
    (void)hidTools_.open(hidMatching());
}

void VXDeviceManager::configUSB()
{
    usbTools_.startScan(0, 0, this);
}

void VXDeviceManager::announceLater(const VXUSBDevicePtr& record)
{
    if (!isSendMes_) {
        return;
    }
    std::weak_ptr<int> alive = alive_;
    platform::DispatchQueue::main().after(kAnnouncementDelayMs, [this, alive, record] {
        // A record that went within the delay (a boot loader that enumerates for a moment, a hub that
        // brings a device's HID function up twice) is not announced: whoever waits for a device's
        // return would take a record that is gone for it.
        if (alive.expired() || !devices_.contains(record)) {
            VX_LOG_INFO("a device left before it was announced, vid:0x%04x, pid:0x%04x", record->vendor_id(),
                        record->product_id());
            return;
        }
        logSharedSerial(*record);
        platform::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(VXDeviceMactchNotification),
            {{QString::fromLatin1(kDeviceNotificationDeviceKey), QVariant::fromValue(record)}});
    });
}

void VXDeviceManager::logSharedSerial(const VXUSBDevice& record) const
{
    if (record.serial_number().isEmpty()) {
        return;
    }
    for (const VXUSBDevicePtr& other : devices_) {
        if (other.get() != &record && other->vendor_id() == record.vendor_id() &&
            other->product_id() == record.product_id() && other->serial_number() == record.serial_number() &&
            other->locationID() != record.locationID()) {
            // Many units of a model share a constant serial number: it cannot tell them apart.
            VX_LOG_WARN(
                "two listed units of vid:0x%04x, pid:0x%04x share the serial number \"%s\" (locations "
                "0x%08x and 0x%08x)",
                record.vendor_id(), record.product_id(), qUtf8Printable(VXLogger::outsideText(record.serial_number())),
                other->locationID(), record.locationID());
            return;
        }
    }
}

void VXDeviceManager::usbHidDidMatch(const platform::HidDeviceRef& device)
{
    const auto productId = static_cast<std::uint32_t>(VXHIDDevice::getPID(device));
    const auto vendorId = static_cast<std::uint32_t>(VXHIDDevice::getVID(device));
    const std::int32_t maxInputReportSize = VXHIDDevice::getMaxInputReportSize(device);
    VX_LOG_INFO("HID did match, vid:0x%04x, pid:0x%04x", vendorId, productId);

    if (!acceptsHidInterface(productId, maxInputReportSize)) {
        return;
    }
    std::uint64_t deviceType = belongHIDTypeVID(vendorId, productId);
    if (!devices::isProductType(deviceType)) {
        return;
    }
    if (devices::productRow(deviceType).promotedBySerialTo != devices::kNoDeviceType) {
        deviceType = promoteBySerialNumber(deviceType, VXHIDDevice::getSerialNumber(device));
    }
    auto record = std::dynamic_pointer_cast<VXHIDDevice>(VXUSBFactoy::createDevice(deviceType));
    if (!record) {
        return;
    }
    const devices::ProductRow& product = record->product();
    record->setupDeviceRef(device, product.receiveLength, &devicesUsbProtocol_);
    devices_.append(record);

    if (product.has(kStreamingCamera)) {
        VXAPModeService::manager()->updateQLXListWithDevice(record);
    }
    if (product.arrivalVersion == devices::ArrivalVersion::HidReleaseThreeDigits) {
        record->setVersion(QStringLiteral("%1").arg(static_cast<std::uint32_t>(VXHIDDevice::getVersion(device)), 3, 16,
                                                    QLatin1Char('0')));
    }
    announceLater(record);
}

void VXDeviceManager::usbHidDidRemove(const platform::HidDeviceRef& device)
{
    // What the interface said just before it left reaches its record first.
    hidTools_.deliverPendingReports(device);
    for (qsizetype index = 0; index < devices_.size(); ++index) {
        auto record = std::dynamic_pointer_cast<VXHIDDevice>(devices_[index]);
        if (record && record->isEqualDeviceRef(device)) {
            record->deviceRemoved();
            VX_LOG_INFO("HID did removed, vid:0x%04x, pid:0x%04x", record->vendor_id(), record->product_id());
            removeAt(index);
            return;
        }
    }
}

void VXDeviceManager::removeAt(qsizetype index)
{
    const VXUSBDevicePtr record = devices_.takeAt(index);
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(VXDeviceRemoveNotification),
        {{QString::fromLatin1(kDeviceNotificationDeviceKey), QVariant::fromValue(record)},
         {QString::fromLatin1(kDeviceNotificationIndexKey), QVariant::fromValue(static_cast<uint>(index))}});
}

void VXDeviceManager::usbHidDidReport(const platform::HidDeviceRef& device, const QByteArray& data)
{
    for (const VXUSBDevicePtr& entry : devices_) {
        auto* record = dynamic_cast<VXHIDDevice*>(entry.get());
        if (record != nullptr && record->isEqualDeviceRef(device)) {
            // Keep the record alive while its page handles the report, even if the page
            // removes devices meanwhile.
            const VXUSBDevicePtr keepAlive = entry;
            record->receiveData(data);
            return;
        }
    }
}

VXUSBTypeServices VXDeviceManager::typeServices(std::optional<std::uint16_t> storedProductId,
                                                std::optional<std::uint64_t> bootType)
{
    VXUSBTypeServices services;
    if (bootType) {
        services.bootDeviceType = [type = *bootType](std::uint16_t, std::uint16_t) { return type; };
    } else {
        services.bootDeviceType = [](std::uint16_t vendorId, std::uint16_t productId) {
            return Doz760oUsbUpgradeHelper::getBootDevceTypeByVid(vendorId, productId);
        };
    }
    if (storedProductId) {
        services.pexonStoredProductId = [stored = *storedProductId] { return stored; };
    } else {
        services.pexonStoredProductId = [this] { return getPexonPid(getPexonDeviceIndex(devices_.size())); };
    }
    return services;
}

void VXDeviceManager::usbDidPlunIn(const VXUSBInfoPtr& info)
{
    // The start scan (in the constructor, before anything could burn) types a chip camera at once:
    // it is listed before the constructor returns.
    if (!isSendMes_) {
        arrive(info, typeServices(std::nullopt));
        return;
    }
    arrivals_.push_back(info);
    takeArrivals();
}

void VXDeviceManager::takeArrivals()
{
    while (!askingChip_ && !arrivals_.empty()) {
        const VXUSBInfoPtr info = arrivals_.front();
        // Whether typing it asks a chip library: a camera presenting the Pexon chip's own product
        // id, or a DOZ760o camera in boot mode.
        bool chipCamera = false;
        bool bootMode = false;
        VXUSBTypeServices probe;
        probe.pexonStoredProductId = [&chipCamera] {
            chipCamera = true;
            return PexonRegisterAccess::kChipProductId;
        };
        probe.bootDeviceType = [&bootMode](std::uint16_t, std::uint16_t) {
            bootMode = true;
            return std::uint64_t{0};
        };
        (void)belongUSBTypeVID(static_cast<std::uint32_t>(info->vendorID), static_cast<std::uint32_t>(info->productID),
                               probe);
        if (bootMode) {
            const auto vendorId = static_cast<std::uint16_t>(info->vendorID);
            const auto productId = static_cast<std::uint16_t>(info->productID);
            askChip([vendorId, productId] {
                const std::uint64_t type = Doz760oUsbUpgradeHelper::getBootDevceTypeByVid(vendorId, productId);
                return [type](VXDeviceManager& self) { return self.typeServices(std::nullopt, type); };
            });
        } else if (chipCamera) {
            // Which camera of the library's list it is follows from the chip cameras listed before
            // it, counted now; the library itself is asked on the chip queue.
            const auto position = getPexonDeviceIndex(static_cast<std::uint64_t>(devices_.size()));
            askChip([access = registerAccess_, control = camControl_, position] {
                const std::uint16_t stored = position > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                                 ? PexonRegisterAccess::kNotFoundProductId
                                                 : access->getPexonPid(static_cast<int>(position));
                return [stored](VXDeviceManager& self) { return self.typeServices(stored); };
            });
        } else {
            arrivals_.pop_front();
            arrive(info, typeServices(std::nullopt));
        }
    }
}

void VXDeviceManager::askChip(std::function<TypingAnswer()> ask)
{
    askingChip_ = true;
    askedArrivalLeft_ = false;
    std::weak_ptr<int> alive = alive_;
    chipQueue_->async([this, alive, ask = std::move(ask)] {
        TypingAnswer answer = ask();
        platform::DispatchQueue::main().async([this, alive, answer = std::move(answer)] {
            if (alive.expired()) return; // the manager has gone
            const VXUSBInfoPtr asked = arrivals_.front();
            arrivals_.pop_front();
            askingChip_ = false;
            if (askedArrivalLeft_) {
                VX_LOG_INFO("usb: a camera left before it was typed, vid:0x%04x, pid:0x%04x",
                            static_cast<std::uint32_t>(asked->vendorID), static_cast<std::uint32_t>(asked->productID));
            } else {
                arrive(asked, answer(*this));
            }
            takeArrivals();
        });
    });
}

void VXDeviceManager::arrive(const VXUSBInfoPtr& info, const VXUSBTypeServices& services)
{
    const auto vendorId = static_cast<std::uint32_t>(info->vendorID);
    const auto productId = static_cast<std::uint32_t>(info->productID);
    const std::uint64_t deviceType = belongUSBTypeVID(vendorId, productId, services);
    const devices::ProductRow& product = devices::productRow(deviceType);

    if (devices::isProductType(deviceType) && !product.has(kUsbSpeedOnly)) {
        VX_LOG_INFO("usb did plugin, vid:0x%04x, pid:0x%04x", vendorId, productId);
        if (VXUSBDevicePtr record = VXUSBFactoy::createDevice(deviceType)) {
            record->setLocationID(info->locationID);
            record->setVendor_id(static_cast<std::uint16_t>(info->vendorID));
            record->setProduct_id(static_cast<std::uint16_t>(info->productID));
            record->setSerial_number(info->serialNumber);
            record->setUsb_3_0_state(info->USB_3_0_State);
            record->setVersion(
                QStringLiteral("%1").arg(static_cast<qlonglong>(info->bcdDevice), 3, 16, QLatin1Char('0')));
            devices_.append(record);
            announceLater(record);
        }
    } else if (product.has(kUsbSpeedOnly)) {
        VX_LOG_INFO("usb did plugin, Y480");
        devicesUsbProtocol_.emplace_back(locationKey(info->locationID), info->USB_3_0_State);
    }

    if (vendorId == kVoctaVendorId && !devices::isProductType(belongHIDTypeVID(vendorId, productId)) &&
        !devices::isProductType(deviceType) && productId <= 0xFFFF &&
        containsUint16(PALETTO_PIDS.data(), PALETTO_PIDS.size(), static_cast<std::uint16_t>(productId))) {
        qCDebug(lcDeviceManager) << "Has Paletto device~";
        platform::DispatchQueue::main().after(kAnnouncementDelayMs, [] {
            platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kNotSupportDeviceFoundNotification));
        });
    }
}

void VXDeviceManager::usbDidRemove(const VXUSBInfoPtr& info)
{
    // An arrival of the same device that has not been taken yet never will be.
    for (auto it = arrivals_.begin(); it != arrivals_.end();) {
        if ((*it)->locationID != info->locationID) {
            ++it;
        } else if (askingChip_ && it == arrivals_.begin()) {
            askedArrivalLeft_ = true;
            ++it;
        } else {
            it = arrivals_.erase(it);
        }
    }
    const QString location = locationKey(info->locationID);
    for (auto it = devicesUsbProtocol_.begin(); it != devicesUsbProtocol_.end(); ++it) {
        if (it->first == location) {
            devicesUsbProtocol_.erase(it);
            VX_LOG_INFO("usb did remove devices_usb_protocol: %u", info->locationID);
            break;
        }
    }

    // What the device's HID interface said just before it left reaches its record first: those reports
    // come to the main thread by another way than this removal, often later. The pages that handle them
    // may run the main loop meanwhile, so the record is looked up again afterwards.
    const qsizetype found = indexOfRecordOf(devices_, *info);
    if (found < 0) {
        return;
    }
    if (const auto* hidRecord = dynamic_cast<const VXHIDDevice*>(devices_[found].get())) {
        hidTools_.deliverPendingReports(hidRecord->deviceRef());
    }
    const qsizetype index = indexOfRecordOf(devices_, *info);
    if (index < 0) {
        return;
    }
    const VXUSBDevicePtr removed = devices_[index];
    VX_LOG_INFO("usb did remove, vid:0x%04x, pid:0x%04x", static_cast<std::uint32_t>(info->vendorID),
                static_cast<std::uint32_t>(info->productID));
    if (removed->product().has(kStreamingCamera)) {
        VXAPModeService::manager()->removeDeviceWithUSBInfo(info);
    }
    if (auto* hidRecord = dynamic_cast<VXHIDDevice*>(removed.get())) {
        hidRecord->deviceRemoved();
    } else {
        removed->setIsOpen(false);
    }
    devices_.removeAt(index);
    // The chip library refreshes its camera list (what it finds is not needed here), on its
    // own queue: during a burn it answers only when the burn is done.
    chipQueue_->async([control = camControl_] {
        std::uint32_t count = 0;
        scDevice_t cameras[kMaximumCamerasForRemoval];
        (void)control->enumCameras(count, cameras, kMaximumCamerasForRemoval);
    });
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(VXDeviceRemoveNotification),
        {{QString::fromLatin1(kDeviceNotificationDeviceKey), QVariant::fromValue(removed)},
         {QString::fromLatin1(kDeviceNotificationIndexKey), QVariant::fromValue(static_cast<uint>(index))}});
}

std::uint64_t VXDeviceManager::getPexonDeviceIndex(std::uint64_t count) const
{
    const auto limit = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(devices_.size()));
    return static_cast<std::uint64_t>(registerAccess_->getPexonDeviceIndex(static_cast<int>(limit)));
}

std::uint16_t VXDeviceManager::getPexonPid(std::uint64_t position)
{
    constexpr std::uint64_t kLargestPosition = std::numeric_limits<int>::max();
    if (position > kLargestPosition) {
        return PexonRegisterAccess::kNotFoundProductId;
    }
    return registerAccess_->getPexonPid(static_cast<int>(position));
}
