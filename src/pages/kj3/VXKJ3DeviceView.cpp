#include "pages/kj3/VXKJ3DeviceView.h"
#include "pages/common/PageKit.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/preview/VXCameraView.h"
#include "camera/uvc/UVCController.h"
#include "devices/report/ByteOrder.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/common/KJ3CheckPolicy.h"
#include "pages/common/VXFirmwareCheck.h"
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

constexpr int kColumnWidth = VXDeviceDetailView::kSettingWidth - 2 * VXKJ3DeviceView::kMargin;
constexpr QSizeF kSwitchSize{32, 16};
constexpr QSizeF kMuteImageSize{24, 24};
constexpr int kDialBox = 220;
constexpr int kSliderRightInset = 68;
constexpr int kValueFieldWidth = 28;
constexpr int kBottomSpace = 40;
// Between the version line and the update button; a long line gives up a little of its size.
constexpr int kVersionGap = 8;
constexpr int kLinePixelSize = 14;
constexpr int kSmallestLinePixelSize = 10;
// The information lines' placeholder (the product id shows it untranslated).
constexpr char kPlaceholder[] = "0.0.0";

QColor textColor(qreal alpha)
{
    return VXColor::colorWithHex(0x000000, static_cast<float>(alpha));
}

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = pagekit::label(parent, text, font, color);
    label->adjustSize();
    return label;
}

QLabel* heading(const char* key, QWidget* parent)
{
    return makeLabel(VXLocalized(key), VXFont::boldSystemFont(16), textColor(0.85), parent);
}

VXButton* imageSwitch(const char* off, const char* on, QSizeF size, VXButton::Action action, QWidget* parent)
{
    return VXButton::switchWithImage(VXImage::imageNamed(QLatin1String(off), size),
                                     VXImage::imageNamed(QLatin1String(on), size), std::move(action), parent);
}

int clampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// How one view of the column is placed: below a view (or the column's top) with a gap, or
// centred on a view's line; across the column, at its left or right margin, or centred.
struct VXKJ3DeviceView::Row {
    enum class Align { Across, Left, Right, Centre };
    QWidget* view = nullptr;
    QWidget* below = nullptr; // nullptr: the column's top
    int gap = 0;
    Align align = Align::Left;
    int width = 0;  // 0: the view's own
    int height = 0; // 0: the view's own
    QWidget* on = nullptr;
};

VXKJ3DeviceView::VXKJ3DeviceView() : uvcQueue_(platform::DispatchQueue::createSerial(QStringLiteral("kj3_uvc"))) {}

VXKJ3DeviceView::~VXKJ3DeviceView() = default;

// ---- Layout ----

VXSlider* VXKJ3DeviceView::viewAddSlider(const QString& title, QWidget* topView)
{
    QWidget* column = settingView();
    QLabel* titleLabel = makeLabel(title, VXFont::systemFont(14), textColor(0.65), column);
    auto* slider = new VXSlider(QSizeF(14, 14), QSizeF(20, 4), VXColor::colorWithHex(0x2D9DFF), QSizeF(20, 4),
                                VXColor::colorWithHex(0xE5E5E5), column);
    slider->setOrientation(Qt::Horizontal);
    slider->setMinimum(0);
    slider->setMaximum(100);
    slider->setValue(0);
    QLabel* field = makeLabel(QStringLiteral("0"), VXFont::systemFont(10), textColor(0.65), column);
    field->setAlignment(Qt::AlignCenter);
    field->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #D8D8D8; border-radius: 2px; }"));
    slider->setValueTextField(field);
    rows_.push_back({titleLabel, topView, 16});
    lastSliderTitle_ = titleLabel;
    rows_.push_back({slider, titleLabel, 16, Row::Align::Left, kColumnWidth - (kSliderRightInset - kMargin), 20});
    rows_.push_back({field, nullptr, 0, Row::Align::Right, kValueFieldWidth, 16, slider});
    return slider;
}

void VXKJ3DeviceView::loadViews()
{
    QWidget* column = settingView();
    using Align = Row::Align;

    auto* warning = new QLabel(column);
    warning->setPixmap(VXImage::imageNamed(QStringLiteral("blue_warning"), QSizeF(14, 14)));
    warning->setScaledContents(true);
    rows_.push_back({warning, nullptr, 24, Align::Left, 14, 14});
    supplyVoltageNotice_ =
        makeLabel(VXLocalized("Supply_Voltage_text"), VXFont::systemFont(13), VXColor::colorWithHex(0x999999), column);
    supplyVoltageNotice_->setWordWrap(true);

    cameraBtn_ = VXButton::buttonWithfont(
        VXFont::systemFont(12), VXLocalized("VideoOpen"), VXLocalized("Turn_Off_Video"),
        VXColor::colorWithHex(0xFFFFFF), VXColor::colorWithHex(0x282D30), VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0xF3F3F3), [this](VXButton*) { openCamera(); }, column);
    cameraBtn_->setFont(VXFont::systemFont(14));
    cameraBtn_->setRadius(16);
    cameraBtn_->setRectCorners(-1);
    cameraBtn_->setSelected(true);

    QLabel* videoModeHeading = heading("VideoMode", column);
    videoModeBtn_ = new VXPopUpButton(column);
    videoModeBtn_->setFont(VXFont::systemFont(14));
    videoModeBtn_->addItemWithTitle(VXLocalized("VideoMode"));
    videoModeBtn_->addItemsWithTitles({VXLocalized("MultiplayerMode"), VXLocalized("PrivacyMode")});
    videoModeBtn_->setAction([this](VXPopUpButton*) { videoModeSelected(); });
    videoModeBtn_->setItemIndex(0);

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

    QWidget* separator1 = pagekit::separator(column);
    QLabel* panoramicHeading = heading("PanoramicFrame", column);
    panoramicFrameBtn_ = imageSwitch(
        "switch_off", "switch_on", kSwitchSize, [this](VXButton*) { panoramicFrameChecked(); }, column);
    panoramicFrameBtn_->setUseDisalbeStyle(true);
    QWidget* separator2 = pagekit::separator(column);

    QLabel* sensitivityHeading = heading("SensitivityModulation", column);
    sensitivitySlider_ = new VXSlider(QSizeF(14, 14), QSizeF(20, 4), VXColor::colorWithHex(0x2D9DFF), QSizeF(20, 4),
                                      VXColor::colorWithHex(0xE5E5E5), column);
    sensitivitySlider_->setOrientation(Qt::Horizontal);
    sensitivitySlider_->setMinimum(0);
    sensitivitySlider_->setMaximum(2);
    sensitivitySlider_->setNumberOfTickMarks(3);
    sensitivitySlider_->setAllowsTickMarkValuesOnly(true);
    sensitivitySlider_->setValue(0);
    QObject::connect(sensitivitySlider_, &VXSlider::userValueChanged, this, [this](int) { sensitivitySliderValue(); });
    QLabel* low = makeLabel(VXLocalized("Low"), VXFont::systemFont(12), textColor(0.65), column);
    QLabel* medium = makeLabel(VXLocalized("Medium"), VXFont::systemFont(12), textColor(0.65), column);
    QLabel* high = makeLabel(VXLocalized("High"), VXFont::systemFont(12), textColor(0.65), column);
    QWidget* separator3 = pagekit::separator(column);

    QLabel* angleHeading = heading("AngleInitialPosTip", column);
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
    const int dialInset = (kDialBox - VXAngleSettingView::kDialSize) / 2;
    angleView_->setGeometry(dialInset, dialInset, VXAngleSettingView::kDialSize, VXAngleSettingView::kDialSize);
    const QRect dial = angleView_->geometry();
    auto degreeLabel = [this](const char* text) {
        return makeLabel(QString::fromUtf8(text), VXFont::systemFont(10), textColor(0.65), dialBox_);
    };
    QLabel* top = degreeLabel("0°");
    top->move((kDialBox - top->width()) / 2, dial.top() - top->height());
    QLabel* right = degreeLabel("90°");
    right->move(dial.right() + 1, (kDialBox - right->height()) / 2);
    QLabel* bottom = degreeLabel("180°");
    bottom->move((kDialBox - bottom->width()) / 2, dial.bottom() + 1);
    QLabel* left = degreeLabel("270°");
    left->move(dial.left() - left->width(), (kDialBox - left->height()) / 2);
    QWidget* separator4 = pagekit::separator(column);

    QLabel* antiFlickerHeading = heading("AntiFlicker", column);
    antiFlickerBtn_ = new VXPopUpButton(column);
    antiFlickerBtn_->setFont(VXFont::systemFont(14));
    antiFlickerBtn_->addItemWithTitle(VXLocalized("AntiFlicker"));
    antiFlickerBtn_->addItemsWithTitles({QStringLiteral("50Hz"), QStringLiteral("60Hz")});
    antiFlickerBtn_->setAction([this](VXPopUpButton*) { selectFrequency(); });
    QWidget* separator5 = pagekit::separator(column);

    QLabel* imageHeading = heading("Image", column);
    resetImageBtn_ = VXButton::buttonWithTitle(
        VXLocalized("ResetBtn"), VXFont::systemFont(14), blue, QColor(), QColor(), [this](VXButton*) { resetImage(); },
        column);
    resetImageBtn_->setDisableColor(VXColor::colorWithHex(0x2D9DFF, 0.5f));
    resetImageBtn_->resize(QFontMetrics(VXFont::systemFont(14)).size(0, VXLocalized("ResetBtn")));

    rows_.push_back({supplyVoltageNotice_, nullptr, 22, Align::Left, kColumnWidth - 14 - 8});
    rows_.back().view->setProperty("kj3Indent", 14 + 8);
    rows_.push_back({cameraBtn_, supplyVoltageNotice_, 24, Align::Across, 0, 32});
    rows_.push_back({videoModeHeading, cameraBtn_, 32, Align::Left});
    rows_.push_back({videoModeBtn_, videoModeHeading, 16, Align::Across, 0, 28});
    rows_.push_back({muteBtn_, videoModeBtn_, 24, Align::Left, kColumnWidth / 2 - 6, 40});
    rows_.push_back({closeVideoBtn_, videoModeBtn_, 24, Align::Right, kColumnWidth / 2 - 6, 40});
    rows_.push_back({separator1, closeVideoBtn_, 16, Align::Across, 0, 1});
    rows_.push_back({panoramicHeading, separator1, 24, Align::Left});
    rows_.push_back({panoramicFrameBtn_, nullptr, 0, Align::Right, 32, 32, panoramicHeading});
    rows_.push_back({separator2, panoramicFrameBtn_, 24, Align::Across, 0, 1});
    rows_.push_back({sensitivityHeading, separator2, 24, Align::Left});
    rows_.push_back({sensitivitySlider_, sensitivityHeading, 16, Align::Across, 0, 20});
    rows_.push_back({low, sensitivitySlider_, 8, Align::Left});
    rows_.back().view->setProperty("kj3Indent", -2);
    rows_.push_back({medium, sensitivitySlider_, 8, Align::Centre});
    rows_.push_back({high, sensitivitySlider_, 8, Align::Right});
    rows_.back().view->setProperty("kj3Indent", -2);
    rows_.push_back({separator3, high, 24, Align::Across, 0, 1});
    rows_.push_back({angleHeading, separator3, 24, Align::Left});
    rows_.push_back({resetAngleBtn_, nullptr, 0, Align::Right, 0, 0, angleHeading});
    rows_.push_back({dialBox_, angleHeading, 20, Align::Centre, kDialBox, kDialBox});
    // The separator keeps 24 below the "180°" label, which hangs under the dial.
    rows_.push_back({separator4, dialBox_, 24 - (kDialBox - bottom->geometry().bottom() - 1), Align::Across, 0, 1});
    rows_.push_back({antiFlickerHeading, separator4, 24, Align::Left});
    rows_.push_back({antiFlickerBtn_, antiFlickerHeading, 16, Align::Across, 0, 28});
    rows_.push_back({separator5, antiFlickerBtn_, 24, Align::Across, 0, 1});
    rows_.push_back({imageHeading, separator5, 24, Align::Left});
    rows_.push_back({resetImageBtn_, nullptr, 0, Align::Right, 0, 0, imageHeading});

    brightnessSlider_ = viewAddSlider(VXLocalized("Brightness"), imageHeading);
    contrastSlider_ = viewAddSlider(VXLocalized("Contrast"), brightnessSlider_);
    sharpenSlider_ = viewAddSlider(VXLocalized("Sharpness"), contrastSlider_);
    saturationSlider_ = viewAddSlider(VXLocalized("Saturation"), sharpenSlider_);
    hueSlider_ = viewAddSlider(VXLocalized("hue"), saturationSlider_);
    whiteBalanceSlider_ = viewAddSlider(VXLocalized("AutoWhiteBalance"), hueSlider_);
    whiteBalanceTitle_ = lastSliderTitle_;
    const std::pair<VXSlider*, void (VXKJ3DeviceView::*)()> sliderActions[] = {
        {brightnessSlider_, &VXKJ3DeviceView::sliderBrightness},
        {contrastSlider_, &VXKJ3DeviceView::sliderContrast},
        {sharpenSlider_, &VXKJ3DeviceView::sliderSharpen},
        {saturationSlider_, &VXKJ3DeviceView::sliderSaturation},
        {hueSlider_, &VXKJ3DeviceView::sliderHue},
        {whiteBalanceSlider_, &VXKJ3DeviceView::sliderWhiteBalance},
    };
    for (const auto& [slider, action] : sliderActions) {
        QObject::connect(slider, &VXSlider::userValueChanged, this,
                         [this, action = action](int) { (this->*action)(); });
    }
    autoWhiteBalanceBtn_ = imageSwitch(
        "switch_off", "switch_on", kSwitchSize, [this](VXButton*) { autoWhiteBalance(); }, column);
    autoWhiteBalanceBtn_->setUseDisalbeStyle(true);
    // On the "AutoWhiteBalance" title line, its bottom 16 above the slider.
    rows_.push_back({autoWhiteBalanceBtn_, whiteBalanceSlider_, -(16 + 16 + 16), Align::Right, 32, 16});

    QWidget* separator6 = pagekit::separator(column);
    QLabel* flipHeading = heading("FlipMirror", column);
    QLabel* horizontalLabel = makeLabel(VXLocalized("FlipHorizontal"), VXFont::systemFont(14), textColor(0.65), column);
    horizontalFlipBtn_ = imageSwitch(
        "switch_off", "switch_on", kSwitchSize, [this](VXButton*) { horizontalFlipChecked(); }, column);
    horizontalFlipBtn_->setUseDisalbeStyle(true);
    QLabel* verticalLabel = makeLabel(VXLocalized("FlipVertical"), VXFont::systemFont(14), textColor(0.65), column);
    verticalFlipBtn_ = imageSwitch(
        "switch_off", "switch_on", kSwitchSize, [this](VXButton*) { verticalFlipChecked(); }, column);
    verticalFlipBtn_->setUseDisalbeStyle(true);
    QWidget* separator7 = pagekit::separator(column);
    resetAllBtn_ = VXCommitButton::buttonWithText(
        VXLocalized("Reset"), [this](VXCommitButton*) { resetAll(); }, column);
    resetAllBtn_->setFont(VXFont::systemFont(14));
    QWidget* separator8 = pagekit::separator(column);
    QLabel* informationHeading = heading("DeviceInformation", column);
    const QPixmap copyImage = VXImage::imageNamed(QStringLiteral("btn_copy"), QSizeF(20, 20));
    cpBtn_ = VXButton::switchWithImage(
        copyImage, copyImage, [this](VXButton*) { copy(); }, column);
    const QFont lineFont = VXFont::systemFont(14);
    pidTextField_ = makeLabel(QStringLiteral("%1: %2").arg(VXLocalized("PID"), QLatin1String(kPlaceholder)), lineFont,
                              textColor(0.65), column);
    snTextField_ = makeLabel(QStringLiteral("%1: %2").arg(VXLocalized("SN"), VXLocalized(kPlaceholder)), lineFont,
                             textColor(0.65), column);
    QLabel* firmwareHeading = heading("Firmware_update", column);
    versionTextField_ = makeLabel(QStringLiteral("%1: V%2").arg(VXLocalized("Version"), VXLocalized(kPlaceholder)),
                                  lineFont, textColor(0.65), column);
    upgradeBtn_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); }, column);

    rows_.push_back({separator6, whiteBalanceSlider_, 24, Align::Across, 0, 1});
    rows_.push_back({flipHeading, separator6, 16, Align::Left});
    rows_.push_back({horizontalLabel, flipHeading, 16, Align::Left});
    rows_.push_back({horizontalFlipBtn_, nullptr, 0, Align::Right, 32, 16, horizontalLabel});
    rows_.push_back({verticalLabel, horizontalLabel, 16, Align::Left});
    rows_.push_back({verticalFlipBtn_, nullptr, 0, Align::Right, 32, 16, verticalLabel});
    rows_.push_back({separator7, verticalFlipBtn_, 24, Align::Across, 0, 1});
    rows_.push_back({resetAllBtn_, separator7, 24, Align::Across, 0, 32});
    rows_.push_back({separator8, resetAllBtn_, 24, Align::Across, 0, 1});
    rows_.push_back({informationHeading, separator8, 20, Align::Left});
    rows_.push_back({cpBtn_, nullptr, 0, Align::Right, 20, 20, informationHeading});
    rows_.push_back({pidTextField_, informationHeading, 16, Align::Left});
    rows_.push_back({snTextField_, pidTextField_, 16, Align::Left});
    rows_.push_back({firmwareHeading, snTextField_, 16, Align::Left});
    const int updateWidth = static_cast<int>(std::ceil(upgradeBtn_->titleSize().width())) + 20;
    rows_.push_back({versionTextField_, firmwareHeading, 16, Align::Left, kColumnWidth - updateWidth - kVersionGap});
    rows_.push_back({upgradeBtn_, nullptr, 0, Align::Right, updateWidth, 24, versionTextField_});

    // The picture side: a container over the whole picture panel for the live preview.
    auto* container = new QWidget(representView());
    container->setAutoFillBackground(true);
    container->setPalette(representView()->palette());
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    container->setGeometry(representView()->rect());
    container->raise();
    setCameraView(container);
    representView()->installEventFilter(this);

    firmwareCheck_ =
        new VXFirmwareCheck(this, upgradeBtn_, std::make_unique<KJ3CheckPolicy>([this] {
                                const VXUSBDevicePtr& record = device();
                                return KJ3CheckPolicy::Facts{audioVersion_, imageVersion_, supplyVoltage_,
                                                             record != nullptr ? record->serial_number() : QString()};
                            }));
    firmwareCheck_->setSubjectSource([this] {
        FirmwareCheckPolicy::Subject subject;
        subject.type = deviceType();
        if (const VXUSBDevicePtr& record = device()) {
            subject.vendorId = record->vendor_id();
            subject.productId = record->product_id();
        }
        return subject;
    });
    firmwareCheck_->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& model) {
        // The camera is released while its firmware is written.
        if (cameraBtn_->selected()) openCamera();
        upgradeWithModel(model);
    });
    layoutPage();
}

void VXKJ3DeviceView::layoutPage()
{
    int lowest = 0;
    for (const Row& row : rows_) {
        QWidget* view = row.view;
        const int indent = view->property("kj3Indent").toInt();
        int width = row.width > 0 ? row.width : view->sizeHint().width();
        if (row.align == Row::Align::Across) width = kColumnWidth;
        int height = row.height;
        if (height == 0) {
            height = view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
        }
        int x = kMargin + indent;
        switch (row.align) {
            case Row::Align::Across:
            case Row::Align::Left:
                break;
            case Row::Align::Right:
                x = kSettingWidth - kMargin - width - indent;
                break;
            case Row::Align::Centre:
                x = (kSettingWidth - width) / 2;
                break;
        }
        int y = row.gap;
        if (row.on != nullptr) {
            y = row.on->geometry().center().y() + 1 - height / 2;
        } else if (row.below != nullptr) {
            y = row.below->geometry().bottom() + 1 + row.gap;
        }
        view->setGeometry(x, y, width, height);
        lowest = std::max(lowest, y + height);
        // A title that shares its line with a control at the right end gives up a little of its
        // size rather than run into it (long translations).
        if (auto* title = qobject_cast<QLabel*>(row.on); title != nullptr && row.align == Row::Align::Right) {
            const int room = kColumnWidth - width - kVersionGap;
            VXFont::fitToWidth(*title, room, title->font().pixelSize(), kSmallestLinePixelSize);
            title->resize(std::min(title->sizeHint().width(), room), title->height());
        }
    }
    if (whiteBalanceTitle_ != nullptr) {
        const int room = kColumnWidth - autoWhiteBalanceBtn_->width() - kVersionGap;
        VXFont::fitToWidth(*whiteBalanceTitle_, room, whiteBalanceTitle_->font().pixelSize(), kSmallestLinePixelSize);
        whiteBalanceTitle_->resize(std::min(whiteBalanceTitle_->sizeHint().width(), room),
                                   whiteBalanceTitle_->height());
    }
    settingView()->resize(kSettingWidth, lowest + kBottomSpace);
    settingView()->setMinimumHeight(lowest + kBottomSpace);
}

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
    if (device == nullptr) return;
    VX_LOG_INFO("kj3 serial number:%s", qUtf8Printable(device->serial_number()));
    pidTextField_->setText(QStringLiteral("%1: 0X%2")
                               .arg(VXLocalized("PID"))
                               .arg(QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper()));
    pidTextField_->adjustSize();
    supplyVoltage_ = 0;
    setupVideoInputOutput();
}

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

void VXKJ3DeviceView::lookUpUvcController(int attempt)
{
    const VXUSBDevicePtr& record = device();
    if (record == nullptr) return;
    std::unique_ptr<UVCController> found = UVCController::uvcControllerWithLocationId(record->locationID());
    if (found != nullptr) uvcControl_ = std::move(found);
    QPointer<VXKJ3DeviceView> self(this);
    // Each lookup is followed by the pause, also the one that found the controller.
    platform::DispatchQueue::main().after(kUvcLookupPauseMs, [self, attempt] {
        if (self == nullptr) return;
        if (self->uvcControl_ == nullptr && attempt < kUvcLookupTries) {
            self->lookUpUvcController(attempt + 1);
            return;
        }
        self->uvcControllerFound();
    });
}

void VXKJ3DeviceView::uvcControllerFound()
{
    if (uvcControl_ != nullptr) {
        VX_LOG_INFO("UVC control found!");
    } else {
        VX_LOG_ERROR("UVC control not found!");
    }
    cameraSession_ = std::make_unique<camera::CameraSession>(uvcControl_, uvcQueue_, platform::Clock::shared());
    cameraSession_->setReadsBeforeWrite(true);
    for (camera::Control control : kImageControls) {
        cameraSession_->on(control,
                           [this, control](const camera::ControlValue& value) { applyControlValues(control, value); });
    }
    QPointer<VXKJ3DeviceView> self(this);
    readImageControls([self] {
        if (self != nullptr) self->loadHIDData();
    });
}

// ---- Reads ----

void VXKJ3DeviceView::loadHIDData()
{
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

void VXKJ3DeviceView::loadUVCData()
{
    readImageControls({});
}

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

void VXKJ3DeviceView::afterCameraWrites(std::function<void()> then)
{
    if (cameraSession_ == nullptr) {
        platform::DispatchQueue::main().async(std::move(then));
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
        slider->setMinimum(clampToInt(value.minimum.value_or(0)));
        slider->setMaximum(clampToInt(value.maximum.value_or(0)));
        slider->setValue(clampToInt(value.current));
        slider->setDefaultValue(static_cast<double>(value.defaultValue.value_or(0)));
        // The percentage of the range, never below 0, shown truncated.
        const auto percent = static_cast<float>(std::max(0.0, value.percent()));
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
        closeVideoBtn_->setSelected(!valueAs<bool>(value).value_or(false));
    });
    session.on(kj3::PanoramicFrame, [this](const DeviceValue& value) {
        panoramicFrameBtn_->setSelected(valueAs<bool>(value).value_or(false));
    });
    session.on(kj3::Sensitivity, [this](const DeviceValue& value) {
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
        const std::int64_t bits = valueAs<std::int64_t>(value).value_or(0);
        horizontalFlipBtn_->setSelected((bits & 0x01) != 0);
        verticalFlipBtn_->setSelected((bits & 0x02) != 0);
    });
    session.on(kj3::Version, [this](const DeviceValue& value, std::uint8_t unit) {
        versionReplied(valueAs<QByteArray>(value).value_or(QByteArray()), unit);
    });
    session.on(kj3::SupplyVoltage, [this](const DeviceValue& value) {
        supplyVoltage_ = static_cast<int>(valueAs<std::int64_t>(value).value_or(0) & 0xFF);
    });
}

void VXKJ3DeviceView::applyVideoMode(std::int64_t mode)
{
    // Only the two modes have an item; another value leaves the pull-down as it is.
    if (mode == 0 || mode == 1) videoModeBtn_->setItemIndex(mode);
    isPrivacyMode_ = mode == 1;
    updatePrivacyModeControlState();
    if (isPrivacyMode_) {
        closeVideoBtn_->setSelected(true);
        return;
    }
    askVideoDisplay();
}

void VXKJ3DeviceView::askVideoDisplay()
{
    Session* conversation = session();
    if (conversation == nullptr) return;
    Burst burst;
    burst.steps = {Step::pause(kCommandPauseMs), {kj3::VideoDisplay}};
    conversation->read(burst);
}

void VXKJ3DeviceView::versionReplied(const QByteArray& fields, std::uint8_t unit)
{
    const std::optional<QString> text = kj3::versionText(fields);
    if (!text) return;
    if (unit == 1) audioVersion_ = *text;
    if (unit == 2) imageVersion_ = *text;
    if (!audioVersion_.isEmpty() && !imageVersion_.isEmpty()) firmwareCheck_->requestNewUpgrade();
    showVersions();
}

void VXKJ3DeviceView::showVersions()
{
    const QString unknown = VXLocalized(kPlaceholder);
    versionTextField_->setText(QStringLiteral("%1: %2/%3")
                                   .arg(VXLocalized("Version"), audioVersion_.isEmpty() ? unknown : audioVersion_,
                                        imageVersion_.isEmpty() ? unknown : imageVersion_));
    VXFont::fitToWidth(*versionTextField_, versionTextField_->width(), kLinePixelSize, kSmallestLinePixelSize);
}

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
    whiteBalanceSlider_->setEnabled(enabled && !autoWhiteBalanceBtn_->selected());
}

// ---- Camera functions ----

void VXKJ3DeviceView::videoModeSelected()
{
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
    const auto level = static_cast<std::uint8_t>(2 - sensitivitySlider_->value());
    if (Session* conversation = session()) conversation->set(kj3::Sensitivity, level);
}

void VXKJ3DeviceView::resetAngle()
{
    angleView_->setDegree(0);
    if (Session* conversation = session()) conversation->set(kj3::Angle, 0);
}

void VXKJ3DeviceView::angleSettingViewEnd(VXAngleSettingView* view, std::int32_t degree)
{
    (void)view;
    // Sent as a signed 16-bit number: its two bytes, low byte first.
    const auto angle = static_cast<std::int16_t>(degree);
    if (Session* conversation = session()) conversation->set(kj3::Angle, static_cast<std::uint16_t>(angle));
}

std::uint8_t VXKJ3DeviceView::checkFlip() const
{
    const bool horizontal = horizontalFlipBtn_->selected();
    const bool vertical = verticalFlipBtn_->selected();
    if (horizontal && vertical) return 3;
    if (vertical) return 2;
    if (horizontal) return 1;
    return 0;
}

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

void VXKJ3DeviceView::resetAll()
{
    setUvcControllerWithName(camera::Control::AutoWhiteBalance, 0);
    setSliderToDefault(whiteBalanceSlider_);
    sliderWhiteBalance();
    if (Session* conversation = session()) conversation->set(kj3::Reset, 0, 0);
    QPointer<VXKJ3DeviceView> self(this);
    platform::DispatchQueue::main().after(kReloadDelayMs, [self] {
        if (self == nullptr) return;
        self->readImageControls([self] {
            if (self != nullptr) self->loadHIDData();
        });
    });
}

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
    if (cameraSession_ == nullptr || !cameraSession_->hasController()) return;
    cameraSession_->set(control, value);
}

void VXKJ3DeviceView::sliderMoved(VXSlider* slider, camera::Control control)
{
    if (auto* field = qobject_cast<QLabel*>(slider->valueTextField())) {
        field->setText(QString::number(static_cast<int>(slider->progress() * 100)));
    }
    setUvcControllerWithName(control, slider->value());
}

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

void VXKJ3DeviceView::setSliderToDefault(VXSlider* slider)
{
    slider->setValue(static_cast<int>(slider->defaultValue()));
}

void VXKJ3DeviceView::selectFrequency()
{
    setUvcControllerWithName(camera::Control::PowerLineFrequency,
                             static_cast<std::int32_t>(antiFlickerBtn_->itemIndex() + 1));
}

void VXKJ3DeviceView::autoWhiteBalance()
{
    autoWhiteBalanceBtn_->setSelected(!autoWhiteBalanceBtn_->selected());
    setUvcControllerWithName(camera::Control::AutoWhiteBalance, autoWhiteBalanceBtn_->selected() ? 1 : 0);
    updatePrivacyModeControlState();
}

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
    setUvcControllerWithName(camera::Control::AutoWhiteBalance, 0);
    setSliderToDefault(whiteBalanceSlider_);
    sliderWhiteBalance();
    autoWhiteBalanceBtn_->setSelected(false);
    autoWhiteBalance();
    // The button comes back once the writes have gone out (the privacy rule above enabled it).
    resetImageBtn_->setEnabled(false);
    QPointer<VXButton> button = resetImageBtn_;
    QPointer<VXKJ3DeviceView> self(this);
    afterCameraWrites([self, button] {
        if (self == nullptr || button == nullptr) return;
        button->setEnabled(!self->isPrivacyMode());
    });
}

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

void VXKJ3DeviceView::firmwareUpgrade()
{
    firmwareCheck_->firmwareUpgrade();
}
