/*
 * Runs the access-point switch, its panel of linked cameras, the anti-flicker choice, the preview
 * button and the copy button of a page it holds by reference. A click changes the switch and panel
 * at once and sends the mode; a later reply confirms the state or turns it back. Opening starts a
 * chain in which each reply sends the next request: network information, then the peer list, then
 * the address of each connected camera. Rows come from two sources, USB announcements arriving as
 * notifications and peer entries reported by the camera, and the two name lists keep them from
 * giving one camera two rows.
 */
#include "pages/conference/VXKJ1ProAPSection.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "devices/conference/ConferenceReplies.h"
#include "devices/conference/VXKJ1Device.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/conference/VXAPModeController.h"
#include "pages/conference/VXAPModeDetailView.h"
#include "pages/conference/VXKJ1DetailView.h"
#include "platform/core/ClockTimer.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/toast/VXToast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

namespace {

// Peers of another kind are logged and dropped by peerState(), so they get no status and no
// address request.
constexpr std::uint8_t kQlxKind = 1;
constexpr std::uint8_t kConnected = 1;

} // namespace

VXKJ1ProAPSection::VXKJ1ProAPSection(VXKJ1DetailView& page) : page_(page)
{
    platform::NotificationCenter& center = *page_.services().devices.platform.notifications;
    const auto nameOf = [](const platform::Notification& notification) {
        return notification.userInfo.value(apmode::kDeviceNameKey).toString();
    };
    // The callbacks capture this, so every token is kept in observers_ for the destructor to
    // remove; an observer left behind would call into a destroyed section.
    observers_.push_back(center.addObserver(
        apmode::kIAmQLX, [this, nameOf](const platform::Notification& note) { updateQLXList(nameOf(note)); }, &page_));
    observers_.push_back(center.addObserver(
        apmode::kSetPLF, [this](const platform::Notification&) { setPLF(); }, &page_));
    observers_.push_back(center.addObserver(
        apmode::kStartDisconnect,
        [this, nameOf](const platform::Notification& note) { deviceItemDisconnect(nameOf(note)); }, &page_));
    observers_.push_back(center.addObserver(
        apmode::kUsbQLXRemove, [this, nameOf](const platform::Notification& note) { usbQLXRemoved(nameOf(note)); },
        &page_));
}

// Still uses the page's button, panel view and services, so the page must destroy the section
// while those are alive.
VXKJ1ProAPSection::~VXKJ1ProAPSection()
{
    for (const platform::NotificationCenter::Token token : observers_)
        page_.services().devices.platform.notifications->removeObserver(token);
    // The camera keeps its access point: the section only closes on screen.
    if (isAPModeOpen_) changeAPModeStatus(false);
    // The poll's callback captures this with no context object; destroying the timer is what ends
    // that connection.
    APModeTimer_.reset();
    receiveTimeoutTimer_.reset();
}

std::shared_ptr<VXHIDDevice> VXKJ1ProAPSection::master() const
{
    // Gives null when the page has no device or one that is not a VXHIDDevice.
    return std::dynamic_pointer_cast<VXHIDDevice>(page_.device());
}

// Wraps a camera command for the page's session. Without a session the command is dropped
// silently, and a device that is not a VXKJ1Device yields -1 without write being called.
void VXKJ1ProAPSection::send(std::function<int(VXKJ1Device& camera)> write)
{
    auto* session = page_.session();
    if (session == nullptr) return;
    // Results are not looked at: the camera's answers drive the section.
    session->send([write = std::move(write)](VXHIDDevice& device) {
        auto* camera = dynamic_cast<VXKJ1Device*>(&device);
        return camera != nullptr ? write(*camera) : -1;
    });
}

// ---- the switch ----

void VXKJ1ProAPSection::APModeChecked()
{
    VXButton* button = page_.APModeButton_;
    button->setSelected(!button->selected());
    // Blocks a second click while a change is pending. accessPointState() and
    // accessPointAcknowledged() are the two places that enable the button again.
    button->setEnabled(false);
    const bool on = button->selected();
    if (on) page_.apModeView_->controlMaskView(true);
    // The timer is built and connected on the first click only and then reused; connecting on each
    // click would send several queries per tick.
    if (APModeTimer_ == nullptr) {
        APModeTimer_ = std::make_unique<platform::ClockTimer>();
        QObject::connect(APModeTimer_.get(), &platform::ClockTimer::timeout, [this] {
            VX_LOG_INFO("APModeTimer start!");
            send([](VXKJ1Device& camera) { return camera.writeToGetAPMode(); });
        });
    }
    APModeTimer_->start(kStatusPollMs);
    // The panel opens or closes before the camera has answered, which is why
    // accessPointAcknowledged() must be able to undo it.
    changeAPModeStatus(on);
    send([on](VXKJ1Device& camera) { return camera.writeToSetAPMode(on ? 1 : 0); });
}

// Shared by the click, both kinds of reply and the destructor, so it may run again in a state
// already reached. Opening twice adds no second row, because names already listed only get a
// status update.
void VXKJ1ProAPSection::changeAPModeStatus(bool open)
{
    // Must be set before kWhoIsQLX is posted below: the answers arrive in updateQLXList(), which
    // ignores names while the section is closed.
    isAPModeOpen_ = open;
    page_.APModeButton_->setSelected(open);
    page_.apModeView_->setVisible(open);
    if (open) {
        // The controller answers at once: the USB cameras have their rows before this returns.
        page_.services().devices.platform.notifications->post(apmode::kWhoIsQLX);
        page_.layoutRows();
        send([](VXKJ1Device& camera) { return camera.writeToGetWIFIMes(); });
        return;
    }
    page_.layoutRows();
    // Rows and lists are emptied together. A name left in QLXDeviceList_ would keep
    // deviceListEntry() from adding its row at the next opening.
    page_.apModeView_->clearAllItemView();
    QLXDeviceList_.clear();
    USBQLXList_.clear();
}

void VXKJ1ProAPSection::stopStatusPoll()
{
    // Stops the timer but keeps it, connection included, for the next click.
    if (APModeTimer_ != nullptr) APModeTimer_->stop();
}

void VXKJ1ProAPSection::resetAcknowledged(const devices::Acknowledgement& answer)
{
    // A refused reset leaves the switch, the panel and the poll as they are.
    if (!answer.accepted()) return;
    // The reset leaves the access point off: the switch turns off the usual way.
    page_.APModeButton_->setSelected(true);
    // Flips the selection just forced to true, so this run takes the off path and sends mode 0
    // whatever the switch showed before.
    APModeChecked();
}

void VXKJ1ProAPSection::accessPointState(bool open)
{
    // Runs even if the section already shows this state, so a repeated "open" asks for the USB
    // cameras and the network information again.
    changeAPModeStatus(open);
    stopStatusPoll();
    page_.APModeButton_->setEnabled(true);
    page_.apModeView_->controlMaskView(false);
}

void VXKJ1ProAPSection::accessPointAcknowledged(const devices::Acknowledgement& answer)
{
    VXButton* button = page_.APModeButton_;
    // Example: a click turned the switch on, so before is true. A refusal flips it to false, the
    // values differ and the section closes. An accepted change leaves them equal, and the section
    // opened by the click is not touched.
    const bool before = button->selected();
    // A refused change: the switch goes back, and the section with it.
    if (!answer.accepted()) button->setSelected(!button->selected());
    if (button->selected() != before) changeAPModeStatus(button->selected());
    stopStatusPoll();
    button->setEnabled(true);
    // USB cameras are asked again once the switch has settled on; those already listed get a
    // status update instead of a new row.
    if (button->selected()) page_.services().devices.platform.notifications->post(apmode::kWhoIsQLX);
    page_.apModeView_->controlMaskView(false);
}

// ---- the cameras ----

void VXKJ1ProAPSection::wifiMessage(const QByteArray& report)
{
    // A report that does not decode leaves the controller's earlier name and password in place and
    // does not lead to a peer list request.
    const std::optional<conference::WifiCredentials> credentials = conference::wifiCredentialsOf(report);
    if (!credentials) {
        VX_LOG_INFO("network information that does not decode: ignored");
        return;
    }
    VX_LOG_INFO("access point: %s", qUtf8Printable(credentials->name));
    auto controller = VXAPModeController::manager();
    controller->setWIFINameValue(credentials->name);
    controller->setWIFIPasswordValue(credentials->password);
    send([](VXKJ1Device& camera) { return camera.writeToGetDeviceList(); });
}

// Posts one name with its status. This class uses 0 for a camera present over USB, 1 for a
// connected peer and 2 for a peer that is not connected or was disconnected.
void VXKJ1ProAPSection::postStatus(const QString& name, int status)
{
    page_.services().devices.platform.notifications->post(apmode::kUpdateDeviceStatus,
                                                          {{apmode::kDeviceInfoKey, QVariantMap{{name, status}}}});
}

// Turns a peer's reported state into a row status: 1 becomes status 1 and asks for the address, 0
// and 2 become status 2, and other values leave the row as it was.
void VXKJ1ProAPSection::peerState(const QString& name, std::uint8_t kind, std::uint8_t state, bool fromList)
{
    if (kind != kQlxKind) {
        VX_LOG_INFO("KJ1Pro device!");
        return;
    }
    if (state == kConnected) {
        VX_LOG_INFO("%s device connected!", qUtf8Printable(name));
        postStatus(name, 1);
        send([name](VXKJ1Device& camera) { return camera.writeToGetDeviceMacAddr(name); });
    } else if (state == 0 || state == 2) {
        VX_LOG_INFO("%s device fail to reconnect!", qUtf8Printable(name));
        postStatus(name, 2);
    } else {
        VX_LOG_INFO("unknow status!");
    }
    // Follows a list entry only. A USB camera that answers gets status 0 from updateQLXList()
    // after the status posted above, so its row ends up showing the USB state.
    if (fromList && page_.APModeButton_->selected())
        page_.services().devices.platform.notifications->post(apmode::kWhoIsQLX);
}

bool VXKJ1ProAPSection::dropsMarkedReply(const conference::WriteErrorNotice& notice) const
{
    // Only value replies of these two settings are dropped; acknowledgements and marked replies of
    // other settings pass through.
    const bool entryOrAddress =
        notice.setting == conference::DeviceList || notice.setting == conference::DeviceMacAddress;
    return notice.writeError && entryOrAddress && notice.kind == devices::ReplyKind::Value;
}

void VXKJ1ProAPSection::deviceListEntry(const QByteArray& report)
{
    const std::optional<conference::PeerEntry> entry = conference::peerEntryOf(report);
    if (!entry) {
        VX_LOG_INFO("linked camera entry without a readable name: ignored");
        return;
    }
    VX_LOG_INFO("deviceName is:%s", qUtf8Printable(entry->name));
    // A repeated entry adds no row but still refreshes the status below. A name in USBQLXList_
    // already got its row from updateQLXList(), hence the inner check.
    if (!QLXDeviceList_.contains(entry->name)) {
        QLXDeviceList_.append(entry->name);
        if (!USBQLXList_.contains(entry->name)) page_.apModeView_->addDeviceItem(entry->name, master());
    }
    peerState(entry->name, entry->kind, entry->state, true);
}

void VXKJ1ProAPSection::peerStatus(const QByteArray& report)
{
    if (receiveTimeoutTimer_ == nullptr) {
        // Each page keeps its own session, so no reply needs to be claimed back; the watchdog
        // only marks that peers report.
        receiveTimeoutTimer_ = std::make_unique<platform::ClockTimer>();
        receiveTimeoutTimer_->start(kReceiveWatchdogMs);
    }
    const std::optional<conference::PeerEntry> entry = conference::peerEntryOf(report);
    if (!entry) return;
    VX_LOG_INFO("updateDeviceName is:%s", qUtf8Printable(entry->name));
    // Passes false so that a single state report does not start another round of USB
    // announcements. No row is added here either; that is left to the list entries.
    peerState(entry->name, entry->kind, entry->state, false);
}

// Receives the answer to the address request peerState() sends for a connected camera, and passes
// it on as a one-entry map from name to address.
void VXKJ1ProAPSection::macAddress(const QByteArray& report)
{
    const std::optional<conference::PeerAddress> peer = conference::peerAddressOf(report);
    if (!peer) return;
    VX_LOG_INFO("%s macAddr:%s", qUtf8Printable(peer->name), qUtf8Printable(peer->address));
    page_.services().devices.platform.notifications->post(
        apmode::kMacAddress, {{apmode::kMacAddrInfoKey, QVariantMap{{peer->name, peer->address}}}});
}

// Example: a new name enters both lists and gets a row. Announced again, it only gets status 0. A
// camera that first joined over the network is in QLXDeviceList_ alone, so it is added to the USB
// list and its existing row changes to status 0.
void VXKJ1ProAPSection::updateQLXList(const QString& name)
{
    if (!isAPModeOpen_ || name.isEmpty()) return;
    VX_LOG_INFO("receive string:%s", qUtf8Printable(name));
    if (USBQLXList_.contains(name)) {
        postStatus(name, 0);
        return;
    }
    USBQLXList_.append(name);
    if (!QLXDeviceList_.contains(name)) {
        QLXDeviceList_.append(name);
        page_.apModeView_->addDeviceItem(name, master());
    } else {
        postStatus(name, 0);
    }
}

// The disconnect command goes out in both cases. A camera also present over USB keeps its row and
// list entries with status 0; another gets status 2 and is removed.
void VXKJ1ProAPSection::deviceItemDisconnect(const QString& name)
{
    if (!isAPModeOpen_ || name.isEmpty()) return;
    send([name](VXKJ1Device& camera) { return camera.writeToSetDisconnect(name); });
    if (USBQLXList_.contains(name)) {
        postStatus(name, 0);
        return;
    }
    postStatus(name, 2);
    // This section observes the same notification, so usbQLXRemoved() takes the name out of the
    // lists too; removing it again below then does nothing.
    page_.services().devices.platform.notifications->post(apmode::kUsbQLXRemove, {{apmode::kDeviceNameKey, name}});
    QLXDeviceList_.removeAll(name);
}

// Changes the lists and not the panel. It needs no check for an open section, since removing a
// name from empty lists has no effect.
void VXKJ1ProAPSection::usbQLXRemoved(const QString& name)
{
    // Unplugged: plugged in again, the camera is announced and gets its row again.
    USBQLXList_.removeAll(name);
    QLXDeviceList_.removeAll(name);
}

void VXKJ1ProAPSection::setPLF()
{
    const qint64 index = page_.plfPopUpButton_->itemIndex();
    // A negative index means nothing is chosen. Otherwise the camera's value is the index plus
    // one, so the first entry sends 1.
    if (index < 0) return;
    send([index](VXKJ1Device& camera) { return camera.writeToSetAntiFlicker(static_cast<std::int32_t>(index + 1)); });
}

// ---- start camera and copy ----

void VXKJ1ProAPSection::startCameraChecked()
{
    VXButton* button = page_.startCameraBtn_;
    button->setSelected(!button->selected());
    const bool running = button->selected();
    button->setNormalColor(running ? VXColor::colorWithHex(0x282D30) : QColor(Qt::white));
    button->setBgNormalColor(running ? VXColor::colorWithHex(0xF3F3F3) : VXColor::colorWithHex(0x2D9DFF));
    // Copied after the normal background is set; taken earlier, the highlight would keep the
    // colour of the previous state.
    button->setBgHighlightedColor(button->bgNormalColor());
    const QString title = VXLocalized(running ? "VideoClose" : "VideoOpen");
    button->setNormalTitle(title);
    button->setButtonTitle(title);
    if (running) {
        VXDeviceAVCaptureManager::startSessionRuning();
        page_.cameraView()->show();
    } else {
        VXDeviceAVCaptureManager::stopSessionRuning();
        page_.cameraView()->hide();
    }
}

void VXKJ1ProAPSection::btnCopyAction()
{
    // Without a serial number the copied text still carries its label: a PID field of "PID: X"
    // gives "PID: X SN: " where the labels read PID and SN.
    const QString serial = page_.SNValue_.isEmpty() ? QStringLiteral("%1: ").arg(VXLocalized("SN")) : page_.SNValue_;
    const QString text = QStringLiteral("%1 %2").arg(page_.PIDValueField_->text(), serial);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    VXToast::sheetWithTitle(VXLocalized("copyBtnTip"));
}
