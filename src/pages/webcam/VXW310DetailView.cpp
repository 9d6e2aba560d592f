/*
 * Builds a settings page with three tabs and connects it to the camera's vendor session. Choosing
 * a tab sends that tab's paced burst of reads, and the handlers registered in bindSession write
 * the replies into the tab's controller. Panel actions travel the other way, as writes to the same
 * session. Two reads are chained to replies instead of standing in a burst: the zoom mode asks for
 * the zoom value, and the white balance value asks for the filter. The views must exist before the
 * session is bound, because the handlers keep pointers to the controllers.
 */
#include "pages/webcam/VXW310DetailView.h"

#include "devices/webcam/VXWSeriesDevice.h"
#include "devices/webcam/WebcamLists.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/webcam/VXWebcamColumn.h"
#include "pages/webcam/WebcamCheckPolicy.h"
#include "pages/webcam/WebcamModels.h"
#include "pages/webcam/WebcamRename.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/rowkit/DarkPanel.h"

#include <QPalette>

namespace {

using devices::DeviceValue;
using devices::RangedValue;
using devices::valueAs;
using namespace webcam;

constexpr int kTabBarInset = 10;
constexpr int kTabBarTop = 12;
constexpr int kTabBarHeight = 40;
// The preview's place in the picture panel, and the caption under it.
constexpr QMargins kPreviewInsets(138, 116, 138, 234);
constexpr int kCaptionGap = 20;

// The field-of-view angles the camera reports, by the entry the panel shows them in.
constexpr int kVisionAngles[] = {96, 75, 60};

// A ranged reply's three numbers as the panels take them.
template <class Show>
void showRange(const DeviceValue& value, Show show)
{
    // A value that is no range calls nothing, so the control keeps what it last showed.
    if (const auto range = valueAs<RangedValue>(value)) {
        show(static_cast<std::int32_t>(range->value), static_cast<std::int32_t>(range->minimum),
             static_cast<std::int32_t>(range->maximum));
    }
}

} // namespace

// Null when no device is set and also when the device is of another class, so callers test the
// result before they use it.
std::shared_ptr<VXWSeriesDevice> VXW310DetailView::wSeriesDevice() const
{
    return std::dynamic_pointer_cast<VXWSeriesDevice>(device());
}

// Creates the widgets and sets their delegates. The tab bar, its ground, the tab pages and the
// caption get their geometry later, in resizeEvent.
void VXW310DetailView::loadViews()
{
    // The tabs sit on the panels' dark ground.
    tabGround_ = new QWidget(settingView());
    rowkit::dark::setPanelBackground(tabGround_);
    tabGround_->setObjectName(QStringLiteral("tabGround"));
    tabBar_ = new VXSettingTabBar(settingView());
    tabBar_->setDelegate(this);

    tabView_ = new QStackedWidget(settingView());

    cameraController_ = new VXWSCameraController();
    // This camera's vendor mode offers resolution, privacy protection and flips only.
    cameraController_->setVisionHidden(true);
    cameraController_->setCameraModeHidden(true);
    cameraController_->setPriorityHidden(true);
    cameraController_->setFrameRateHidden(true);
    cameraController_->setHdrHidden(true);
    cameraController_->setFocusHidden(true);
    cameraController_->setExposureHidden(true);
    cameraController_->setWatermaskHidden(true);
    cameraController_->setDelegate(this);
    videoController_ = new VXWSVideoController();
    videoController_->setDelegate(this);
    settingController_ = new VXWSSettingController();
    settingController_->setDelegate(this);
    // The order of the pages must match the order of the tabs, because settingTabBarSelectedIndex
    // uses one index for both the page and its reads: 0 camera, 1 video, 2 settings. The casts
    // give the list a single element type, as the three controllers are of different classes.
    for (VXPanelController* panel :
         {static_cast<VXPanelController*>(cameraController_), static_cast<VXPanelController*>(videoController_),
          static_cast<VXPanelController*>(settingController_)}) {
        tabView_->addWidget(panel->view());
    }
    tabView_->setCurrentIndex(0);

    auto* container = new QWidget(representView());
    // A plain child widget paints no background of its own by default, so the palette set next
    // would not show without this.
    container->setAutoFillBackground(true);
    container->setPalette(representView()->palette());
    new webcamcolumn::EdgePin(container, kPreviewInsets);
    setCameraView(container);

    captionField_ = new QLabel(QString::fromLatin1(kCaption), representView());
    captionField_->setFont(VXFont::systemFont(14));
    QPalette palette = captionField_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    captionField_->setPalette(palette);

    // The development flag is taken from the models table for the device type known at this
    // moment; this page does not look it up again later.
    auto policy = std::make_unique<WebcamCheckPolicy>(pages::webcamPageModel(deviceType()).developmentMode);
    firmwareCheck_ = pages::attachFirmwareCheck(*this, nullptr, std::move(policy));
}

void VXW310DetailView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the sizes read below are the ones left after its own
    // layout.
    VXFamilyDetailView::resizeEvent(event);
    const int width = settingView()->width();
    tabGround_->setGeometry(0, 0, width, kTabBarTop + kTabBarHeight);
    tabBar_->setGeometry(kTabBarInset, kTabBarTop, width - 2 * kTabBarInset, kTabBarHeight);
    // The tabs end at 12 + 40 = 52 and the pages take the height below. In a view shorter than 52
    // that height is held at 0 instead of going negative.
    const int tabTop = kTabBarTop + kTabBarHeight;
    tabView_->setGeometry(0, tabTop, width, std::max(0, settingView()->height() - tabTop));
    // The preview container and the caption are both children of the represent view, so this
    // geometry can place the caption without mapping coordinates.
    const QRect preview = cameraView()->geometry();
    // The label is fitted to its text before the move, because centring it uses its width.
    captionField_->adjustSize();
    // QRect::bottom is the last row inside the rectangle, hence the added 1: a preview at 116 with
    // a height of 400 has its bottom at 515, and the caption starts at 536.
    captionField_->move(preview.center().x() - captionField_->width() / 2, preview.bottom() + 1 + kCaptionGap);
}

void VXW310DetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXFamilyDetailView::setDevice(device);
    // The base class is told about a null device too, but the preview needs a unique ID to start
    // with.
    if (device == nullptr) return;
    webcampreview::start(cameraView(), device->uniqueID(), this);
}

// ---- reading ----

VXW310DetailView::Burst VXW310DetailView::cameraBurst()
{
    // Some settings whose rows are hidden are read as well (mode, vision, priority, frame rate,
    // watermark), while HDR, focus and exposure are not asked for. The zoom value is missing on
    // purpose from the list, as the reply to the zoom mode reads it.
    return Burst::paced(devices::kReadBurstPauseMs, {{CameraMode},
                                                     {Vision},
                                                     {Priority},
                                                     {Resolution},
                                                     {FrameRate},
                                                     {Protection},
                                                     {Watermask},
                                                     {HorizontalFlip},
                                                     {VerticalFlip},
                                                     {ZoomMode}});
}

VXW310DetailView::Burst VXW310DetailView::videoBurst()
{
    // Unlike the camera burst, this one begins with a pause. The filter is not listed because the
    // reply to the white balance value asks for it, which keeps the preset behind the values it
    // belongs with.
    return Burst::paced(devices::kReadBurstPauseMs, {Step::pause(devices::kReadBurstPauseMs),
                                                     {PowerLineFrequency},
                                                     {Brightness},
                                                     {Contrast},
                                                     {Sharpness},
                                                     {Saturation},
                                                     {WhiteBalanceMode},
                                                     {WhiteBalanceValue},
                                                     {ZoomMode}});
}

VXW310DetailView::Burst VXW310DetailView::settingBurst()
{
    return Burst::paced(devices::kReadBurstPauseMs, {Step::pause(devices::kReadBurstPauseMs), {Version}, {Name}});
}

void VXW310DetailView::reread(const Burst& burst)
{
    // Without a session the burst is dropped silently and the panels keep what they show.
    if (Session* line = session()) line->read(burst);
}

void VXW310DetailView::loadCameraData()
{
    reread(cameraBurst());
}

void VXW310DetailView::loadVideoData()
{
    reread(videoBurst());
}

void VXW310DetailView::loadSettingData()
{
    reread(settingBurst());
}

void VXW310DetailView::settingTabBarSelectedIndex(int index)
{
    // The page changes at once and the reads follow, so a tab shows its earlier values until the
    // replies come in. Nothing is cached between visits: each selection of a tab reads its
    // settings again.
    tabView_->setCurrentIndex(index);
    switch (index) {
        case 0:
            loadCameraData();
            break;
        case 1:
            loadVideoData();
            break;
        case 2:
            loadSettingData();
            break;
        default:
            break;
    }
}

// ---- replies ----

QStringList VXW310DetailView::frameRateTitles(const std::vector<std::int64_t>& rates)
{
    // The list opens with an empty title, so the rates 30 and 60 give three titles, with 30Hz at
    // position 1 and 60Hz at position 2.
    QStringList titles{QString()};
    for (std::int64_t rate : rates) titles.append(QString::asprintf("%dHz", static_cast<int>(rate)));
    return titles;
}

void VXW310DetailView::bindSession(Session& session)
{
    // Raw reports are only logged here; the panels are filled by the handlers bound below, which
    // get decoded values.
    session.onReport([](const QByteArray& report) {
        VX_LOG_DEBUG(QStringLiteral("wSeriesDevice data== %1").arg(QString::fromLatin1(report.toHex())));
    });
    bindCameraReplies(session);
    bindVideoReplies(session);
    bindSettingReplies(session);
}

void VXW310DetailView::bindCameraReplies(Session& session)
{
    // The pointer is copied into the handlers now, so loadViews must already have created the
    // controller, and one created later would not be reached. Handlers are bound for the hidden
    // rows too, and their replies still update the controls.
    VXWSCameraController* camera = cameraController_;
    session.on(CameraMode, [camera](const DeviceValue& value) {
        if (const auto mode = valueAs<std::int64_t>(value)) camera->setMode(*mode);
    });
    session.on(Vision, [camera](const DeviceValue& value) {
        const auto angle = valueAs<std::int64_t>(value);
        if (!angle) return;
        // The camera reports an angle while the panel wants a position: 75 selects entry 1. An
        // angle that is not in the table leaves the selection as it was.
        for (int entry = 0; entry < 3; ++entry) {
            if (kVisionAngles[entry] == *angle) camera->setVisionIndex(entry);
        }
    });
    session.on(Priority, [camera](const DeviceValue& value) {
        if (const auto priority = valueAs<std::int64_t>(value)) camera->setPriority(*priority);
    });
    session.on(Resolution, [camera](const DeviceValue& value) {
        // The reply has to be a byte report that also decodes as a list; if either step fails, the
        // row keeps its earlier choices.
        const auto report = valueAs<QByteArray>(value);
        const auto list = report ? decodeList(*report) : std::nullopt;
        if (!list) return;
        QList<int> lines;
        for (std::int64_t entry : list->entries) lines.append(static_cast<int>(entry));
        camera->setSupportResolution(lines, list->selectedIndex());
    });
    // This handles the answer to a write, not a value that was read. Any status other than
    // accepted ends without a notice.
    session.onAcknowledgement(Resolution, [this](const devices::Acknowledgement& answer) {
        // The camera takes a new resolution only after it was plugged in again.
        if (answer.status != devices::Acknowledgement::kAccepted) return;
        VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("PlugBackReactivate"), {VXLocalized("Iknow")}, {})
            ->closesWith(this);
    });
    session.on(FrameRate, [camera](const DeviceValue& value) {
        const auto report = valueAs<QByteArray>(value);
        const auto list = report ? decodeList(*report) : std::nullopt;
        if (!list) return;
        camera->setFrameRate(frameRateTitles(list->entries), list->selectedIndex());
    });
    // A reply that is not a bool shows the switch as off, as it does for the other switches below.
    // The numeric rows differ: they ignore such a reply.
    session.on(Hdr, [camera](const DeviceValue& value) { camera->setHdrCheck(valueAs<bool>(value).value_or(false)); });
    session.on(FocusMode,
               [camera](const DeviceValue& value) { camera->setAutoFocus(valueAs<bool>(value).value_or(false)); });
    session.on(FocusValue, [camera](const DeviceValue& value) {
        showRange(value, [camera](auto v, auto lo, auto hi) { camera->setFocusValue(v, lo, hi); });
    });
    session.on(ExposureMode,
               [camera](const DeviceValue& value) { camera->setAutoExposure(valueAs<bool>(value).value_or(false)); });
    session.on(ExposureValue, [camera](const DeviceValue& value) {
        showRange(value, [camera](auto v, auto lo, auto hi) { camera->setExposureValue(v, lo, hi); });
    });
    session.on(Watermask,
               [camera](const DeviceValue& value) { camera->setWatermaskCheck(valueAs<bool>(value).value_or(false)); });
    session.on(HorizontalFlip,
               [camera](const DeviceValue& value) { camera->setHorizontalFlip(valueAs<bool>(value).value_or(false)); });
    session.on(VerticalFlip,
               [camera](const DeviceValue& value) { camera->setVerticalFlip(valueAs<bool>(value).value_or(false)); });
    session.on(Protection, [camera](const DeviceValue& value) {
        camera->setProtectionCheck(valueAs<bool>(value).value_or(false));
    });
    session.on(ZoomMode, [this](const DeviceValue&) {
        // No control shows the mode; the zoom value is kept on the device.
        reread(Burst{{{ZoomValue}}});
    });
    session.on(ZoomValue, [this](const DeviceValue& value) {
        // Only the current value is stored on the device; the limits that come with it are
        // dropped.
        const auto range = valueAs<RangedValue>(value);
        const auto camera = wSeriesDevice();
        if (range && camera) camera->setZoomValue(static_cast<std::int32_t>(range->value));
    });
}

void VXW310DetailView::bindVideoReplies(Session& session)
{
    VXWSVideoController* video = videoController_;
    // A read can lead to writes here. Opening the video tab reads the white balance value, that
    // reply asks for the filter, and a preset other than 3 is then applied, which sends image
    // settings back to the camera.
    session.on(Filter, [this, video](const DeviceValue& value) {
        const auto preset = valueAs<std::int64_t>(value);
        if (!preset) return;
        if (const auto camera = wSeriesDevice()) camera->setFilter(*preset);
        // Preset 3 is only shown; any other is applied, which sends its four image settings.
        if (*preset == 3) {
            video->setFilter(*preset);
        } else {
            video->setFilterValue(*preset);
        }
    });
    session.on(PowerLineFrequency, [video](const DeviceValue& value) {
        const auto wire = valueAs<std::int64_t>(value);
        // Wire value 1 is entry 0 and 2 is entry 1. A wire value of 0 also becomes entry 0, where
        // plain subtraction would give -1. selectedPowerLineFrequency adds the 1 back on the way
        // out.
        if (wire) video->setPlf(*wire == 0 ? 0 : *wire - 1);
    });
    // These four settings differ only in the setter that shows them, so one loop binds them from
    // pairs of setting and member function.
    const std::pair<Setting, void (VXWSVideoController::*)(std::int32_t, std::int32_t, std::int32_t)> ranges[] = {
        {Brightness, &VXWSVideoController::setBrightnessValue},
        {Contrast, &VXWSVideoController::setContrastValue},
        {Sharpness, &VXWSVideoController::setSharpenValue},
        {Saturation, &VXWSVideoController::setSaturationValue},
    };
    for (const auto& [setting, show] : ranges) {
        const char* name = setting == Brightness  ? "Brightness"
                           : setting == Contrast  ? "Contrast"
                           : setting == Sharpness ? "Sharpen"
                                                  : "Saturation";
        // The setter is captured with an initialiser because C++17 does not let a lambda capture a
        // structured binding by its name. The name pointer refers to a string literal, so it stays
        // valid after the loop has ended.
        session.on(setting, [video, show = show, name](const DeviceValue& value) {
            showRange(value, [video, show, name](auto v, auto lo, auto hi) {
                VX_LOG_DEBUG(QStringLiteral("%1 == %2").arg(QLatin1String(name)).arg(v));
                (video->*show)(v, lo, hi);
            });
        });
    }
    session.on(WhiteBalanceMode,
               [video](const DeviceValue& value) { video->setAutoWB(valueAs<bool>(value).value_or(false)); });
    // The filter is asked for on any reply, even one that is no range, so the preset is still read
    // when the slider cannot be updated.
    session.on(WhiteBalanceValue, [this, video](const DeviceValue& value) {
        // The preset is asked for once the camera's white balance is known.
        reread(Burst{{{Filter}}});
        showRange(value, [video](auto v, auto lo, auto hi) { video->setWBValue(v, lo, hi); });
    });
}

void VXW310DetailView::bindSettingReplies(Session& session)
{
    VXWSSettingController* setting = settingController_;
    session.on(Version, [this, setting](const DeviceValue& value) {
        const auto version = valueAs<devices::FirmwareVersion>(value);
        if (!version) return;
        // Part 0 alone stands for the version on this page, and the device record gets the same
        // text as the panel, so the two agree.
        const QString text = version->part(0);
        if (const VXUSBDevicePtr& record = device()) record->setVersion(text);
        setting->setVer(text);
    });
    session.on(Name, [setting](const DeviceValue& value) {
        if (const auto name = valueAs<QString>(value)) setting->setName(*name);
    });
}

// ---- panel actions ----

void VXW310DetailView::set(Setting setting, std::int64_t value)
{
    // Switch actions pass a bool, which arrives here as 0 or 1. Without a session the write is
    // dropped, and the panel is not set back to its former state.
    if (Session* line = session()) line->set(setting, value);
}

// The rows for mode, frame rate, priority, HDR, watermark, focus and exposure are hidden in
// loadViews, yet their actions still write to the camera. selectedVision is the exception and
// sends nothing.
void VXW310DetailView::selectedCameraMode(std::int64_t entry)
{
    set(CameraMode, entry);
}

void VXW310DetailView::selectedVision(int entry)
{
    // The field-of-view row is hidden on this page.
    (void)entry;
}

void VXW310DetailView::selectedResolution(int entry)
{
    // The position in the camera's own list, not the lines per frame.
    set(Resolution, entry);
}

void VXW310DetailView::selectedFrame(int entry)
{
    set(FrameRate, entry);
}

void VXW310DetailView::selectedPriority(std::int64_t entry)
{
    set(Priority, entry);
}

void VXW310DetailView::checkHDR(bool on)
{
    set(Hdr, on);
}

void VXW310DetailView::checkHorizontalFlip(bool on)
{
    set(HorizontalFlip, on);
}

void VXW310DetailView::checkVerticalFlip(bool on)
{
    set(VerticalFlip, on);
}

void VXW310DetailView::checkWatermark(bool on)
{
    set(Watermask, on);
}

void VXW310DetailView::checkProtection(bool on)
{
    set(Protection, on);
}

void VXW310DetailView::checkAutoFocus(bool on)
{
    set(FocusMode, on);
}

void VXW310DetailView::checkAutoExposure(bool on)
{
    set(ExposureMode, on);
}

void VXW310DetailView::sliderFocus(int value)
{
    set(FocusValue, value);
}

void VXW310DetailView::sliderExposure(int value)
{
    set(ExposureValue, value);
}

void VXW310DetailView::selectedFilter(std::int64_t entry)
{
    // The device's copy changes at once, without waiting for the camera to answer, and it changes
    // even when there is no session to write to.
    if (const auto camera = wSeriesDevice()) camera->setFilter(entry);
    set(Filter, entry);
}

void VXW310DetailView::selectedPowerLineFrequency(std::int64_t entry)
{
    // The camera counts its choices from 1.
    set(PowerLineFrequency, entry + 1);
}

void VXW310DetailView::sliderBrightness(std::int32_t value)
{
    set(Brightness, value);
}

void VXW310DetailView::sliderContrast(std::int32_t value)
{
    set(Contrast, value);
}

void VXW310DetailView::sliderSharpen(std::int32_t value)
{
    set(Sharpness, value);
}

void VXW310DetailView::sliderSaturation(std::int32_t value)
{
    set(Saturation, value);
}

void VXW310DetailView::checkWB(bool on)
{
    set(WhiteBalanceMode, on);
}

void VXW310DetailView::sliderWB(std::int32_t value)
{
    set(WhiteBalanceValue, value);
}

// The burst is taken by value and moved into the alert's handler, because the user's answer can
// come after this method has returned.
void VXW310DetailView::confirmReset(Burst rereadBurst)
{
    QPointer<VXW310DetailView> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("Continue")},
                           [self, rereadBurst = std::move(rereadBurst)](qint64 index) {
                               // Index 0 is Cancel and 1 is Continue, so any other answer leaves
                               // the camera as it is. The page may also have been closed while the
                               // alert was up.
                               if (self == nullptr || index != 1) return;
                               if (Session* line = self->session()) {
                                   // The reset has to go before the reads, or the panel would be
                                   // filled with the values from before it. The session is looked
                                   // up only now, since it may have changed while the alert was
                                   // open.
                                   line->action(Reset);
                                   line->read(rereadBurst);
                               }
                           })
        ->closesWith(this);
}

// Both reset buttons send the same Reset action; the tab decides only which settings are read
// again. The other tabs catch up when they are next selected.
void VXW310DetailView::cameraReset()
{
    confirmReset(cameraBurst());
}

void VXW310DetailView::videoReset()
{
    confirmReset(videoBurst());
}

void VXW310DetailView::saveName(const QString& name)
{
    // A name that accept turns down is not written. No read follows an accepted one, so the
    // panel's text is not refreshed from the camera here.
    if (!webcamrename::accept(name)) return;
    if (Session* line = session()) line->setText(Name, name);
}

void VXW310DetailView::wsSettingButton()
{
    // The check is created at the end of loadViews, so this action relies on the views having been
    // built.
    firmwareCheck_->firmwareUpgrade();
}
