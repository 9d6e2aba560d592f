#include "devices/uboot/UbootHidHelper.h"

#include "devices/core/VXUSBDevice.h"
#include "devices/uboot/UbootHidFlasher.h"
#include "devices/update/UpdateEngine.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"
#include "platform/hid/RawHidAccess.h"

#include <QCoreApplication>
#include <QThread>

#include <future>

namespace {

// The process has one set of transfer buffers in the boot loader's own tools: here, one run at a
// time.
std::mutex& upgradeRunning()
{
    static std::mutex running;
    return running;
}

bool onMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

VXUSBDevicePtr recordOf(const platform::HidDeviceInfo& info)
{
    auto record = std::make_shared<VXUSBDevice>();
    record->setRecordClassName(QStringLiteral("UbootHidHelper"));
    record->setVendor_id(info.vendorId);
    record->setProduct_id(info.productId);
    record->setRelease_number(info.releaseNumber);
    record->setLocationID(info.locationId);
    record->setSerial_number(info.serialNumber);
    record->setProductName(info.productName);
    record->setMaxInputReportSize(info.maxInputReportSize);
    return record;
}

} // namespace

UbootHidHelper::UbootHidHelper() : UbootHidHelper(Options{}) {}

UbootHidHelper::UbootHidHelper(Options options) : options_(std::move(options)) {}

std::optional<uboot::CommunicationKey> UbootHidHelper::configuredKey(
    const std::function<std::optional<QString>(const QString& key)>& setting)
{
    const std::optional<QString> text =
        setting ? setting(QLatin1String(kCommunicationKeySetting)) : std::optional<QString>{};
    if (!text) return std::nullopt;
    std::optional<uboot::CommunicationKey> key = uboot::parseKey(*text);
    if (!key) VX_LOG_ERROR("the setting %s is not eight hexadecimal digits", kCommunicationKeySetting);
    return key;
}

std::optional<platform::HidDeviceInfo> UbootHidHelper::chooseBootLoader(
    const std::vector<platform::HidDeviceInfo>& present, const QString& name)
{
    if (name.isEmpty()) {
        if (present.size() == 1) return present.front();
        if (present.size() > 1)
            VX_LOG_ERROR("%d U-Boot boot loaders are present and none is named", static_cast<int>(present.size()));
        return std::nullopt;
    }
    for (const platform::HidDeviceInfo& info : present) {
        if (info.path == name || (!info.serialNumber.isEmpty() && info.serialNumber == name)) return info;
    }
    return std::nullopt;
}

platform::RawHidHandleRef UbootHidHelper::handle() const
{
    std::lock_guard lock(mutex_);
    return data_ ? data_->handle() : nullptr;
}

int UbootHidHelper::startUpgrade(const QString& path)
{
    std::unique_lock running(upgradeRunning(), std::try_to_lock);
    if (!running.owns_lock()) {
        VX_LOG_ERROR("a U-Boot HID upgrade is already running");
        return kFailed;
    }
    if (onMainThread()) {
        VX_LOG_ERROR("the U-Boot HID upgrade blocks until it ends: it must not run on the main thread");
        return kFailed;
    }
    const std::shared_ptr<firmware::UpdateEngine> engine = options_.engine;
    if (!engine) {
        VX_LOG_ERROR("U-Boot HID: there is no update engine");
        return kFailed;
    }
    const std::shared_ptr<platform::RawHidAccess> access =
        engine->access().rawHid ? engine->access().rawHid() : nullptr;
    const std::optional<platform::HidDeviceInfo> bootLoader =
        access ? chooseBootLoader(access->interfaces(uboot::kVendorId, uboot::kProductId), options_.bootLoader)
               : std::nullopt;
    if (!bootLoader) {
        VX_LOG_ERROR("unable to open device");
        return kCannotOpen;
    }

    auto data = std::make_shared<uboot::UbootHidRunData>();
    {
        std::lock_guard lock(mutex_);
        data_ = data;
    }
    firmware::Flasher flasher =
        uboot::ubootHidFlasher({.imagePath = path,
                                .bootLoaderPath = bootLoader->path,
                                .key = options_.key ? options_.key : configuredKey(engine->access().serviceSetting)},
                               data);

    // The engine starts and tells runs on the main thread; this thread waits for the end.
    auto ended = std::make_shared<std::promise<firmware::UpdateResult>>();
    std::future<firmware::UpdateResult> result = ended->get_future();
    auto run = std::make_shared<firmware::UpdateRun>();
    platform::DispatchQueue::main().async(
        [engine, run, flasher = std::move(flasher), device = recordOf(*bootLoader), ended]() mutable {
            *run = engine->start(std::move(flasher), device,
                                 {.phase = {}, .progress = {}, .finished = [ended](const firmware::UpdateResult& end) {
                                      ended->set_value(end);
                                  }});
        });
    firmware::UpdateResult end;
    try {
        end = result.get();
    } catch (const std::future_error&) {
        // The main queue let the start go unrun: the application is closing.
        end.outcome = firmware::Outcome::Failed;
        end.message = QStringLiteral("the application is closing");
    }
    // The run's handle goes on the main thread, as it came.
    platform::DispatchQueue::main().async([run = std::move(run)]() mutable { run.reset(); });
    {
        std::lock_guard lock(mutex_);
        data_.reset();
    }

    if (end.outcome == firmware::Outcome::Succeeded) return kSucceeded;
    VX_LOG_ERROR("U-Boot HID upgrade failed: %s", qUtf8Printable(end.message));
    return end.step == QLatin1String(uboot::kOpenStepName) ? kCannotOpen : kFailed;
}
