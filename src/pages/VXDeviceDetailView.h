#pragma once

#include "devices/core/DeviceSession.h"
#include "devices/core/VXUSBDevice.h"
#include "pages/PageContext.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class VXButton;
class VXHIDDevice;
struct PageServices;
struct VXUpgradeModel;
namespace platform {
class Clock;
class DispatchQueue;
} // namespace platform

// Notification posted when a page's settings column slides out ("Stretch" true) or back (false).
inline constexpr char kVXDeviceDetailViewStretchNotification[] = "kVXDeviceDetailViewStretchNotification";
inline constexpr char kVXDeviceDetailViewStretchKey[] = "Stretch";

// The base of every device page: the picture panel with the device's large picture on the left,
// the settings column (288 wide, in a vertical scroll view) on the right, the stretch button that
// slides the column out of the page and back, and the entry to the firmware-upgrade overlay.
//
// Pages are built in two steps, so that the page's own loadViews() override runs once the whole
// frame exists (a virtual call from a constructor would not reach it):
//   auto* page = VXDeviceDetailView::create<VXQ10DetailView>(context);   // in a page factory
//   auto* page = VXDeviceDetailView::create<VXQ10DetailView>(host, deviceType);
// create() constructs the object, keeps the services of the factory's context, then runs
// initWithController(): store the controller, the type (and the speed flag), build the frame
// (config) and call loadViews(). Then the page host gives it the device with setDevice().
//
// The page reaches the clock, the queues, the notification centre, the language and the settings
// through services(): the ones it was made with, or, for a page made without them (a test's page
// on its own), the current application context's, reached when the page first asks.
//
// Talking to the device: a page derives from VXFamilyDetailView<its family's Setting> (below). As
// soon as the page gets a HID device, the base opens a session of that family on it
// (devices::FamilySession), lets the page declare its reply handlers (bindSession) and sends the
// page's burst (readBurst) on the serial "hid_queue". Replies reach the handlers on the main
// thread, decoded once by the device's command table. The session ends when the page host drops
// the page (closeSession) or the page goes, and everything not yet sent is dropped:
//
//   class VXQ17DetailView : public VXFamilyDetailView<speakerphone::Setting> {
//       Burst readBurst() const override {
//           return Burst::paced(devices::kReadBurstPauseMs, {{speakerphone::Name}, {speakerphone::Version}});
//       }
//       void bindSession(Session& session) override {
//           session.on(speakerphone::Version, [this](const devices::DeviceValue& value) { ... });
//       }
//       void rename(const QString& name) { session()->setText(speakerphone::Name, name); }
//   };
//
// The session's queue and clock are the application context's unless the page host gives others
// (setSessionServices).
//
// Geometry (points): scroll view at the right edge, full height, 288 wide (moved 288 to the right
// while the column is out); picture panel from the top-left corner to the column's left edge and
// 60 above the bottom; large picture 480 × 480 centred on the panel; stretch button 16 × 46 with
// its right edge on the column's left edge, centred on the column vertically. The 60-point band
// under the panel belongs to the page's own content.
//
// Threads: main thread only.
class VXDeviceDetailView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSettingWidth = 288;
    static constexpr int kPictureSize = 480;
    static constexpr int kBottomBand = 60;

    explicit VXDeviceDetailView(QWidget* parent = nullptr);
    ~VXDeviceDetailView() override;

    template <class Page, class... Extra>
    static Page* create(QWidget* controller, std::uint64_t deviceType, Extra&&... extra)
    {
        auto* page = new Page(std::forward<Extra>(extra)...);
        page->initWithController(controller, deviceType);
        return page;
    }
    template <class Page, class... Extra>
    static Page* createWithSpeed(QWidget* controller, std::uint64_t deviceType, bool speed, Extra&&... extra)
    {
        auto* page = new Page(std::forward<Extra>(extra)...);
        page->initWithController(controller, deviceType, speed);
        return page;
    }
    // The same for a page factory: the context's host, type and services (kept before loadViews()).
    template <class Page, class... Extra>
    static Page* create(const PageContext& context, Extra&&... extra)
    {
        auto* page = new Page(std::forward<Extra>(extra)...);
        page->keepServices(context.services);
        page->initWithController(context.controller, context.deviceType);
        return page;
    }
    template <class Page, class... Extra>
    static Page* createWithSpeed(const PageContext& context, bool speed, Extra&&... extra)
    {
        auto* page = new Page(std::forward<Extra>(extra)...);
        page->keepServices(context.services);
        page->initWithController(context.controller, context.deviceType, speed);
        return page;
    }

    // The two initializers: the second also stores the USB 3 flag as `deviceProtocol`.
    void initWithController(QWidget* controller, std::uint64_t deviceType);
    void initWithController(QWidget* controller, std::uint64_t deviceType, bool deviceSpeed);

    // What the page was made with; without that, the current application context's (reached
    // once, when first asked).
    const PageServices& services() const;
    // Keeps a copy of `services` (nullptr: keep none, the context's are taken when asked).
    void keepServices(const PageServices* services);

    VXUSBDevicePtr device() const { return device_; }
    // Stores the device and, for a HID device, opens the page's session with it (handlers, then
    // the read burst). Pages that override it pass the device on here first.
    virtual void setDevice(const VXUSBDevicePtr& device);

    // The page's conversation with its device; nullptr before the page has a HID device and after
    // the session ended. A family page's session() gives it typed.
    devices::DeviceSession* session() const { return session_.get(); }
    // The queue and clock the page's sessions use from now on (nullptr: the context's).
    void setSessionServices(std::shared_ptr<platform::DispatchQueue> queue, std::shared_ptr<platform::Clock> clock);
    // Sends the read burst again (after a factory reset, for one).
    void reloadSettings();
    // Ends the conversation: pending reads and writes are dropped and no handler runs again. The
    // page host calls it when it drops the page, before the page itself goes.
    void closeSession();

    std::uint64_t deviceType() const { return deviceType_; }
    void setDeviceType(std::uint64_t type) { deviceType_ = type; }
    bool deviceProtocol() const { return deviceProtocol_; }
    void setDeviceProtocol(bool flag) { deviceProtocol_ = flag; }
    std::int64_t deviceIndex() const { return deviceIndex_; }
    void setDeviceIndex(std::int64_t index) { deviceIndex_ = index; }

    QScrollArea* scrollView() const { return scrollView_; }
    QWidget* settingView() const { return settingView_; }
    // How far down the column's own controls reach (the lowest bottom edge of its visible children).
    int settingContentHeight() const;
    QWidget* representView() const { return representView_; }
    QLabel* iconImgView() const { return iconImgView_; }
    QWidget* cameraView() const { return cameraView_; }
    void setCameraView(QWidget* view) { cameraView_ = view; }
    bool isHiddenSetting() const { return isHiddenSetting_; }
    QWidget* superVC() const { return superVC_.data(); }
    VXButton* stretchButton() const { return stretchButton_; }

    void setIconViewIsVisible(bool visible);
    // Asks the home controller for the upgrade overlay of `device`; nothing while there is none.
    void upgradeWithModel(const std::shared_ptr<VXUpgradeModel>& model);
    // Slides the settings column out or back and posts the stretch notification.
    void stretch(VXButton* sender);

    // Who shows the upgrade overlay (the page registry hands every page it builds the application's);
    // tests record calls.
    using UpgradeHandler = std::function<void(const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>&)>;
    void setUpgradeHandler(UpgradeHandler handler) { upgradeHandler_ = std::move(handler); }
    // Whether the upgrade overlay is showing for a device; handed over with the upgrade handler.
    using UpgradeShowing = std::function<bool(const VXUSBDevicePtr& device)>;
    void setUpgradeShowing(UpgradeShowing query) { upgradeShowing_ = std::move(query); }
    // Whether the upgrade overlay is showing for this page's device (false without one).
    bool isUpgradeShowing() const { return device_ && upgradeShowing_ && upgradeShowing_(device_); }

protected:
    // The page's own controls, built inside settingView() and representView(). Runs once, at
    // the end of initWithController(), before the device is set.
    virtual void loadViews() {}
    void resizeEvent(QResizeEvent* event) override;

private:
    // The session of the page's family, its handlers, its burst; a page of no family has a
    // session that only hears reports.
    virtual std::unique_ptr<devices::DeviceSession> makeSession(std::shared_ptr<VXHIDDevice> record,
                                                                std::shared_ptr<platform::DispatchQueue> queue,
                                                                std::shared_ptr<platform::Clock> clock) const;
    virtual void bindAnySession(devices::DeviceSession& session) { (void)session; }
    virtual void readAnyBurst(devices::DeviceSession& session) const { (void)session; }
    void config();
    void layoutFrame();

    mutable std::shared_ptr<const PageServices> services_;
    VXUSBDevicePtr device_;
    UpgradeHandler upgradeHandler_;
    UpgradeShowing upgradeShowing_;
    std::unique_ptr<devices::DeviceSession> session_;
    std::shared_ptr<platform::DispatchQueue> sessionQueue_;
    std::shared_ptr<platform::Clock> sessionClock_;
    std::uint64_t deviceType_ = 0;
    bool deviceProtocol_ = false;
    std::int64_t deviceIndex_ = 0;
    QScrollArea* scrollView_ = nullptr;
    int frameSettingHeight_ = 720; // the column's height as the frame last set it
    int pageSettingHeight_ = 0;    // a height the page gave the column itself
    QWidget* settingView_ = nullptr;
    QWidget* separator_ = nullptr;
    QWidget* representView_ = nullptr;
    QLabel* iconImgView_ = nullptr;
    QWidget* cameraView_ = nullptr;
    VXButton* stretchButton_ = nullptr;
    bool isHiddenSetting_ = false;
    QPointer<QWidget> superVC_;
};

// The base of a family's pages: its session speaks the family's settings only (a setting of
// another family does not compile), and the page declares its burst and handlers in them.
template <devices::SettingEnum E>
class VXFamilyDetailView : public VXDeviceDetailView {
public:
    using Setting = E;
    using Session = devices::FamilySession<E>;
    using Step = devices::Step<E>;
    using Burst = devices::Burst<E>;

    using VXDeviceDetailView::VXDeviceDetailView;

    Session* session() const { return static_cast<Session*>(VXDeviceDetailView::session()); }

protected:
    // The settings the page reads when it gets its device (and on reloadSettings()), with the
    // pauses between the reads and the writes the design gives.
    virtual Burst readBurst() const { return {}; }
    // Declares the page's reply handlers on its new session (main thread).
    virtual void bindSession(Session& session) { (void)session; }

private:
    std::unique_ptr<devices::DeviceSession> makeSession(std::shared_ptr<VXHIDDevice> record,
                                                        std::shared_ptr<platform::DispatchQueue> queue,
                                                        std::shared_ptr<platform::Clock> clock) const final
    {
        return std::make_unique<Session>(std::move(record), std::move(queue), std::move(clock));
    }
    void bindAnySession(devices::DeviceSession& session) final { bindSession(static_cast<Session&>(session)); }
    void readAnyBurst(devices::DeviceSession& session) const final { static_cast<Session&>(session).read(readBurst()); }
};
