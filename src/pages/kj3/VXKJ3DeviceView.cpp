/*
 * Builds the KJ3 camera page and keeps its controls in step with the camera over two channels: HID
 * settings through the page's session, and image controls through a camera session over UVC.
 * Binding a device runs in a fixed order: open the preview, look up the UVC controller with
 * retries, read the image controls, then read the HID settings. Privacy mode and automatic white
 * balance together decide which controls are enabled, so a change of either goes through
 * updatePrivacyModeControlState(). Delayed callbacks hold a QPointer because the page can be gone
 * when they run.
 */
#include "pages/kj3/VXKJ3DeviceView.h"
#include "widgets/rowkit/RowKit.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/preview/VXCameraView.h"
#include "camera/uvc/UVCController.h"
#include "devices/report/ByteOrder.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/kj3/KJ3CheckPolicy.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"
#include "widgets/toast/VXToast.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The width left between the two side margins; the paired buttons, the dial and the update button
// are sized or centred from it.
constexpr int kColumnWidth = VXDeviceDetailView::kSettingWidth - 2 * VXKJ3DeviceView::kMargin;
constexpr QSizeF kSwitchSize{32, 16};
constexpr QSizeF kMuteImageSize{24, 24};
constexpr int kDialBox = 220;
// Counted from the view's right edge, so viewAddSlider() takes kMargin off before giving the rest
// to the value box.
constexpr int kSliderRightInset = 68;
constexpr int kBottomSpace = 40;
// Between the version line and the update button.
constexpr int kVersionGap = 8;
constexpr int kSensitivitySliderHeight = 20;
// The information lines' placeholder (the product id shows it untranslated).
constexpr char kPlaceholder[] = "0.0.0";

QColor textColor(qreal alpha)
{
    return VXColor::colorWithHex(0x000000, static_cast<float>(alpha));
}

// The label is sized to its text here because callers use its width and height at once, as the
// dial's degree labels do.
QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = rowkit::label(parent, text, font, color);
    label->adjustSize();
    return label;
}

QLabel* heading(const char* key, QWidget* parent)
{
    return rowkit::heading(parent, VXLocalized(key));
}

QLabel* line(const QString& text, QWidget* parent)
{
    return rowkit::text(parent, rowkit::Role::Value, text);
}

// The picture for the unselected state comes first, the one for the selected state second. Both
// are loaded at the same size, so a switch keeps its size when it flips.
VXButton* imageSwitch(const char* off, const char* on, QSizeF size, VXButton::Action action, QWidget* parent)
{
    return VXButton::switchWithImage(VXImage::imageNamed(QLatin1String(off), size),
                                     VXImage::imageNamed(QLatin1String(on), size), std::move(action), parent);
}

// Camera values arrive as 64-bit numbers while the sliders take int. A value outside the int range
// is held at the nearest end instead of wrapping: with a 32-bit int, 3000000000 becomes
// 2147483647.
int clampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// The serial queue is handed to the camera session in uvcControllerFound(); work put on it runs
// one piece at a time.
VXKJ3DeviceView::VXKJ3DeviceView() : uvcQueue_(platform::DispatchQueue::createSerial(QStringLiteral("kj3_uvc"))) {}

VXKJ3DeviceView::~VXKJ3DeviceView() = default;

// ---- Layout ----

VXSlider* VXKJ3DeviceView::viewAddSlider(const QString& title, QWidget* labelTrailing)
{
    // Adds two rows, the title with an optional trailing control and the slider with its value
    // box, and returns the slider. The rows go to the end of column_, so the order of the calls is
    // the order on the page.
    QWidget* column = settingView();
    QLabel* titleLabel = rowkit::rowLabel(column, title);
    // The range 0 to 100 holds until applyControlValues() sets the one the camera reports.
    VXSlider* slider = rowkit::slider(column, 0, 100);
    QLabel* field = rowkit::valueBox(column);
    // The page has no member for the value box; the percentage is written to it later through
    // slider->valueTextField().
    slider->setValueTextField(field);
    column_.add({.widget = titleLabel, .gap = 16, .trailing = labelTrailing});
    column_.add(
        {.widget = slider, .gap = 16, .height = 20, .trailing = field, .trailingRoom = kSliderRightInset - kMargin});
    return slider;
}

// The views of the column's upper rows that the page keeps no member for (titles, separators, the
// dial's lowest label), from their building to the column's first rows.
struct VXKJ3DeviceView::UpperRows {
    QLabel* videoModeHeading = nullptr;
    QWidget* separator1 = nullptr;
    QLabel* panoramicHeading = nullptr;
    QWidget* separator2 = nullptr;
    QLabel* sensitivityHeading = nullptr;
    rowkit::SliderBlock* sensitivityBlock = nullptr;
    QWidget* separator3 = nullptr;
    QLabel* angleHeading = nullptr;
    QLabel* dialBottomLabel = nullptr;
    QWidget* separator4 = nullptr;
    QLabel* antiFlickerHeading = nullptr;
    QWidget* separator5 = nullptr;
    QLabel* imageHeading = nullptr;
};

// The sections build the views in one fixed order, which is the order of the column's children
// (their painting and focus order). The panoramic row joins its title and switch only after the
// image title exists, so the upper rows are arranged once both of their sections have run.
void VXKJ3DeviceView::loadViews()
{
    UpperRows upperRows;
    buildCameraRows(upperRows);
    buildPictureRows(upperRows);
    arrangeUpperRows(upperRows);
    // From here on the sections append their rows with column_.add(), so they must run after
    // arrangeUpperRows() has set the first ones.
    buildImageSliders();
    buildLowerRows();
    buildPreviewSide();
    // Needs upgradeBtn_, which buildLowerRows() makes.
    buildFirmwareCheck();
    layoutPage();
    // Rows can change height after this first layout, for example when a text wraps differently,
    // so the whole page is then placed again.
    rowkit::relayoutOnRowChanges(settingView(), [this] { layoutPage(); });
}

void VXKJ3DeviceView::buildCameraRows(UpperRows& rows)
{
    QWidget* column = settingView();
    // The warning sign stands on the notice's first line, left of it (layoutPage()).
    warningSign_ = new QLabel(column);
    warningSign_->setPixmap(VXImage::imageNamed(QStringLiteral("blue_warning"), QSizeF(14, 14)));
    warningSign_->setScaledContents(true);
    warningSign_->resize(14, 14);
    supplyVoltageNotice_ = makeLabel(VXLocalized("Supply_Voltage_text"), VXFont::systemFont(13),
                                     VXColor::colorWithHex(VXColor::kBodyTextGrey), column); // 0x999999 read at 2.8:1
    // A wrapped notice can be several lines high; layoutPage() therefore aligns the warning sign
    // by the font's line height and not by the label's height.
    supplyVoltageNotice_->setWordWrap(true);

    cameraBtn_ = VXButton::buttonWithfont(
        VXFont::systemFont(12), VXLocalized("VideoOpen"), VXLocalized("Turn_Off_Video"),
        VXColor::colorWithHex(0xFFFFFF), VXColor::colorWithHex(0x282D30), VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0xF3F3F3), [this](VXButton*) { openCamera(); }, column);
    cameraBtn_->setFont(VXFont::systemFont(14));
    cameraBtn_->setRadius(16);
    cameraBtn_->setRectCorners(-1);
    // Selected means the preview is on. openCamera() flips this state before acting, so the first
    // click on the button turns the preview off.
    cameraBtn_->setSelected(true);

    rows.videoModeHeading = heading("VideoMode", column);
    videoModeBtn_ = new VXPopUpButton(column);
    videoModeBtn_->setFont(VXFont::systemFont(14));
    // The first title is the pull-down's caption and is not counted by the item index: index 0 is
    // the multiplayer mode and index 1 the privacy mode, the same numbers that are sent to the
    // camera.
    videoModeBtn_->addItemWithTitle(VXLocalized("VideoMode"));
    videoModeBtn_->addItemsWithTitles({VXLocalized("MultiplayerMode"), VXLocalized("PrivacyMode")});
    videoModeBtn_->setAction([this](VXPopUpButton*) { videoModeSelected(); });
    videoModeBtn_->setItemIndex(0);

    // Both buttons use the selected state for "off": a muted microphone or a closed video shows
    // the reddish background, and an active one the grey background.
    auto muteSwitch = [column](const char* off, const char* on, VXButton::Action action) {
        VXButton* button = imageSwitch(off, on, kMuteImageSize, std::move(action), column);
        button->setBgNormalColor(VXColor::colorWithHex(0xF3F3F3));
        button->setBgSelectedColor(VXColor::colorWithHex(0xFFE4E4));
        button->setRadius(20);
        button->setRectCorners(-1);
        button->layer().cornerRadius = 20;
        button->setUseDisalbeStyle(true);
        return button;
    };
    muteBtn_ = muteSwitch("mute_mic_nomal", "mute_mic_selected", [this](VXButton*) { mute(); });
    closeVideoBtn_ = muteSwitch("mute_video_normal", "mute_video_selected", [this](VXButton*) { closeVideo(); });
    // The two buttons show only their pictures: they name themselves in their tool tips.
    for (auto [button, key] : {std::pair{muteBtn_, "MicMuteUnmute"}, std::pair{closeVideoBtn_, "CameraOnOff"}}) {
        button->setToolTip(VXLocalized(key));
        button->setAccessibleName(VXLocalized(key));
    }
}

void VXKJ3DeviceView::buildPictureRows(UpperRows& rows)
{
    QWidget* column = settingView();
    rows.separator1 = rowkit::separator(column);
    rows.panoramicHeading = heading("PanoramicFrame", column);
    panoramicFrameBtn_ = imageSwitch(
        "switch_off", "switch_on", kSwitchSize, [this](VXButton*) { panoramicFrameChecked(); }, column);
    panoramicFrameBtn_->setUseDisalbeStyle(true);
    rows.separator2 = rowkit::separator(column);

    rows.sensitivityHeading = heading("SensitivityModulation", column);
    // Three positions, 0 to 2, stand for Low, Medium and High. The camera counts its levels the
    // other way round, so the page converts with 2 minus the value both when it reads and when it
    // sends.
    sensitivitySlider_ = rowkit::slider(nullptr, 0, 2);
    sensitivitySlider_->setNumberOfTickMarks(3);
    sensitivitySlider_->setAllowsTickMarkValuesOnly(true);
    sensitivitySlider_->setValue(0);
    // Connected to the user's changes, so that a position set from a reply is not meant to be sent
    // back to the camera.
    QObject::connect(sensitivitySlider_, &VXSlider::userValueChanged, this, [this](int) { sensitivitySliderValue(); });
    std::vector<QLabel*> sensitivityScale;
    for (const char* key : {"Low", "Medium", "High"}) {
        sensitivityScale.push_back(rowkit::text(nullptr, rowkit::Role::Note, VXLocalized(key)));
    }
    // The scale's end labels stand 2 out of the column's margins.
    rows.sensitivityBlock = new rowkit::SliderBlock(sensitivitySlider_, nullptr, std::move(sensitivityScale), 8, 2,
                                                    column, kSensitivitySliderHeight);
    rows.separator3 = rowkit::separator(column);

    rows.angleHeading = heading("AngleInitialPosTip", column);
    const QColor blue = VXColor::colorWithHex(0x2D9DFF);
    resetAngleBtn_ = VXButton::buttonWithTitle(
        VXLocalized("ResetBtn"), VXFont::systemFont(14), blue, QColor(), QColor(), [this](VXButton*) { resetAngle(); },
        column);
    resetAngleBtn_->setDisableColor(VXColor::colorWithHex(0x2D9DFF, 0.5f));
    resetAngleBtn_->setHighlightedColor(VXColor::colorWithHex(0x2D9DFF, 0.8f));
    resetAngleBtn_->resize(QFontMetrics(VXFont::systemFont(14)).size(0, VXLocalized("ResetBtn")));
    dialBox_ = new QWidget(column);
    angleView_ = new VXAngleSettingView(dialBox_);
    angleView_->setDelegate(this);
    // Centres the dial in its box; the margin that remains on each side is where the degree labels
    // stand. With a dial of 180 in the box of 220, the inset is 20.
    const int dialInset = (kDialBox - VXAngleSettingView::kDialSize) / 2;
    angleView_->setGeometry(dialInset, dialInset, VXAngleSettingView::kDialSize, VXAngleSettingView::kDialSize);
    const QRect dial = angleView_->geometry();
    auto degreeLabel = [this](const char* text) {
        return makeLabel(QString::fromUtf8(text), VXFont::systemFont(10), textColor(0.65), dialBox_);
    };
    QLabel* top = degreeLabel("0°");
    top->move((kDialBox - top->width()) / 2, dial.top() - top->height());
    QLabel* right = degreeLabel("90°");
    // QRect::right() and bottom() name the last pixel inside the rectangle, so 1 is added to start
    // just outside it. A dial of 180 at 20 has its right() at 199, and the label begins at 200.
    right->move(dial.right() + 1, (kDialBox - right->height()) / 2);
    QLabel* bottom = degreeLabel("180°");
    rows.dialBottomLabel = bottom;
    bottom->move((kDialBox - bottom->width()) / 2, dial.bottom() + 1);
    QLabel* left = degreeLabel("270°");
    left->move(dial.left() - left->width(), (kDialBox - left->height()) / 2);
    rows.separator4 = rowkit::separator(column);

    rows.antiFlickerHeading = heading("AntiFlicker", column);
    antiFlickerBtn_ = new VXPopUpButton(column);
    antiFlickerBtn_->setFont(VXFont::systemFont(14));
    // As with the video mode, this first title is the caption: index 0 is 50 Hz and index 1 is 60
    // Hz.
    antiFlickerBtn_->addItemWithTitle(VXLocalized("AntiFlicker"));
    antiFlickerBtn_->addItemsWithTitles({QStringLiteral("50Hz"), QStringLiteral("60Hz")});
    antiFlickerBtn_->setAction([this](VXPopUpButton*) { selectFrequency(); });
    rows.separator5 = rowkit::separator(column);

    rows.imageHeading = heading("Image", column);
    resetImageBtn_ = VXButton::buttonWithTitle(
        VXLocalized("ResetBtn"), VXFont::systemFont(14), blue, QColor(), QColor(), [this](VXButton*) { resetImage(); },
        column);
    resetImageBtn_->setDisableColor(VXColor::colorWithHex(0x2D9DFF, 0.5f));
    resetImageBtn_->resize(QFontMetrics(VXFont::systemFont(14)).size(0, VXLocalized("ResetBtn")));
}

void VXKJ3DeviceView::arrangeUpperRows(const UpperRows& rows)
{
    QWidget* column = settingView();
    // Two buttons share one row with 12 between them, each giving up 6 of its half. In a column
    // 300 wide each would be 144, and 144 + 12 + 144 fills the row; the trailing room below holds
    // the second button and the space between.
    muteBtn_->resize(kColumnWidth / 2 - 6, 40);
    closeVideoBtn_->resize(kColumnWidth / 2 - 6, 40);
    // The panoramic switch (32 high) stands centred on its title's line; the row is as tall as the
    // switch, so the title comes 6 lower than the row's top.
    panoramicFrameBtn_->resize(32, 32);
    auto* panoramicRow = new rowkit::TrailingRow(rows.panoramicHeading, panoramicFrameBtn_, 32, column);
    // The row's gap is reduced by this amount so that the title, not the taller switch, keeps its
    // distance of 24 from the separator. A title 20 high gives (32 - 20) / 2 = 6 and therefore a
    // gap of 18.
    const int panoramicRise = (32 - rows.panoramicHeading->height()) / 2;
    // Between the dial's "180°" label, which hangs under the dial, and the next separator.
    const int belowDial = 24 - (kDialBox - rows.dialBottomLabel->geometry().bottom() - 1);
    column_.setRows({
        {.widget = supplyVoltageNotice_, .gap = 22, .indent = 14 + 8},
        {cameraBtn_, 24, 32},
        {rows.videoModeHeading, 32},
        {videoModeBtn_, 16, 28},
        {.widget = muteBtn_,
         .gap = 24,
         .height = 40,
         .trailing = closeVideoBtn_,
         .trailingRoom = kColumnWidth / 2 - 6 + 12},
        {rows.separator1, 16, 1},
        {panoramicRow, 24 - panoramicRise},
        {rows.separator2, 24, 1},
        {rows.sensitivityHeading, 24},
        {rows.sensitivityBlock, 16, 0, 2},
        {rows.separator3, 24, 1},
        {.widget = rows.angleHeading, .gap = 24, .trailing = resetAngleBtn_},
        // The dial's box (220 square) is centred in the column.
        {dialBox_, 20, kDialBox, -(kColumnWidth - kDialBox) / 2},
        {rows.separator4, belowDial, 1},
        {rows.antiFlickerHeading, 24},
        {antiFlickerBtn_, 16, 28},
        {rows.separator5, 24, 1},
        {.widget = rows.imageHeading, .gap = 24, .trailing = resetImageBtn_},
    });
}

// The switch is made before the sliders because the last viewAddSlider() call takes it as the
// trailing control of its title row.
void VXKJ3DeviceView::buildImageSliders()
{
    QWidget* column = settingView();
    // The auto white-balance switch stands on its slider's title line.
    autoWhiteBalanceBtn_ = imageSwitch(
        "switch_off", "switch_on", kSwitchSize, [this](VXButton*) { autoWhiteBalance(); }, column);
    autoWhiteBalanceBtn_->setUseDisalbeStyle(true);
    autoWhiteBalanceBtn_->resize(kSwitchSize.toSize());
    brightnessSlider_ = viewAddSlider(VXLocalized("Brightness"));
    contrastSlider_ = viewAddSlider(VXLocalized("Contrast"));
    sharpenSlider_ = viewAddSlider(VXLocalized("Sharpness"));
    saturationSlider_ = viewAddSlider(VXLocalized("Saturation"));
    hueSlider_ = viewAddSlider(VXLocalized("hue"));
    whiteBalanceSlider_ = viewAddSlider(VXLocalized("AutoWhiteBalance"), autoWhiteBalanceBtn_);
    // Pairs each slider with the method that sends its value, so that one loop can connect all
    // six.
    const std::pair<VXSlider*, void (VXKJ3DeviceView::*)()> sliderActions[] = {
        {brightnessSlider_, &VXKJ3DeviceView::sliderBrightness},
        {contrastSlider_, &VXKJ3DeviceView::sliderContrast},
        {sharpenSlider_, &VXKJ3DeviceView::sliderSharpen},
        {saturationSlider_, &VXKJ3DeviceView::sliderSaturation},
        {hueSlider_, &VXKJ3DeviceView::sliderHue},
        {whiteBalanceSlider_, &VXKJ3DeviceView::sliderWhiteBalance},
    };
    for (const auto& [slider, action] : sliderActions) {
        // The member pointer is copied into the lambda: the table is local to this method, while
        // the connection goes on after it has returned.
        QObject::connect(slider, &VXSlider::userValueChanged, this,
                         [this, action = action](int) { (this->*action)(); });
    }
}

// Creates the controls of the lower sections first and appends their rows afterwards, in the order
// in which they stand on the page. The two steps are separate because a row can depend on the
// finished size of a control, as the version row does on the update button.
void VXKJ3DeviceView::buildLowerRows()
{
    QWidget* column = settingView();
    QWidget* separator6 = rowkit::separator(column);
    QLabel* flipHeading = heading("FlipMirror", column);
    QLabel* horizontalLabel = rowkit::rowLabel(column, VXLocalized("FlipHorizontal"));
    horizontalFlipBtn_ = imageSwitch(
        "switch_off", "switch_on", kSwitchSize, [this](VXButton*) { horizontalFlipChecked(); }, column);
    horizontalFlipBtn_->setUseDisalbeStyle(true);
    horizontalFlipBtn_->resize(kSwitchSize.toSize());
    QLabel* verticalLabel = rowkit::rowLabel(column, VXLocalized("FlipVertical"));
    verticalFlipBtn_ = imageSwitch(
        "switch_off", "switch_on", kSwitchSize, [this](VXButton*) { verticalFlipChecked(); }, column);
    verticalFlipBtn_->setUseDisalbeStyle(true);
    verticalFlipBtn_->resize(kSwitchSize.toSize());
    QWidget* separator7 = rowkit::separator(column);
    resetAllBtn_ = VXCommitButton::buttonWithText(
        VXLocalized("Reset"), [this](VXCommitButton*) { resetAll(); }, column);
    resetAllBtn_->setFont(rowkit::font(rowkit::Role::RowLabel));
    QWidget* separator8 = rowkit::separator(column);
    QLabel* informationHeading = heading("DeviceInformation", column);
    // One picture serves both states, so a change of selection does not show on the copy button.
    const QPixmap copyImage = VXImage::imageNamed(QStringLiteral("btn_copy"), QSizeF(20, 20));
    cpBtn_ = VXButton::switchWithImage(
        copyImage, copyImage, [this](VXButton*) { copy(); }, column);
    cpBtn_->setAccessibleName(VXLocalized("CopyToClipboard"));
    cpBtn_->resize(20, 20);
    // These texts stand until the real values arrive: the product id is filled in by setDevice(),
    // the serial number and the versions by their HID replies.
    pidTextField_ = line(QStringLiteral("%1: %2").arg(VXLocalized("PID"), QLatin1String(kPlaceholder)), column);
    snTextField_ = line(QStringLiteral("%1: %2").arg(VXLocalized("SN"), VXLocalized(kPlaceholder)), column);
    QLabel* firmwareHeading = heading("Firmware_update", column);
    versionTextField_ = line(QStringLiteral("%1: V%2").arg(VXLocalized("Version"), VXLocalized(kPlaceholder)), column);
    upgradeBtn_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); }, column);
    // The button must have its final width before the version row is added below, because that row
    // reserves the button's width plus kVersionGap for it.
    rowkit::fitToTitle(upgradeBtn_, {upgradeBtn_->text()}, 24, kColumnWidth / 2);

    column_.add({separator6, 24, 1});
    column_.add({flipHeading, 16});
    column_.add({.widget = horizontalLabel, .gap = 16, .trailing = horizontalFlipBtn_});
    column_.add({.widget = verticalLabel, .gap = 16, .trailing = verticalFlipBtn_});
    column_.add({separator7, 24, 1});
    column_.add({resetAllBtn_, 24, 32});
    column_.add({separator8, 24, 1});
    column_.add({.widget = informationHeading, .gap = 20, .trailing = cpBtn_});
    column_.add({pidTextField_, 16});
    column_.add({snTextField_, 16});
    column_.add({firmwareHeading, 16});
    // The version line wraps left of the update button.
    column_.add({.widget = versionTextField_,
                 .gap = 16,
                 .trailing = upgradeBtn_,
                 .trailingRoom = upgradeBtn_->width() + kVersionGap});
}

void VXKJ3DeviceView::buildPreviewSide()
{
    // The picture side: a container over the whole picture panel for the live preview.
    auto* container = new QWidget(representView());
    // The container paints its own background in the panel's colours, so the panel's picture does
    // not show through while no preview covers it.
    container->setAutoFillBackground(true);
    container->setPalette(representView()->palette());
    // setupVideoInputOutput() adds the preview through cameraView()->layout(), so the container
    // needs a layout before a device is bound.
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    container->setGeometry(representView()->rect());
    container->raise();
    setCameraView(container);
    // The container is placed by hand and in no layout of the panel; eventFilter() makes it follow
    // the panel's size.
    representView()->installEventFilter(this);
}

void VXKJ3DeviceView::buildFirmwareCheck()
{
    // The lambda reads the members when the policy asks, not now, when the versions are still
    // empty and the voltage unknown. Without a device record the serial number is an empty string.
    auto policy = std::make_unique<KJ3CheckPolicy>([this] {
        const VXUSBDevicePtr& record = device();
        return KJ3CheckPolicy::Facts{audioVersion_, imageVersion_, supplyVoltage_,
                                     record != nullptr ? record->serial_number() : QString()};
    });
    // The camera's versions reach the policy as its facts; the subject carries none.
    firmwareCheck_ =
        pages::attachFirmwareCheck(*this, upgradeBtn_, std::move(policy), [](const VXUSBDevice&) { return QString(); });
    firmwareCheck_->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& model) {
        // The camera is released while its firmware is written.
        if (cameraBtn_->selected()) openCamera();
        upgradeWithModel(model);
    });
}

// Places every row again from the top and then fits the view's height to the lowest one plus
// kBottomSpace. It can be called repeatedly, and must be whenever a text may have changed its
// number of lines.
void VXKJ3DeviceView::layoutPage()
{
    const int lowest = column_.layout(kMargin, 0, kColumnWidth);
    // The warning sign on the notice's first line.
    const int firstLine = QFontMetrics(supplyVoltageNotice_->font()).height();
    warningSign_->move(kMargin, supplyVoltageNotice_->y() + (firstLine - warningSign_->height() + 1) / 2);
    warningSign_->show();
    settingView()->resize(kSettingWidth, lowest + kBottomSpace);
    settingView()->setMinimumHeight(lowest + kBottomSpace);
}

// Keeps the preview container as large as the picture panel. The event is still passed to the base
// class, so the panel's own handling of the resize is not cut off.
bool VXKJ3DeviceView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == representView() && event->type() == QEvent::Resize && cameraView() != nullptr) {
        cameraView()->setGeometry(representView()->rect());
    }
    return VXFamilyDetailView::eventFilter(watched, event);
}

// ---- Binding and the preview ----

void VXKJ3DeviceView::setDevice(const VXUSBDevicePtr& device)
{
    // The burst of the page base is empty: nothing is sent before the preview has opened.
    VXFamilyDetailView::setDevice(device);
    // An unbound page has no camera to open; the texts and the preview are left as they are.
    if (device == nullptr) return;
    VX_LOG_INFO("kj3 serial number:%s", qUtf8Printable(device->serial_number()));
    // The id is written as at least four hexadecimal digits in capitals: 418 is shown as 0X01A2.
    pidTextField_->setText(QStringLiteral("%1: 0X%2")
                               .arg(VXLocalized("PID"))
                               .arg(QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper()));
    pidTextField_->adjustSize();
    // Back to "not reported": the firmware policy refuses a click at 0, so a voltage read from an
    // earlier device cannot let an upgrade of this one begin.
    supplyVoltage_ = 0;
    setupVideoInputOutput();
}

// Puts the preview into the container and opens the capture session for this device. The rest of
// the start-up hangs on the success callback, so the UVC lookup and both reads begin only after
// the session has been set.
void VXKJ3DeviceView::setupVideoInputOutput()
{
    previewView_ = new VXCameraView(VXDeviceAVCaptureManager::session(), cameraView());
    cameraView()->layout()->addWidget(previewView_);
    QPointer<VXKJ3DeviceView> self(this);
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(device()->uniqueID(),
                                                         VXDeviceAVCaptureManager::Succeed([self] {
                                                             if (self != nullptr) self->lookUpUvcController(1);
                                                         }));
}

// One try of a bounded series. Attempts count from 1, and after the pause either the next try
// starts or uvcControllerFound() goes on, with or without a controller. With a limit of 3, for
// example, tries 1, 2 and 3 run and the third is the last. The device is fetched anew each time,
// and the series ends if it has gone.
void VXKJ3DeviceView::lookUpUvcController(int attempt)
{
    const VXUSBDevicePtr& record = device();
    if (record == nullptr) return;
    std::unique_ptr<UVCController> found = UVCController::uvcControllerWithLocationId(record->locationID());
    if (found != nullptr) uvcControl_ = std::move(found);
    QPointer<VXKJ3DeviceView> self(this);
    // Each lookup is followed by the pause, also the one that found the controller.
    services().devices.platform.mainQueue->after(kUvcLookupPauseMs, [self, attempt] {
        if (self == nullptr) return;
        if (self->uvcControl_ == nullptr && attempt < kUvcLookupTries) {
            self->lookUpUvcController(attempt + 1);
            return;
        }
        self->uvcControllerFound();
    });
}

// Ends the lookup and starts the reads. The camera session is made even when no controller was
// found; the page then asks hasController() before it reads or writes, and the HID part goes on
// working.
void VXKJ3DeviceView::uvcControllerFound()
{
    if (uvcControl_ != nullptr) {
        VX_LOG_INFO("UVC control found!");
    } else {
        VX_LOG_ERROR("UVC control not found!");
    }
    cameraSession_ =
        std::make_unique<camera::CameraSession>(uvcControl_, uvcQueue_, services().devices.platform.clock.get());
    cameraSession_->setReadsBeforeWrite(true);
    for (camera::Control control : kImageControls) {
        // The control is captured by value, so each handler knows which of the image controls its
        // reply belongs to.
        cameraSession_->on(control,
                           [this, control](const camera::ControlValue& value) { applyControlValues(control, value); });
    }
    QPointer<VXKJ3DeviceView> self(this);
    // The HID burst waits for the image reads, or for the time limit of afterCameraWrites(), so
    // the two exchanges do not normally start together.
    readImageControls([self] {
        if (self != nullptr) self->loadHIDData();
    });
}

// ---- Reads ----

void VXKJ3DeviceView::loadHIDData()
{
    // Reads the HID settings in one burst with pauses between the steps. The version is asked
    // twice: unit 1 is the audio version and unit 2 the image version. The video display state is
    // absent on purpose of order: applyVideoMode() asks for it once the mode is known, and not at
    // all in privacy mode.
    Session* conversation = session();
    if (conversation == nullptr) return;
    using kj3::Setting;
    Burst burst;
    burst.steps = {
        {kj3::Version, {}, 1, kCommandPauseMs},        {kj3::Version, {}, 2, kCommandPauseMs},
        {kj3::VideoMode, {}, 0, kCommandPauseMs},      {kj3::SerialNumber, {}, 0, kCommandPauseMs},
        {kj3::Mute, {}, 0, kCommandPauseMs},           {kj3::PanoramicFrame, {}, 0, kCommandPauseMs},
        {kj3::Sensitivity, {}, 0, kCommandPauseMs},    {kj3::Angle, {}, 0, kCommandPauseMs},
        {kj3::Flip, report::byte(0), 0, kFlipPauseMs}, {kj3::SupplyVoltage},
    };
    conversation->read(burst);
}

// Refreshes the image controls alone, with nothing to run afterwards.
void VXKJ3DeviceView::loadUVCData()
{
    readImageControls({});
}

// Queues a read of each image control with its range and then runs `then`, if there is one. The
// range is needed as well as the value because the sliders take their ends, their default and
// their percentage from it.
void VXKJ3DeviceView::readImageControls(std::function<void()> then)
{
    // A camera without a UVC controller has nothing to read; `then` still waits its turn.
    if (cameraSession_ != nullptr && cameraSession_->hasController()) {
        camera::Burst burst;
        for (camera::Control control : kImageControls) burst.steps.push_back(camera::Step::readWithRange(control));
        cameraSession_->read(burst);
    }
    if (then) afterCameraWrites(std::move(then));
}

// Runs `then` once the camera session has sent what was queued, or when the time limit is over.
// Before a session exists, `then` is put on the main queue, so callers can rely on it coming later
// in both cases where there is nothing to wait for.
void VXKJ3DeviceView::afterCameraWrites(std::function<void()> then)
{
    if (cameraSession_ == nullptr) {
        services().devices.platform.mainQueue->async(std::move(then));
        return;
    }
    // Sent or not within the bound, the page goes on: a camera that hangs does not hold it.
    cameraSession_->whenSent([then = std::move(then)](bool) { then(); }, camera::kCameraWhenSentTimeoutMs);
}

void VXKJ3DeviceView::applyControlValues(camera::Control control, const camera::ControlValue& value)
{
    using camera::Control;
    if (control == Control::PowerLineFrequency) {
        // 1 is 50 Hz, 2 is 60 Hz; any other value leaves the pull-down as it is.
        if (value.current == 1 || value.current == 2) antiFlickerBtn_->setItemIndex(value.current - 1);
        return;
    }
    if (control == Control::AutoWhiteBalance) {
        // Any value other than 0 counts as on. The enabled state is worked out again because the
        // temperature slider is locked while the automatic is on.
        autoWhiteBalanceBtn_->setSelected(value.current != 0);
        updatePrivacyModeControlState();
        return;
    }
    const std::pair<Control, VXSlider*> sliders[] = {
        {Control::Brightness, brightnessSlider_},
        {Control::Contrast, contrastSlider_},
        {Control::Sharpness, sharpenSlider_},
        {Control::Saturation, saturationSlider_},
        {Control::Hue, hueSlider_},
        {Control::WhiteBalanceTemperature, whiteBalanceSlider_},
    };
    for (const auto& [sliderControl, slider] : sliders) {
        if (control != sliderControl) continue;
        // The range is set before the value because the slider stops a value at its ends: 4600
        // would stop at 100 if the initial range of 0 to 100 still applied. A missing end of the
        // range counts as 0.
        slider->setMinimum(clampToInt(value.minimum.value_or(0)));
        slider->setMaximum(clampToInt(value.maximum.value_or(0)));
        slider->setValue(clampToInt(value.current));
        // Kept for resetImage() and resetAll(), which move the slider back to this value.
        slider->setDefaultValue(static_cast<double>(value.defaultValue.value_or(0)));
        // The percentage of the range, never below 0, shown truncated.
        const auto percent = static_cast<float>(std::max(0.0, value.percent()));
        // The box shows a share of the range and not the raw value: 4600 in a range from 2800 to
        // 6500 is 48.6 percent, shown as 48.
        if (auto* field = qobject_cast<QLabel*>(slider->valueTextField())) {
            field->setText(QString::number(static_cast<int>(percent)));
        }
    }
}

// ---- Replies ----

void VXKJ3DeviceView::bindSession(Session& session)
{
    using devices::DeviceValue;
    using devices::valueAs;
    // The handlers below turn a value of an unexpected type into 0, false or an empty string, so a
    // reply that cannot be read still puts its control into a defined state.
    session.on(kj3::VideoMode,
               [this](const DeviceValue& value) { applyVideoMode(valueAs<std::int64_t>(value).value_or(0)); });
    session.on(kj3::SerialNumber, [this](const DeviceValue& value) {
        snTextField_->setText(
            QStringLiteral("%1: %2").arg(VXLocalized("SN"), valueAs<QString>(value).value_or(QString())));
        snTextField_->adjustSize();
    });
    session.on(kj3::Mute,
               [this](const DeviceValue& value) { muteBtn_->setSelected(valueAs<bool>(value).value_or(false)); });
    session.on(kj3::VideoDisplay, [this](const DeviceValue& value) {
        // Inverted, because the reply says whether the video is shown while the selected button
        // means it is off. A reply of 1 deselects the button; a missing value selects it.
        closeVideoBtn_->setSelected(!valueAs<bool>(value).value_or(false));
    });
    session.on(kj3::PanoramicFrame, [this](const DeviceValue& value) {
        panoramicFrameBtn_->setSelected(valueAs<bool>(value).value_or(false));
    });
    session.on(kj3::Sensitivity, [this](const DeviceValue& value) {
        // Level 0 becomes position 2 (High) and level 2 becomes position 0 (Low). The unsigned
        // conversion turns level 3 into 2 - 3 = 255, not into a negative position.
        const auto level = static_cast<std::uint8_t>(valueAs<std::int64_t>(value).value_or(0));
        const auto position = static_cast<std::uint8_t>(2 - level);
        // A level above 2 gives a position past the slider's end, which the slider stops at.
        sensitivitySlider_->setValue(position);
        VX_LOG_DEBUG("sensitivity :%d", position);
    });
    session.on(kj3::Angle, [this](const DeviceValue& value) {
        angleView_->setDegree(static_cast<std::int32_t>(valueAs<std::int64_t>(value).value_or(0)));
        updatePrivacyModeControlState();
    });
    session.on(kj3::Flip, [this](const DeviceValue& value) {
        // Bit 0 is the horizontal flip and bit 1 the vertical one: 2 selects only the vertical
        // switch and 3 selects both. checkFlip() builds the same bits for sending.
        const std::int64_t bits = valueAs<std::int64_t>(value).value_or(0);
        horizontalFlipBtn_->setSelected((bits & 0x01) != 0);
        verticalFlipBtn_->setSelected((bits & 0x02) != 0);
    });
    session.on(kj3::Version, [this](const DeviceValue& value, std::uint8_t unit) {
        versionReplied(valueAs<QByteArray>(value).value_or(QByteArray()), unit);
    });
    session.on(kj3::SupplyVoltage, [this](const DeviceValue& value) {
        // Only the lowest byte is kept: 0x010C gives 12. The firmware policy compares this number
        // with its minimum when the user clicks the update button.
        supplyVoltage_ = static_cast<int>(valueAs<std::int64_t>(value).value_or(0) & 0xFF);
    });
}

// Shows a mode reported by the camera, without sending it back. Anything but 1 counts as not
// private, so an unknown mode leaves the controls enabled and still asks for the video state.
void VXKJ3DeviceView::applyVideoMode(std::int64_t mode)
{
    // Only the two modes have an item; another value leaves the pull-down as it is.
    if (mode == 0 || mode == 1) videoModeBtn_->setItemIndex(mode);
    isPrivacyMode_ = mode == 1;
    updatePrivacyModeControlState();
    // In privacy mode the video is shown as closed without asking the camera.
    if (isPrivacyMode_) {
        closeVideoBtn_->setSelected(true);
        return;
    }
    askVideoDisplay();
}

// Asks whether the video is shown, after a pause that keeps the question apart from the command
// before it. The reply sets closeVideoBtn_ in the handler bound above.
void VXKJ3DeviceView::askVideoDisplay()
{
    Session* conversation = session();
    if (conversation == nullptr) return;
    Burst burst;
    burst.steps = {Step::pause(kCommandPauseMs), {kj3::VideoDisplay}};
    conversation->read(burst);
}

// Stores one of the two versions, chosen by the unit of the reply; fields that give no text change
// nothing. The firmware check needs both versions, so the first reply alone does not start it, and
// each later one does, with the newest texts.
void VXKJ3DeviceView::versionReplied(const QByteArray& fields, std::uint8_t unit)
{
    const std::optional<QString> text = kj3::versionText(fields);
    if (!text) return;
    if (unit == 1) audioVersion_ = *text;
    if (unit == 2) imageVersion_ = *text;
    if (!audioVersion_.isEmpty() && !imageVersion_.isEmpty()) firmwareCheck_->requestNewUpgrade();
    showVersions();
}

// Shows audio version before image version, with the placeholder for one not yet known:
// "1.0.3/0.0.0" when only the audio version has arrived.
void VXKJ3DeviceView::showVersions()
{
    const QString unknown = VXLocalized(kPlaceholder);
    versionTextField_->setText(QStringLiteral("%1: %2/%3")
                                   .arg(VXLocalized("Version"), audioVersion_.isEmpty() ? unknown : audioVersion_,
                                        imageVersion_.isEmpty() ? unknown : imageVersion_));
    // A longer line may need another line of the column.
    layoutPage();
}

// The one place where privacy mode enables or disables controls; call it after each change of
// isPrivacyMode_ or of the white-balance switch. The video-mode pull-down is left out of the list,
// so the user can always leave privacy mode again.
void VXKJ3DeviceView::updatePrivacyModeControlState()
{
    const bool enabled = !isPrivacyMode_;
    for (QWidget* control : std::initializer_list<QWidget*>{
             muteBtn_, closeVideoBtn_, panoramicFrameBtn_, sensitivitySlider_, resetAngleBtn_, antiFlickerBtn_,
             resetImageBtn_, brightnessSlider_, contrastSlider_, sharpenSlider_, saturationSlider_, hueSlider_,
             autoWhiteBalanceBtn_, horizontalFlipBtn_, verticalFlipBtn_}) {
        control->setEnabled(enabled);
    }
    angleView_->setEnable(enabled);
    angleView_->angleViewEnable(enabled);
    // The temperature can be moved only when neither privacy mode nor the automatic white balance
    // holds it.
    whiteBalanceSlider_->setEnabled(enabled && !autoWhiteBalanceBtn_->selected());
}

// ---- Camera functions ----

void VXKJ3DeviceView::videoModeSelected()
{
    // The user's counterpart of applyVideoMode(): the page changes its own state at once, sends
    // the mode, and asks for the video state only afterwards, so that the answer belongs to the
    // new mode.
    const auto mode = static_cast<std::uint8_t>(videoModeBtn_->itemIndex());
    VX_LOG_DEBUG("KJ3 video mode: %d", mode);
    isPrivacyMode_ = mode == 1;
    updatePrivacyModeControlState();
    if (Session* conversation = session()) conversation->set(kj3::VideoMode, mode);
    if (isPrivacyMode_) {
        closeVideoBtn_->setSelected(true);
        return;
    }
    askVideoDisplay();
}

// The switch actions flip their button themselves and then send the state it now has. Without a
// session the button still flips, but nothing is sent.
void VXKJ3DeviceView::mute()
{
    muteBtn_->setSelected(!muteBtn_->selected());
    if (Session* conversation = session()) conversation->set(kj3::Mute, muteBtn_->selected() ? 1 : 0);
}

void VXKJ3DeviceView::closeVideo()
{
    closeVideoBtn_->setSelected(!closeVideoBtn_->selected());
    // Selected means the video is off.
    if (Session* conversation = session()) conversation->set(kj3::VideoDisplay, closeVideoBtn_->selected() ? 0 : 1);
}

void VXKJ3DeviceView::panoramicFrameChecked()
{
    panoramicFrameBtn_->setSelected(!panoramicFrameBtn_->selected());
    if (Session* conversation = session())
        conversation->set(kj3::PanoramicFrame, panoramicFrameBtn_->selected() ? 1 : 0);
}

void VXKJ3DeviceView::sensitivitySliderValue()
{
    // The reverse of the reply's conversion: High, at position 2, is sent as level 0, and Low, at
    // position 0, as level 2.
    const auto level = static_cast<std::uint8_t>(2 - sensitivitySlider_->value());
    if (Session* conversation = session()) conversation->set(kj3::Sensitivity, level);
}

void VXKJ3DeviceView::resetAngle()
{
    // The dial is turned by the page because the reset comes from the button next to it; the
    // camera is then told the same angle.
    angleView_->setDegree(0);
    if (Session* conversation = session()) conversation->set(kj3::Angle, 0);
}

void VXKJ3DeviceView::angleSettingViewEnd(VXAngleSettingView* view, std::int32_t degree)
{
    (void)view;
    // Sent as a signed 16-bit number: its two bytes, low byte first.
    const auto angle = static_cast<std::int16_t>(degree);
    // The step through an unsigned 16-bit type keeps a negative angle to two bytes when it is
    // widened: -90 is sent as 0xFFA6, that is A6 and then FF.
    if (Session* conversation = session()) conversation->set(kj3::Angle, static_cast<std::uint16_t>(angle));
}

// Packs both switches into the bits the flip reply uses: 1 for horizontal, 2 for vertical, 3 for
// both.
std::uint8_t VXKJ3DeviceView::checkFlip() const
{
    const bool horizontal = horizontalFlipBtn_->selected();
    const bool vertical = verticalFlipBtn_->selected();
    if (horizontal && vertical) return 3;
    if (vertical) return 2;
    if (horizontal) return 1;
    return 0;
}

// One message carries both flips, so changing either switch sends the state of both. With both on,
// the bytes are 3 and 1.
void VXKJ3DeviceView::sendFlip()
{
    // The flip bits and a 1.
    if (Session* conversation = session())
        conversation->setData(kj3::Flip, report::byte(checkFlip()) + report::byte(1));
}

void VXKJ3DeviceView::horizontalFlipChecked()
{
    horizontalFlipBtn_->setSelected(!horizontalFlipBtn_->selected());
    sendFlip();
}

void VXKJ3DeviceView::verticalFlipChecked()
{
    verticalFlipBtn_->setSelected(!verticalFlipBtn_->selected());
    sendFlip();
}

// Puts the white balance back over UVC, sends the HID reset, and after a delay reads everything
// again, because the page does not know the values the camera has after its reset. The second read
// keeps the start-up order, image controls before HID settings.
void VXKJ3DeviceView::resetAll()
{
    // The automatic goes off first: under the UVC standard a camera may refuse a temperature while
    // it sets the white balance itself. The switch on the page is not touched here; the later read
    // sets it.
    setUvcControllerWithName(camera::Control::AutoWhiteBalance, 0);
    setSliderToDefault(whiteBalanceSlider_);
    sliderWhiteBalance();
    if (Session* conversation = session()) conversation->set(kj3::Reset, 0, 0);
    QPointer<VXKJ3DeviceView> self(this);
    services().devices.platform.mainQueue->after(kReloadDelayMs, [self] {
        if (self == nullptr) return;
        self->readImageControls([self] {
            if (self != nullptr) self->loadHIDData();
        });
    });
}

// Copies the two lines as they are displayed, labels included, so placeholders are copied too if
// the values have not arrived.
void VXKJ3DeviceView::copy()
{
    const QString text = QStringLiteral("%1 %2").arg(pidTextField_->text(), snTextField_->text());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    VXToast::sheetWithTitle(VXLocalized("copyBtnTip"));
}

// ---- Image settings and preview ----

void VXKJ3DeviceView::setUvcControllerWithName(camera::Control control, std::int32_t value)
{
    // The single gate for image writes: before the camera session exists, or without a UVC
    // controller, the write is dropped and the page's control keeps its new state.
    if (cameraSession_ == nullptr || !cameraSession_->hasController()) return;
    cameraSession_->set(control, value);
}

// Shows the slider's position as a truncated percentage but sends its raw value: 4600 in a range
// from 2800 to 6500 is shown as 48 and sent as 4600.
void VXKJ3DeviceView::sliderMoved(VXSlider* slider, camera::Control control)
{
    if (auto* field = qobject_cast<QLabel*>(slider->valueTextField())) {
        field->setText(QString::number(static_cast<int>(slider->progress() * 100)));
    }
    setUvcControllerWithName(control, slider->value());
}

// The six slider methods take no arguments so that the connection table and the resets can call
// them in the same way. Each reads its slider's current value, so the slider must be set before
// the call.
void VXKJ3DeviceView::sliderBrightness()
{
    sliderMoved(brightnessSlider_, camera::Control::Brightness);
}

void VXKJ3DeviceView::sliderContrast()
{
    sliderMoved(contrastSlider_, camera::Control::Contrast);
}

void VXKJ3DeviceView::sliderSharpen()
{
    sliderMoved(sharpenSlider_, camera::Control::Sharpness);
}

void VXKJ3DeviceView::sliderSaturation()
{
    sliderMoved(saturationSlider_, camera::Control::Saturation);
}

void VXKJ3DeviceView::sliderHue()
{
    sliderMoved(hueSlider_, camera::Control::Hue);
}

void VXKJ3DeviceView::sliderWhiteBalance()
{
    sliderMoved(whiteBalanceSlider_, camera::Control::WhiteBalanceTemperature);
}

// Moves only the slider. The callers run the slider's own method next, which updates the
// percentage and sends the value to the camera.
void VXKJ3DeviceView::setSliderToDefault(VXSlider* slider)
{
    slider->setValue(static_cast<int>(slider->defaultValue()));
}

void VXKJ3DeviceView::selectFrequency()
{
    // The item index starts at 0 and the camera's values at 1: 50 Hz at index 0 is sent as 1, and
    // 60 Hz at index 1 as 2.
    setUvcControllerWithName(camera::Control::PowerLineFrequency,
                             static_cast<std::int32_t>(antiFlickerBtn_->itemIndex() + 1));
}

// Flips the switch, sends the new state and then locks or frees the temperature slider to match.
void VXKJ3DeviceView::autoWhiteBalance()
{
    autoWhiteBalanceBtn_->setSelected(!autoWhiteBalanceBtn_->selected());
    setUvcControllerWithName(camera::Control::AutoWhiteBalance, autoWhiteBalanceBtn_->selected() ? 1 : 0);
    updatePrivacyModeControlState();
}

// Returns the image sliders to their defaults and leaves the automatic white balance on. The
// anti-flicker choice is not part of this reset.
void VXKJ3DeviceView::resetImage()
{
    resetImageBtn_->setEnabled(false);
    const std::pair<VXSlider*, void (VXKJ3DeviceView::*)()> sliders[] = {
        {brightnessSlider_, &VXKJ3DeviceView::sliderBrightness},
        {contrastSlider_, &VXKJ3DeviceView::sliderContrast},
        {sharpenSlider_, &VXKJ3DeviceView::sliderSharpen},
        {saturationSlider_, &VXKJ3DeviceView::sliderSaturation},
        {hueSlider_, &VXKJ3DeviceView::sliderHue},
    };
    for (const auto& [slider, action] : sliders) {
        setSliderToDefault(slider);
        (this->*action)();
    }
    // Switched off first so that the camera can accept the default temperature sent next.
    setUvcControllerWithName(camera::Control::AutoWhiteBalance, 0);
    setSliderToDefault(whiteBalanceSlider_);
    sliderWhiteBalance();
    // autoWhiteBalance() is a toggle, so the switch is first put to off; the call then turns it on
    // and sends 1, whatever its state was before the reset.
    autoWhiteBalanceBtn_->setSelected(false);
    autoWhiteBalance();
    // The button comes back once the writes have gone out (the privacy rule above enabled it).
    resetImageBtn_->setEnabled(false);
    QPointer<VXButton> button = resetImageBtn_;
    QPointer<VXKJ3DeviceView> self(this);
    afterCameraWrites([self, button] {
        if (self == nullptr || button == nullptr) return;
        // The mode is looked at again at this moment: if privacy mode began while the writes were
        // going out, the button has to stay disabled.
        button->setEnabled(!self->isPrivacyMode());
    });
}

// Toggles the preview: the button's new state decides whether the picture is shown and the capture
// session runs. The firmware handoff uses it too, after checking that the preview is on.
void VXKJ3DeviceView::openCamera()
{
    cameraBtn_->setSelected(!cameraBtn_->selected());
    const bool on = cameraBtn_->selected();
    cameraView()->setVisible(on);
    if (on) {
        VXDeviceAVCaptureManager::startSessionRuning();
    } else {
        VXDeviceAVCaptureManager::stopSessionRuning();
    }
    VX_LOG_DEBUG("KJ3 camera: %d", on ? 1 : 0);
}

// The click goes to the firmware check, which asks the policy whether the supply voltage allows
// it; the model comes back through the handoff set in buildFirmwareCheck().
void VXKJ3DeviceView::firmwareUpgrade()
{
    firmwareCheck_->firmwareUpgrade();
}
