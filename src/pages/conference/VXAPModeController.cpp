/*
 * Keeps a list of the connected cameras, each with its own session, and passes word between them
 * and the rest of the program by notifications. A camera handed over is asked for its name; the
 * reply is stored and announced. A request to list the cameras announces the stored names again,
 * and a connect request writes the Wi-Fi name and password to the camera of that name. Unplugging
 * a camera drops its entry and announces the removal.
 */
#include "pages/conference/VXAPModeController.h"

#include "devices/conference/ConferenceReplies.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/core/HidQueue.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace {

QVariantMap named(const QString& name)
{
    return {{apmode::kDeviceNameKey, name}};
}

} // namespace

VXAPModeController::VXAPModeController()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both observers are registered under `this`, the key by which the destructor removes them;
    // their closures hold the raw pointer and must not outlive the controller.
    center.addObserver(
        apmode::kStartConnect,
        [this](const platform::Notification& notification) {
            deviceStartConnect(notification.userInfo.value(apmode::kDeviceNameKey).toString());
        },
        this);
    center.addObserver(
        apmode::kWhoIsQLX, [this](const platform::Notification&) { masterDetected(); }, this);
}

VXAPModeController::~VXAPModeController()
{
    platform::NotificationCenter::defaultCenter().removeObservers(this);
}

std::shared_ptr<VXAPModeController> VXAPModeController::manager()
{
    // The cast also fails for an installed service of another type, which is then replaced just as
    // if none were there.
    if (auto installed = std::dynamic_pointer_cast<VXAPModeController>(VXAPModeService::manager())) return installed;
    auto made = std::make_shared<VXAPModeController>();
    VXAPModeService::setManager(made);
    return made;
}

QStringList VXAPModeController::QLXDeviceName() const
{
    // These point into cameras_, so the list must not change before the names are copied out
    // below.
    std::vector<const Camera*> listed;
    for (const Camera& camera : cameras_)
        if (!camera.name.isEmpty()) listed.push_back(&camera);
    // In the order the names were first told, whatever order the cameras were handed over in.
    std::sort(listed.begin(), listed.end(), [](const Camera* a, const Camera* b) { return a->listedAt < b->listedAt; });
    QStringList names;
    for (const Camera* camera : listed) names << camera->name;
    return names;
}

void VXAPModeController::updateQLXListWithDevice(const std::shared_ptr<VXHIDDevice>& device)
{
    if (device == nullptr) return;
    // A camera handed over again (its record reopened) is asked again with a new session.
    forget(device.get());
    Camera camera;
    camera.device = device;
    camera.session = std::make_unique<Session>(device, devices::hidQueue(), platform::Clock::shared());
    // The closure keeps a raw pointer, used only to find the entry again and never dereferenced.
    // It must not refer to the local `camera`, which is moved into cameras_ at the end.
    VXHIDDevice* asked = device.get();
    camera.session->onReport([this, asked](const QByteArray& report) {
        // The camera's reports may carry the network password: dumped the withholding way only.
        VX_LOG_INFO("QLXDevice data== %s", qUtf8Printable(VXHIDDevice::printData(report)));
        if (const std::optional<QString> name = conference::deviceNameOf(report)) nameReplied(asked, *name);
    });
    VX_LOG_INFO("start get device name!");
    camera.session->read(
        devices::Burst<conference::Setting>{{devices::Step<conference::Setting>{conference::DeviceName}}});
    cameras_.push_back(std::move(camera));
}

void VXAPModeController::nameReplied(VXHIDDevice* device, const QString& name)
{
    VX_LOG_INFO("receive name:%s", qUtf8Printable(name));
    // A name is listed once. If a second camera tells a name already held, its entry stays
    // nameless; a camera that already has a name keeps its first one.
    const bool listed =
        std::any_of(cameras_.begin(), cameras_.end(), [&name](const Camera& camera) { return camera.name == name; });
    if (!listed) {
        const auto teller = std::find_if(cameras_.begin(), cameras_.end(),
                                         [device](const Camera& camera) { return camera.device.get() == device; });
        if (teller != cameras_.end() && teller->name.isEmpty()) {
            teller->name = name;
            teller->listedAt = ++listings_;
        }
    }
    // Posted for every name reply, including one that changed nothing in the list.
    platform::NotificationCenter::defaultCenter().post(apmode::kIAmQLX, named(name));
}

void VXAPModeController::masterDetected()
{
    // The names are copied before the first post, so an observer that causes cameras to be added
    // or removed does not disturb the loop.
    const QStringList names = QLXDeviceName();
    for (const QString& name : names) platform::NotificationCenter::defaultCenter().post(apmode::kIAmQLX, named(name));
}

void VXAPModeController::deviceStartConnect(const QString& name)
{
    // An empty name would otherwise match the first camera that has not told its name yet.
    if (name.isEmpty()) return;
    const auto found =
        std::find_if(cameras_.begin(), cameras_.end(), [&name](const Camera& camera) { return camera.name == name; });
    if (found == cameras_.end() || found->session == nullptr) return;
    // Copied into the closure so that the write uses the values held at the time of the request
    // and does not reach back into the controller.
    const QString wifiName = wifiName_;
    const QString wifiPassword = wifiPassword_;
    // The result is not looked at: whether the camera joins is learnt from the master.
    found->session->send([wifiName, wifiPassword](VXHIDDevice& device) {
        auto* camera = dynamic_cast<VXKJ1Device*>(&device);
        // The result is -1 when the device is not a VXKJ1Device, and nothing is written.
        return camera != nullptr ? camera->writeToSetWIFIName(wifiName, wifiPassword) : -1;
    });
}

void VXAPModeController::removeDeviceWithUSBInfo(const VXUSBInfoPtr& info)
{
    if (info == nullptr) return;
    // The USB information carries no device object, so the entry is found by its location.
    const auto found = std::find_if(cameras_.begin(), cameras_.end(), [&info](const Camera& camera) {
        return camera.device != nullptr && camera.device->locationID() == info->locationID;
    });
    if (found == cameras_.end()) return;
    // Taken before the erase, which destroys the entry. The post comes last, so observers that ask
    // for the list no longer find this camera.
    const QString name = found->name;
    cameras_.erase(found);
    // A camera without a stored name was not in the list of names, so it leaves silently.
    if (!name.isEmpty()) platform::NotificationCenter::defaultCenter().post(apmode::kUsbQLXRemove, named(name));
}

// Posts nothing, unlike an unplugging: the caller adds the same device again at once. The new
// entry starts nameless and, once it tells its name, is listed after the others.
void VXAPModeController::forget(VXHIDDevice* device)
{
    const auto found = std::find_if(cameras_.begin(), cameras_.end(),
                                    [device](const Camera& camera) { return camera.device.get() == device; });
    if (found == cameras_.end()) return;
    // The session ends first, while the entry still holds the device.
    found->session.reset();
    cameras_.erase(found);
}
