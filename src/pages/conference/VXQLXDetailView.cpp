/*
 * Shows and changes the settings of a QLX camera over one of two routes, chosen by isMainWindows_.
 * In the main window, flips and power-on go through the page's session and image controls through
 * a UVC CameraSession. In a sub-window, each change becomes a hex command that a master camera
 * relays to macAddr_, and the state comes back as status packets. Both routes fill the same
 * widgets, and each handler changes its widget first and then writes by the current route. The
 * route must be settled before setDevice(), which opens the UVC session or fills the command list
 * accordingly.
 */
#include "pages/conference/VXQLXDetailView.h"
#include "widgets/rowkit/RowKit.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/preview/VXCameraView.h"
#include "camera/uvc/UVCController.h"
#include "devices/conference/ConferenceSteps.h"
#include "devices/conference/QlxReplies.h"
#include "devices/conference/VXKJ1Device.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/conference/QLXCheckPolicy.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"
#include "widgets/toast/VXToast.h"

#include <QClipboard>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

constexpr int kColumnWidth = VXDeviceDetailView::kSettingWidth - 2 * VXQLXDetailView::kMargin;
constexpr QSizeF kSwitchSize{32, 16};
constexpr int kSliderRightInset = 68;
constexpr int kBottomSpace = 40;
constexpr int kTitleGap = 8;
constexpr char kPlaceholder[] = "0.0.0";

// UVC values are 64-bit while the sliders take int. Clamping keeps a large value at the limit,
// 3000000000 becoming 2147483647, where a plain cast would change it altogether.
int clampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Prints no decimals and rounds, so 49.6 reads "50".
QString percentText(double percent)
{
    return QString::asprintf("%.f", percent);
}

VXButton* imageSwitch(QWidget* column, VXButton::Action action)
{
    VXButton* button = VXButton::switchWithImage(VXImage::imageNamed(QStringLiteral("switch_off"), kSwitchSize),
                                                 VXImage::imageNamed(QStringLiteral("switch_on"), kSwitchSize),
                                                 std::move(action), column);
    button->setUseDisalbeStyle(true);
    // Gives the switch its size at once; layoutPage() reads the width of the power-on switch to
    // reserve room beside its title.
    button->resize(kSwitchSize.toSize());
    return button;
}

// Section titles (information, firmware).
QLabel* heading(QWidget* column, const char* key)
{
    return rowkit::heading(column, VXLocalized(key));
}

// The titles of the switches' own rows.
QLabel* subHeading(QWidget* column, const char* key)
{
    return rowkit::text(column, rowkit::Role::SubHeading, VXLocalized(key));
}

QLabel* rowLabel(QWidget* column, const char* key)
{
    return rowkit::rowLabel(column, VXLocalized(key));
}

} // namespace

// The queue belongs to the page and is handed to each CameraSession it opens; being serial, it
// runs its tasks one after another.
VXQLXDetailView::VXQLXDetailView() : uvcQueue_(platform::DispatchQueue::createSerial(QStringLiteral("qlx_uvc"))) {}
VXQLXDetailView::~VXQLXDetailView() = default;

// relay() uses a Relay value as an index into this list and appends the new value's hex digits to
// the entry. The order must therefore match the Relay enumerators; an entry inserted or moved here
// would send a different command.
QStringList VXQLXDetailView::commandList()
{
    return {QStringLiteral("070633"),         QStringLiteral("07063400000101"), QStringLiteral("070635"),
            QStringLiteral("07063600000101"), QStringLiteral("07065C"),         QStringLiteral("07065B00000101"),
            QStringLiteral("07065D"),         QStringLiteral("07065E00000101"), QStringLiteral("07060F"),
            QStringLiteral("07061000000101"), QStringLiteral("07062B"),         QStringLiteral("07062C00000101"),
            QStringLiteral("070601"),         QStringLiteral("07060200000202"), QStringLiteral("070603"),
            QStringLiteral("07060400000202"), QStringLiteral("070607"),         QStringLiteral("07060800000202"),
            QStringLiteral("07060B"),         QStringLiteral("07060C00000202"), QStringLiteral("070629"),
            QStringLiteral("07062A00000202"), QStringLiteral("070212"),         QStringLiteral("070209")};
}

// High byte first, in lower-case hex: 300 gives "012c". Only the low 16 bits are kept, so -1 gives
// "ffff".
QString VXQLXDetailView::twoBytes(std::int32_t value)
{
    return QString::asprintf("%.2x%.2x", (value >> 8) & 0xFF, value & 0xFF);
}

// ---- Layout ----

VXSlider* VXQLXDetailView::viewAddSlider(const QString& title, QWidget* labelTrailing)
{
    QWidget* column = settingView();
    VXSlider* slider = rowkit::slider(column, 0, 100);
    QLabel* field = rowkit::valueBox(column);
    // Ties the value box to its slider. fillSlider(), fillSliderFromUvc() and sliderMoved() later
    // find the label through valueTextField() instead of a member of their own.
    slider->setValueTextField(field);
    column_.add({.widget = rowkit::rowLabel(column, title), .gap = 16, .trailing = labelTrailing});
    column_.add(
        {.widget = slider, .gap = 16, .height = 15, .trailing = field, .trailingRoom = kSliderRightInset - kMargin});
    return slider;
}

// The sections build the views in one fixed order, which is the order of the column's children
// (their painting and focus order).
void VXQLXDetailView::loadViews()
{
    buildSwitchRows();
    buildImageSliders();
    buildInformationRows();
    buildPreviewSide();
    // Needs checkButton_, which buildInformationRows() has made by now. The Version reply and the
    // update button both use firmwareCheck_.
    firmwareCheck_ = pages::attachFirmwareCheck(*this, checkButton_, std::make_unique<QLXCheckPolicy>());
    // Runs after every builder, because it places the tip icon and the mask as well as the rows.
    layoutPage();
    rowkit::relayoutOnRowChanges(settingView(), [this] { layoutPage(); });
}

void VXQLXDetailView::buildSwitchRows()
{
    QWidget* column = settingView();
    startCameraBtn_ = VXButton::buttonWithTitle(
        VXLocalized("VideoClose"), VXFont::systemFont(12), VXColor::colorWithHex(0x282D30),
        VXColor::colorWithHex(0xF3F3F3), VXColor::colorWithHex(0xF3F3F3), [this](VXButton*) { startCameraChecked(); },
        column);
    startCameraBtn_->setFont(VXFont::systemFont(14));
    startCameraBtn_->setRadius(16);
    startCameraBtn_->setRectCorners(-1);
    // The page starts in the running state, which agrees with the "VideoClose" title given above;
    // the first click therefore stops the preview.
    startCameraBtn_->setSelected(true);
    autoPowerONField_ = subHeading(column, "autoPowerOnBtn");
    autoPowerONButton_ = imageSwitch(column, [this](VXButton*) { autoPowerONChecked(); });
    // Not a row of the column: layoutPage() places it by hand beside the text of the power-on
    // title.
    autoPowerONTipBtn_ = VXTrackingAreaButton::buttonWithTips(
        VXLocalized("autoPowerOnBtnTip"), VXImage::imageNamed(QStringLiteral("tipsIcon_nomal"), QSizeF(16, 16)),
        VXImage::imageNamed(QStringLiteral("tipsIcon_selected"), QSizeF(16, 16)), column);
    QLabel* flipHeading = subHeading(column, "FlipMirror");
    QLabel* horizontalLabel = rowLabel(column, "FlipHorizontal");
    hfButton_ = imageSwitch(column, [this](VXButton*) { horizontalFlipChecked(); });
    QLabel* verticalLabel = rowLabel(column, "FlipVertical");
    vfButton_ = imageSwitch(column, [this](VXButton*) { verticalFlipChecked(); });
    QWidget* separator1 = rowkit::separator(column);
    QLabel* autoFlipHeading = subHeading(column, "autoFlipTip");
    autoFilpButton_ = imageSwitch(column, [this](VXButton*) { autoFlipChecked(); });
    QWidget* separator2 = rowkit::separator(column);
    QLabel* antiFlickerLabel = rowLabel(column, "AntiFlicker");
    plfPopUpButton_ = new VXPopUpButton(column);
    plfPopUpButton_->setFont(VXFont::systemFont(14));
    plfPopUpButton_->addItemWithTitle(VXLocalized("AntiFlicker"));
    // The rest of the page takes index 0 for 50 Hz and index 1 for 60 Hz, as statusReplied()
    // shows.
    plfPopUpButton_->addItemsWithTitles({QStringLiteral("50Hz"), QStringLiteral("60Hz")});
    plfPopUpButton_->setAction([this](VXPopUpButton*) { handlePLFSelected(); });
    QLabel* autoImageHeading = subHeading(column, "AutoImage");
    autoImageButton_ = imageSwitch(column, [this](VXButton*) { autoImageChecked(); });

    // The auto power-on title keeps room for its tip icon, 6 right of its text (layoutPage()).
    column_.setRows({
        {startCameraBtn_, 24, 32},
        {.widget = autoPowerONField_, .gap = 16, .trailing = autoPowerONButton_},
        {flipHeading, 24},
        {.widget = horizontalLabel, .gap = 16, .trailing = hfButton_},
        {.widget = verticalLabel, .gap = 16, .trailing = vfButton_},
        {separator1, 16, 1},
        {.widget = autoFlipHeading, .gap = 16, .trailing = autoFilpButton_},
        {separator2, 16, 1},
        {antiFlickerLabel, 16},
        {plfPopUpButton_, 10, 28},
        {.widget = autoImageHeading, .gap = 16, .trailing = autoImageButton_},
    });
}

void VXQLXDetailView::buildImageSliders()
{
    QWidget* column = settingView();
    // The white-balance switch stands on its slider's label line.
    wbBtn_ = imageSwitch(column, [this](VXButton*) { checkWB(); });
    // Each call appends a label row and a slider row to the column, so the order of these calls is
    // the order on screen.
    brightnessSlider_ = viewAddSlider(VXLocalized("Brightness"));
    contrastSlider_ = viewAddSlider(VXLocalized("Contrast"));
    sharpenSlider_ = viewAddSlider(VXLocalized("Sharpness"));
    saturationSlider_ = viewAddSlider(VXLocalized("Saturation"));
    wbSlider_ = viewAddSlider(VXLocalized("WhiteBalance"), wbBtn_);
    // These connections serve moves made by the user. Code that sets a slider and wants the camera
    // to follow calls the matching method itself, as checkWB() and autoImageChecked() do.
    QObject::connect(brightnessSlider_, &VXSlider::userValueChanged, this, [this](int) { sliderBrightness(); });
    QObject::connect(contrastSlider_, &VXSlider::userValueChanged, this, [this](int) { sliderContrast(); });
    QObject::connect(sharpenSlider_, &VXSlider::userValueChanged, this, [this](int) { sliderSharpen(); });
    QObject::connect(saturationSlider_, &VXSlider::userValueChanged, this, [this](int) { sliderSaturation(); });
    QObject::connect(wbSlider_, &VXSlider::userValueChanged, this, [this](int) { sliderWB(); });
}

void VXQLXDetailView::buildInformationRows()
{
    QWidget* column = settingView();
    resetButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Factory_reset"), [this](VXCommitButton*) { reset(); }, column);
    resetButton_->setFont(rowkit::font(rowkit::Role::RowLabel));
    QWidget* separator3 = rowkit::separator(column);
    QLabel* informationHeading = heading(column, "DeviceInformation");
    const QPixmap copyImage = VXImage::imageNamed(QStringLiteral("btn_copy"), QSizeF(20, 20));
    btnCopy_ = VXButton::switchWithImage(
        copyImage, copyImage, [this](VXButton*) { btnCopyAction(); }, column);
    btnCopy_->setAccessibleName(VXLocalized("CopyToClipboard"));
    btnCopy_->resize(20, 20);
    PIDValueField_ = rowkit::text(column, rowkit::Role::Value,
                                  QStringLiteral("%1: %2").arg(VXLocalized("PID"), QLatin1String(kPlaceholder)));
    SNValueField_ = rowkit::text(column, rowkit::Role::Value,
                                 QStringLiteral("%1: %2").arg(VXLocalized("SN"), VXLocalized(kPlaceholder)));
    QLabel* firmwareHeading = heading(column, "Firmware_update");
    checkButton_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); }, column);
    rowkit::fitToTitle(checkButton_, {checkButton_->text()}, 24, kColumnWidth / 2);
    sVersionValueField_ = rowkit::text(column, rowkit::Role::Value,
                                       QStringLiteral("%1: %2").arg(VXLocalized("Version"), VXLocalized(kPlaceholder)));
    // Appended after the switch rows and the sliders, so loadViews() must run the builders in its
    // order for these rows to stand last.
    column_.add({resetButton_, 24, 32});
    column_.add({separator3, 16, 1});
    column_.add({.widget = informationHeading, .gap = 12, .trailing = btnCopy_});
    column_.add({PIDValueField_, 16});
    column_.add({SNValueField_, 16});
    column_.add({.widget = firmwareHeading, .gap = 24, .trailing = checkButton_});
    column_.add({sVersionValueField_, 16});
}

void VXQLXDetailView::buildPreviewSide()
{
    // The picture side: a container over the whole picture panel for the live preview.
    auto* container = new QWidget(representView());
    container->setAutoFillBackground(true);
    container->setPalette(representView()->palette());
    // setupVideoInputOutput() later adds the preview to this layout through
    // cameraView()->layout(), so the container must have one.
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    container->setGeometry(representView()->rect());
    container->raise();
    setCameraView(container);
    // The container is sized by hand and stands in no layout of the panel; eventFilter() uses the
    // panel's resize events to keep it filling the panel.
    representView()->installEventFilter(this);

    // The veil over the settings while the preview is stopped: it swallows their clicks.
    maskView_ = VXButton::switchWithColor(QString(), Qt::transparent, Qt::white, {}, settingView());
    maskView_->setAccessibleKind(VXButton::AccessibleKind::Backdrop);
    maskView_->layer().backgroundColor = QColor(255, 255, 255, 102);
    // Hidden while the preview runs; startCameraChecked() shows it when the preview stops.
    maskView_->hide();
}

void VXQLXDetailView::layoutPage()
{
    // The auto power-on title leaves room for its switch and, while it shows, its tip icon.
    const bool tip = !rowkit::isHiddenRow(autoPowerONTipBtn_);
    if (rowkit::Column::Row* row = column_.find(autoPowerONField_)) {
        // With the 32 wide switch this reserves 32 + 8 + 22 = 62 while the tip icon shows and 40
        // without it.
        row->trailingRoom = autoPowerONButton_->width() + kTitleGap + (tip ? 6 + 16 : 0);
    }
    // In the sub-window the start button is hidden and the title takes its place, 24 from the top.
    const int lowest = column_.layout(kMargin, subLayout_ ? 24 - 16 : 0, kColumnWidth);
    // The tip icon 6 right of the auto power-on title.
    const QRect title = autoPowerONField_->geometry();
    // The label may be wider than its text, so the icon is placed by the measured text. The
    // label's width is the upper limit, for a title too long for one line.
    const int textWidth = std::min(
        title.width(), static_cast<int>(std::ceil(
                           QFontMetricsF(autoPowerONField_->font()).horizontalAdvance(autoPowerONField_->text()))));
    const int firstLine = std::min(title.height(), QFontMetrics(autoPowerONField_->font()).height());
    autoPowerONTipBtn_->setGeometry(title.left() + textWidth + 6, title.top() + (firstLine - 16 + 1) / 2, 16, 16);
    // The height follows the lowest row plus the space below it; the mask's height further down is
    // taken from this new size.
    settingView()->resize(kSettingWidth, lowest + kBottomSpace);
    settingView()->setMinimumHeight(lowest + kBottomSpace);
    // QRect::bottom() is the last row inside the button, hence the + 1. A button at 24 with height
    // 32 ends at 55, so the mask starts at 62 and leaves the button free to start the preview
    // again.
    const int maskTop = startCameraBtn_->geometry().bottom() + 1 + 6;
    maskView_->setGeometry(0, maskTop, kSettingWidth, std::max(0, settingView()->height() - maskTop));
    maskView_->raise();
}

bool VXQLXDetailView::eventFilter(QObject* watched, QEvent* event)
{
    // The preview container may not exist yet, so it is checked. The event is still passed to the
    // base class afterwards.
    if (watched == representView() && event->type() == QEvent::Resize && cameraView() != nullptr) {
        cameraView()->setGeometry(representView()->rect());
    }
    return VXFamilyDetailView::eventFilter(watched, event);
}

// ---- Modes ----

void VXQLXDetailView::initWithDevice(const VXUSBDevicePtr& device)
{
    (void)device;
    // The flag is stored as it is: the tip stays.
    isMainWindows_ = true;
}

// Creates the page with the master's device type, or 0 without a master. It does not choose the
// relay route; setIsMainWindows(false) does that.
VXQLXDetailView* VXQLXDetailView::subViewInitWithDevice(const VXUSBDevicePtr& master, QWidget* controller)
{
    return VXDeviceDetailView::create<VXQLXDetailView>(controller, master != nullptr ? master->deviceType() : 0);
}

void VXQLXDetailView::asSubViewHideView()
{
    startCameraBtn_->hide();
    checkButton_->hide();
    setIconViewIsVisible(false);
    // Must be set before layoutPage(), which then starts the column at 8; with the 16 gap of the
    // first visible row the title lands at 24.
    subLayout_ = true;
    layoutPage();
}

// Has to come before setDevice() and bindSession(), which both read the flag to choose what they
// set up. Passing true later does not bring the tip icon back.
void VXQLXDetailView::setIsMainWindows(bool main)
{
    isMainWindows_ = main;
    if (!main) {
        autoPowerONTipBtn_->hide();
        layoutPage();
    }
}

void VXQLXDetailView::setDevice(const VXUSBDevicePtr& device)
{
    // The base class takes the device first; for a null device nothing more happens here, so no
    // preview is scheduled and no controller is looked up.
    VXFamilyDetailView::setDevice(device);
    if (device == nullptr) return;
    // The page can be closed during the delay; the guarded pointer then reads null and the task
    // does nothing.
    QPointer<VXQLXDetailView> self(this);
    services().devices.platform.mainQueue->after(kPreviewDelayMs, [self] {
        if (self != nullptr) self->setupVideoInputOutput();
    });
    if (isMainWindows_) {
        // The location id names the device by where it is attached, so the controller belongs to
        // this very camera.
        uvcControl_ = UVCController::uvcControllerWithLocationId(device->locationID());
        openCameraSession();
        // Pads the id to four upper-case hex digits: 0x2b gives "0X002B" after the label.
        PIDValue_ = QStringLiteral("%1: 0X%2")
                        .arg(VXLocalized("PID"),
                             QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper());
        PIDValueField_->setText(PIDValue_);
        // The camera's name, for the access-point mode.
        if (Session* conversation = session()) conversation->read(Burst{{{conference::DeviceName}}});
    } else {
        // Filled for a sub-window only. In relay() the index check refuses everything while the
        // list is empty.
        cmdList_ = commandList();
    }
}

void VXQLXDetailView::setupVideoInputOutput()
{
    // Called after a delay, by which time the page may have lost its device.
    if (device() == nullptr) return;
    // The preview widget is made once and kept when another device is set; the shared capture
    // session is what switches to the new device.
    if (previewView_ == nullptr) {
        previewView_ = new VXCameraView(VXDeviceAVCaptureManager::session(), cameraView());
        cameraView()->layout()->addWidget(previewView_);
    }
    QPointer<VXQLXDetailView> self(this);
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(
        device()->uniqueID(),
        VXDeviceAVCaptureManager::Succeed([self, mainQueue = services().devices.platform.mainQueue] {
            // Goes over to the main queue before touching the page, since the handlers it starts
            // work on widgets. The queue is captured by itself, so the callback can reach it even
            // after the page has gone.
            mainQueue->after(kAfterOpenMs, [self] {
                if (self == nullptr) return;
                if (self->isMainWindows_) {
                    self->loadData();
                    self->loadUVCData();
                } else {
                    self->loadSubViewData();
                }
            });
        }));
}

// ---- Reads and replies ----

void VXQLXDetailView::loadData()
{
    Session* conversation = session();
    if (conversation == nullptr || !isMainWindows_) return;
    using namespace conference;
    conversation->read(Burst::paced(
        kQueryPauseMs, {{HorizontalFlip}, {VerticalFlip}, {Version}, {SerialNumber}, {AutoFlip}, {AutoPowerOn}}));
}

// One request through the master brings the whole state back as several status packets, which
// statusReplied() takes apart. It is ignored without an address to relay to.
void VXQLXDetailView::loadSubViewData()
{
    Session* conversation = session();
    if (isMainWindows_ || conversation == nullptr || macAddr_.isEmpty()) return;
    const QString address = macAddr_;
    conversation->send([address](VXHIDDevice& device) {
        auto* master = dynamic_cast<VXKJ1Device*>(&device);
        return master != nullptr ? master->writeToGetQLXAllStatus(address) : -1;
    });
}

void VXQLXDetailView::bindSession(Session& session)
{
    using namespace conference;
    using devices::DeviceValue;
    using devices::valueAs;
    // The route is read once, when the handlers are registered, so changing isMainWindows_
    // afterwards does not change which replies the session handles.
    if (!isMainWindows_) {
        // Behind a master: its relayed status only, never the master's own replies.
        session.on(QlxAllStatus, [this](const DeviceValue& value) {
            const std::optional<QlxStatus> status = decodeQlxStatus(valueAs<QByteArray>(value).value_or(QByteArray()));
            if (status) statusReplied(*status);
        });
        return;
    }
    // A reply without a readable value shows the switch as off; the handlers below do the same.
    session.on(HorizontalFlip,
               [this](const DeviceValue& value) { hfButton_->setSelected(valueAs<bool>(value).value_or(false)); });
    session.on(VerticalFlip,
               [this](const DeviceValue& value) { vfButton_->setSelected(valueAs<bool>(value).value_or(false)); });
    session.on(AutoFlip, [this](const DeviceValue& value) {
        autoFilpButton_->setSelected(valueAs<std::int64_t>(value).value_or(0) == 1);
    });
    // The reply says 2 for on, while autoPowerONChecked() passes 1 to set(); the two must not be
    // compared directly.
    session.on(AutoPowerOn, [this](const DeviceValue& value) {
        autoPowerONButton_->setSelected(valueAs<std::int64_t>(value).value_or(0) == 2);
    });
    session.on(SerialNumber, [this](const DeviceValue& value) {
        SNValue_ = QStringLiteral("%1: %2").arg(VXLocalized("SN"), valueAs<QString>(value).value_or(QString()));
        SNValueField_->setText(SNValue_);
    });
    session.on(DeviceName, [this](const DeviceValue& value) {
        const std::optional<QString> name = qlxName(valueAs<QByteArray>(value).value_or(QByteArray()));
        // An unreadable name keeps the last good one and announces nothing.
        if (!name) {
            VX_LOG_ERROR("QLX name reply that is not UTF-8");
            return;
        }
        deviceName_ = *name;
        VX_LOG_DEBUG(QStringLiteral("receive name:%1").arg(deviceName_));
        // Every name reply announces the camera again, also an unchanged name.
        services().devices.platform.notifications->post(QLatin1String(kIAmQlxNotification),
                                                        {{QLatin1String(kDeviceNameKey), deviceName_}});
    });
    session.on(Version, [this](const DeviceValue& value) {
        // The QLX keeps its second version part after the row's own six bytes.
        using firmware::conferencesteps::SecondVersionPart;
        const std::optional<QString> version = firmware::conferencesteps::versionText(
            valueAs<devices::FirmwareVersion>(value).value_or(devices::FirmwareVersion{}), SecondVersionPart::Further);
        // An unreadable version leaves the record and the label alone and does not ask for an
        // upload.
        if (!version) return;
        const VXUSBDevicePtr& record = device();
        if (record == nullptr) return;
        // The record gets the version before requestUpload() is called, and the label shows the
        // text as the record gives it back.
        record->setVersion(*version);
        sVersionValueField_->setText(QStringLiteral("%1: %2").arg(VXLocalized("Version"), record->version()));
        firmwareCheck_->requestUpload();
    });
}

void VXQLXDetailView::fillSlider(VXSlider* slider, const conference::QlxRange& range)
{
    // The limits go in before the value, so the new value is placed within its own range rather
    // than that of the previous fill.
    slider->setMinimum(range.minimum);
    slider->setMaximum(range.maximum);
    slider->setValue(range.current);
    slider->setDefaultValue(range.defaultValue);
    // The position within the range, in percent: 32 in -64 to 64 gives 96 / 128, shown as "75". An
    // empty range shows 0 instead of dividing by zero.
    const double percent = range.maximum == range.minimum ? 0.0
                                                          : static_cast<double>(range.current - range.minimum) /
                                                                (range.maximum - range.minimum) * 100.0;
    if (auto* field = qobject_cast<QLabel*>(slider->valueTextField())) field->setText(percentText(percent));
}

// Takes the packets of one status answer, which build on each other: Settings keeps half of the
// sharpness values for Ranges, and Ranges keeps the text lengths that Identity needs. Setting the
// widgets here sends nothing back to the camera.
void VXQLXDetailView::statusReplied(const conference::QlxStatus& status)
{
    using Kind = conference::QlxStatus::Kind;
    switch (status.kind) {
        case Kind::Error:
            VX_LOG_DEBUG(QStringLiteral("error in getQLXStatus!"));
            return;
        case Kind::Settings:
            hfButton_->setSelected(status.horizontalFlip);
            vfButton_->setSelected(status.verticalFlip);
            autoFilpButton_->setSelected(status.autoFlip);
            plfPopUpButton_->setItemIndex(status.fiftyHertz ? 0 : 1);
            wbBtn_->setSelected(status.autoWhiteBalance);
            // Automatic white balance owns the temperature, so its slider is locked.
            if (wbBtn_->selected()) wbSlider_->setEnabled(false);
            autoPowerONButton_->setSelected(status.autoPowerOn);
            fillSlider(brightnessSlider_, status.brightness);
            fillSlider(contrastSlider_, status.contrast);
            // The sharpness default is split over two packets. A high byte of 1 gives 256 here,
            // and a low byte of 44 in the Ranges packet makes it 300. The sharpness slider is
            // filled only then.
            sharpnessDefNum_ = status.sharpnessDefaultHigh << 8;
            sharpnessCurNum_ = status.sharpnessCurrent;
            return;
        case Kind::Ranges:
            sharpnessDefNum_ |= status.sharpnessDefaultLow;
            fillSlider(sharpenSlider_,
                       {sharpnessCurNum_, sharpnessDefNum_, status.sharpnessMinimum, status.sharpnessMaximum});
            fillSlider(saturationSlider_, status.saturation);
            fillSlider(wbSlider_, status.whiteBalance);
            // Applied again because the slider has only now received its range and value.
            if (wbBtn_->selected()) wbSlider_->setEnabled(false);
            // toUpper() also turns the "0x" into "0X", so bytes 0x1a and 0x2b read "0X1A2B", the
            // form setDevice() uses in the main window.
            PIDValue_ = QStringLiteral("%1: 0x%2%3")
                            .arg(VXLocalized("PID"))
                            .arg(status.productIdHigh, 2, 16, QLatin1Char('0'))
                            .arg(status.productIdLow, 2, 16, QLatin1Char('0'))
                            .toUpper();
            PIDValueField_->setText(PIDValue_);
            // Kept for the Identity packet, whose bytes hold serial number and version together
            // and can be split only with these lengths.
            SNCodeLen_ = status.serialLength;
            versionLen_ = status.versionLength;
            snCode_.clear();
            return;
        case Kind::Identity: {
            // Rebuilt from each packet: a repeated packet never makes the serial number grow.
            snCode_ = conference::qlxSerialNumber(status.identity, SNCodeLen_);
            // Needs the serial number's length as well as its own to find the version in the same
            // bytes.
            const QString version = conference::qlxVersion(status.identity, SNCodeLen_, versionLen_);
            SNValueField_->setText(QStringLiteral("%1: %2").arg(VXLocalized("SN"), snCode_));
            SNValue_ = snCode_;
            sVersionValueField_->setText(QStringLiteral("%1: %2").arg(VXLocalized("Version"), version));
            // Runs at the last packet, when the sliders hold their values and defaults and the
            // white-balance switch is set.
            matchAutoImage();
            return;
        }
    }
}

// ---- Writing ----

void VXQLXDetailView::sendToCamera(std::function<int(VXKJ1Device& device)> write)
{
    // The command is dropped silently without a session. In a sub-window the device reached this
    // way is the master and not the QLX itself.
    Session* conversation = session();
    if (conversation == nullptr) return;
    conversation->send([write = std::move(write)](VXHIDDevice& device) {
        auto* camera = dynamic_cast<VXKJ1Device*>(&device);
        return camera != nullptr ? write(*camera) : -1;
    });
}

// Sends one setting through the master as the command at index followed by value in hex. It
// returns false and sends nothing in the main window, without an address or session, or for an
// index outside the list.
bool VXQLXDetailView::relay(Relay index, const QString& value)
{
    if (isMainWindows_ || macAddr_.isEmpty() || session() == nullptr || index >= cmdList_.size()) return false;
    // Address and command are copied into the callback, so a later change of macAddr_ cannot
    // redirect a command already handed over.
    const QString address = macAddr_;
    const QString data = cmdList_.at(index) + value;
    sendToCamera([address, data](VXKJ1Device& master) { return master.writeToSetControlQLX(address, data); });
    return true;
}

void VXQLXDetailView::setUvcControllerWithName(camera::Control control, std::int64_t value)
{
    // Without a controller the write is skipped, although the widget keeps the value the user
    // chose.
    if (cameraSession_ == nullptr || !cameraSession_->hasController()) return;
    cameraSession_->set(control, value);
}

// ---- Camera functions ----

void VXQLXDetailView::showStartState()
{
    // Derives colours and title from the button's selection alone, so the selection must be
    // changed before this is called.
    const bool on = startCameraBtn_->selected();
    startCameraBtn_->setNormalColor(on ? VXColor::colorWithHex(0x282D30) : VXColor::colorWithHex(0xFFFFFF));
    startCameraBtn_->setBgNormalColor(on ? VXColor::colorWithHex(0xF3F3F3) : VXColor::colorWithHex(0x2D9DFF));
    startCameraBtn_->setButtonTitle(VXLocalized(on ? "VideoClose" : "VideoOpen"));
    startCameraBtn_->update();
}

void VXQLXDetailView::startCameraChecked()
{
    startCameraBtn_->setSelected(!startCameraBtn_->selected());
    const bool on = startCameraBtn_->selected();
    showStartState();
    if (on) {
        VXDeviceAVCaptureManager::startSessionRuning();
    } else {
        VXDeviceAVCaptureManager::stopSessionRuning();
    }
    // Picture and mask take opposite states: with the preview stopped, the settings below the
    // start button stay covered.
    cameraView()->setVisible(on);
    maskView_->setVisible(!on);
    if (!on) maskView_->raise();
}

void VXQLXDetailView::autoPowerONChecked()
{
    autoPowerONButton_->setSelected(!autoPowerONButton_->selected());
    const bool on = autoPowerONButton_->selected();
    if (isMainWindows_) {
        if (Session* conversation = session()) conversation->set(conference::AutoPowerOn, on ? 1 : 0);
        return;
    }
    // Power-on is relayed as "02" for on and "01" for off, unlike the flips, which use "01" and
    // "00".
    relay(kAutoPowerOn, QLatin1String(on ? "02" : "01"));
}

// The switch changes at once and does not wait for an answer. In the main window the value goes to
// the session as a number, in a sub-window to the master as hex text; the other switches follow
// the same pattern.
void VXQLXDetailView::horizontalFlipChecked()
{
    hfButton_->setSelected(!hfButton_->selected());
    const bool on = hfButton_->selected();
    if (isMainWindows_) {
        if (Session* conversation = session()) conversation->set(conference::HorizontalFlip, on ? 1 : 0);
        return;
    }
    relay(kHorizontalFlip, QLatin1String(on ? "01" : "00"));
}

void VXQLXDetailView::verticalFlipChecked()
{
    vfButton_->setSelected(!vfButton_->selected());
    const bool on = vfButton_->selected();
    if (isMainWindows_) {
        if (Session* conversation = session()) conversation->set(conference::VerticalFlip, on ? 1 : 0);
        return;
    }
    relay(kVerticalFlip, QLatin1String(on ? "01" : "00"));
}

void VXQLXDetailView::autoFlipChecked()
{
    autoFilpButton_->setSelected(!autoFilpButton_->selected());
    const bool on = autoFilpButton_->selected();
    if (isMainWindows_) {
        if (Session* conversation = session()) conversation->set(conference::AutoFlip, on ? 1 : 0);
        return;
    }
    relay(kAutoFlip, QLatin1String(on ? "01" : "00"));
}

void VXQLXDetailView::handlePLFSelected()
{
    const qint64 index = plfPopUpButton_->itemIndex();
    // Nothing is chosen, so there is no frequency to send.
    if (index < 0) return;
    if (isMainWindows_) {
        // The UVC control counts 1 for 50 Hz and 2 for 60 Hz, one more than the menu index; the
        // relayed form below is the same number as "01" or "02".
        setUvcControllerWithName(camera::Control::PowerLineFrequency, index + 1);
        return;
    }
    relay(kAntiFlicker, QString::asprintf("%.2x", static_cast<int>(index + 1)));
}

void VXQLXDetailView::btnCopyAction()
{
    // Fills in the bare label when no serial number has come, so the copied text keeps its form. A
    // later serial reply replaces it.
    if (SNValue_.isEmpty()) SNValue_ = QStringLiteral("%1: ").arg(VXLocalized("SN"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QStringLiteral("%1 %2").arg(PIDValue_, SNValue_));
    VXToast::sheetWithTitle(VXLocalized("copyBtnTip"));
}

// ---- Image settings ----

void VXQLXDetailView::fillSliderFromUvc(VXSlider* slider, const camera::ControlValue& value, bool exactPercent)
{
    double percent = value.percent();
    // Unless the exact value is asked for, decimals are cut and negatives become 0: 49.8 shows
    // "49", while the white-balance slider would show "50".
    if (!exactPercent) percent = std::max(0.0, std::trunc(percent));
    // A limit or default the camera did not report counts as 0.
    slider->setMinimum(clampToInt(value.minimum.value_or(0)));
    slider->setMaximum(clampToInt(value.maximum.value_or(0)));
    slider->setValue(clampToInt(value.current));
    slider->setDefaultValue(static_cast<double>(value.defaultValue.value_or(0)));
    if (auto* field = qobject_cast<QLabel*>(slider->valueTextField())) field->setText(percentText(percent));
}

void VXQLXDetailView::openCameraSession()
{
    using camera::Control;
    // Replaces the session of any earlier device, so handlers must be registered anew each time.
    // uvcControl_ has to be set first, as setDevice() does.
    cameraSession_ =
        std::make_unique<camera::CameraSession>(uvcControl_, uvcQueue_, services().devices.platform.clock.get());
    cameraSession_->on(Control::PowerLineFrequency, [this](const camera::ControlValue& value) {
        // 1 and 2 become menu index 0 and 1; other values leave the menu alone.
        // handlePLFSelected() then writes the same frequency back to the camera.
        if (value.current == 1 || value.current == 2) {
            plfPopUpButton_->setItemIndex(value.current - 1);
            handlePLFSelected();
        }
    });
    cameraSession_->on(Control::AutoWhiteBalance, [this](const camera::ControlValue& value) {
        wbBtn_->setSelected(value.current != 0);
        wbSlider_->setEnabled(value.current == 0);
        if (value.current == 0) {
            // A camera found in manual white balance is put into automatic white balance.
            wbBtn_->setSelected(false);
            // checkWB() flips the switch, so starting from off ends in automatic: the slider goes
            // to its default and is locked, then temperature and automatic mode are written.
            checkWB();
        }
    });
    // The flag asks for the exact percentage, which only the white-balance temperature uses.
    const std::tuple<Control, VXSlider*, bool> sliders[] = {
        {Control::Brightness, brightnessSlider_, false},     {Control::Contrast, contrastSlider_, false},
        {Control::Sharpness, sharpenSlider_, false},         {Control::Saturation, saturationSlider_, false},
        {Control::WhiteBalanceTemperature, wbSlider_, true},
    };
    // The bindings are copied by the lambda's captures, so each handler keeps its own slider and
    // flag after the loop has ended.
    for (const auto& [control, slider, exactPercent] : sliders) {
        cameraSession_->on(control,
                           [this, slider = slider, exactPercent = exactPercent](const camera::ControlValue& value) {
                               fillSliderFromUvc(slider, value, exactPercent);
                           });
    }
}

void VXQLXDetailView::loadUVCData()
{
    // Without a controller no read is sent and the automatic-image switch is not matched either.
    if (!isMainWindows_ || cameraSession_ == nullptr || !cameraSession_->hasController()) return;
    using camera::Control;
    using camera::Step;
    // The switches first: their handlers may write before the sliders' values come in.
    cameraSession_->read(
        camera::Burst{{Step::read(Control::PowerLineFrequency), Step::read(Control::AutoWhiteBalance),
                       Step::readWithRange(Control::Brightness), Step::readWithRange(Control::Contrast),
                       Step::readWithRange(Control::Sharpness), Step::readWithRange(Control::Saturation),
                       Step::readWithRange(Control::WhiteBalanceTemperature)}});
    QPointer<VXQLXDetailView> self(this);
    // The values arrive later, one by one; comparing them with their defaults right away would use
    // sliders that are not filled yet.
    services().devices.platform.mainQueue->after(kMatchAutoImageDelayMs, [self] {
        if (self != nullptr) self->matchAutoImage();
    });
}

// Common end of the slider methods: refreshes the percentage and writes the raw value, not the
// percentage, by the current route. A value of 300 is relayed as "012c".
void VXQLXDetailView::sliderMoved(VXSlider* slider, camera::Control control, Relay index)
{
    if (auto* field = qobject_cast<QLabel*>(slider->valueTextField())) {
        // The cast cuts decimals, so a progress of 0.499 shows 49.
        field->setText(QString::number(static_cast<int>(slider->progress() * 100)));
    }
    if (isMainWindows_) {
        setUvcControllerWithName(control, slider->value());
        return;
    }
    relay(index, twoBytes(slider->value()));
}

void VXQLXDetailView::sliderBrightness()
{
    sliderMoved(brightnessSlider_, camera::Control::Brightness, kBrightness);
}

void VXQLXDetailView::sliderContrast()
{
    sliderMoved(contrastSlider_, camera::Control::Contrast, kContrast);
}

void VXQLXDetailView::sliderSharpen()
{
    sliderMoved(sharpenSlider_, camera::Control::Sharpness, kSharpness);
}

void VXQLXDetailView::sliderSaturation()
{
    sliderMoved(saturationSlider_, camera::Control::Saturation, kSaturation);
}

void VXQLXDetailView::sliderWB()
{
    sliderMoved(wbSlider_, camera::Control::WhiteBalanceTemperature, kWhiteBalance);
}

// Toggles white balance between automatic and manual. A caller that wants automatic must therefore
// set the switch to off first, as openCameraSession() and autoImageChecked() do.
void VXQLXDetailView::checkWB()
{
    wbBtn_->setSelected(!wbBtn_->selected());
    const bool on = wbBtn_->selected();
    if (on) {
        wbSlider_->setEnabled(false);
        // The slider shows the default while automatic mode is on; sliderWB() below sends that
        // value.
        wbSlider_->setValue(static_cast<int>(wbSlider_->defaultValue()));
    } else {
        wbSlider_->setEnabled(true);
    }
    if (isMainWindows_) {
        if (on) {
            // The temperature has to go out while the camera is still in manual mode, so it is
            // written before automatic is turned on.
            sliderWB();
            setUvcControllerWithName(camera::Control::AutoWhiteBalance, 1);
        } else {
            // uvcvideo refuses a temperature while automatic white balance is on: manual first.
            setUvcControllerWithName(camera::Control::AutoWhiteBalance, 0);
            sliderWB();
        }
        return;
    }
    // Over the relay the temperature goes first in both directions, followed by the mode.
    sliderWB();
    relay(kAutoWhiteBalance, QLatin1String(on ? "01" : "00"));
}

void VXQLXDetailView::autoImageChecked()
{
    autoImageButton_->setSelected(!autoImageButton_->selected());
    const bool on = autoImageButton_->selected();
    // Pairs each slider with the method that sends its value, since setting a slider here must
    // also reach the camera.
    const std::pair<VXSlider*, void (VXQLXDetailView::*)()> sliders[] = {
        {brightnessSlider_, &VXQLXDetailView::sliderBrightness},
        {contrastSlider_, &VXQLXDetailView::sliderContrast},
        {saturationSlider_, &VXQLXDetailView::sliderSaturation},
        {sharpenSlider_, &VXQLXDetailView::sliderSharpen},
    };
    // Turning it off only unlocks the controls; the values stay and nothing is written. The
    // temperature slider remains locked, because automatic white balance is still on.
    if (!on) {
        for (const auto& [slider, action] : sliders) slider->setEnabled(true);
        wbBtn_->setEnabled(true);
        return;
    }
    for (const auto& [slider, action] : sliders) {
        // The value is set before the paired method runs, because that method reads the slider to
        // know what to send.
        slider->setValue(static_cast<int>(slider->defaultValue()));
        slider->setEnabled(false);
        (this->*action)();
    }
    // Switched off first so that the toggle in checkWB() ends in automatic, whatever it was
    // before.
    wbBtn_->setSelected(false);
    checkWB();
    wbBtn_->setEnabled(false);
}

// Shows the automatic-image state when the camera already has it: all four sliders at their
// defaults and automatic white balance on. It writes nothing, and a mismatch leaves the switch and
// the controls as they are.
void VXQLXDetailView::matchAutoImage()
{
    for (VXSlider* slider : {brightnessSlider_, contrastSlider_, saturationSlider_, sharpenSlider_}) {
        // Uses the same cast as autoImageChecked(); a fractional default such as 50.5 would
        // otherwise never equal the whole value 50 set there.
        if (slider->value() != static_cast<int>(slider->defaultValue())) return;
    }
    if (!wbBtn_->selected()) return;
    autoImageButton_->setSelected(true);
    for (VXSlider* slider : {brightnessSlider_, contrastSlider_, saturationSlider_, sharpenSlider_}) {
        slider->setEnabled(false);
    }
    wbBtn_->setEnabled(false);
}

void VXQLXDetailView::reset()
{
    QPointer<VXQLXDetailView> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("Continue")},
                           [self](qint64 index) {
                               // The answers are numbered in the order given above, so 1 is
                               // Continue and anything else leaves the camera alone.
                               if (self == nullptr || index != 1) return;
                               if (self->isMainWindows_) {
                                   self->resetInMainWindow();
                               } else if (!self->macAddr_.isEmpty() && self->session() != nullptr) {
                                   self->resetInSubWindow(0);
                               }
                           })
        ->closesWith(this);
}

// Writes the reset values one by one through the handlers the controls use, so that widgets and
// camera change together.
void VXQLXDetailView::resetInMainWindow()
{
    QPointer<VXQLXDetailView> self(this);
    // May run after a wait, hence the guarded pointer and the session looked up again inside.
    auto rest = [self] {
        if (self == nullptr) return;
        if (Session* conversation = self->session()) {
            conversation->set(conference::HorizontalFlip, 0);
            conversation->set(conference::VerticalFlip, 0);
            conversation->set(conference::AutoPowerOn, 0);
            conversation->set(conference::AutoFlip, 0);
        }
        self->plfPopUpButton_->setItemIndex(0);
        // Setting the menu does not write by itself, so the handler is called to send 50 Hz.
        self->handlePLFSelected();
        self->autoImageButton_->setSelected(false);
        // Starting from off, the toggle ends in on, which puts the image sliders at their defaults
        // and white balance in automatic.
        self->autoImageChecked();
        // Reads the settings back, so that the switches end up showing what the camera reports and
        // not what was asked.
        self->loadData();
    };
    // A stopped preview is started first and given kResetPreviewWaitMs before the values are
    // written; a running one needs no wait.
    if (!startCameraBtn_->selected()) {
        startCameraChecked();
        services().devices.platform.mainQueue->after(kResetPreviewWaitMs, rest);
        return;
    }
    rest();
}

// Sends the reset in steps with a gap after each. A call with 0 runs steps 0 to 4, each scheduling
// the next; step 5 falls to the default case, which asks for the full status and ends the chain.
void VXQLXDetailView::resetInSubWindow(int step)
{
    switch (step) {
        case 0:
            relay(kHorizontalFlip, QStringLiteral("00"));
            relay(kVerticalFlip, QStringLiteral("00"));
            break;
        case 1:
            // "01" is the off value for power-on, as in autoPowerONChecked().
            relay(kAutoPowerOn, QStringLiteral("01"));
            break;
        case 2:
            relay(kAutoFlip, QStringLiteral("00"));
            break;
        case 3:
            plfPopUpButton_->setItemIndex(0);
            handlePLFSelected();
            break;
        case 4:
            // Set to off so that the toggle in the next call ends in on and relays the defaults.
            autoImageButton_->setSelected(false);
            autoImageChecked();
            break;
        default:
            loadSubViewData();
            return;
    }
    // The gaps go by on the platform clock; the window stays responsive.
    QPointer<VXQLXDetailView> self(this);
    // If the page closes during a gap, the guarded pointer reads null and the remaining steps are
    // not sent.
    services().devices.platform.mainQueue->after(kRelayGapMs, [self, step] {
        if (self != nullptr) self->resetInSubWindow(step + 1);
    });
}

void VXQLXDetailView::firmwareUpgrade()
{
    firmwareCheck_->firmwareUpgrade();
}
