#include "pages/webcam/VXW350DetailView.h"

#include "camera/uvc/UVCController.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/webcam/WebcamCheckPolicy.h"
#include "pages/webcam/WebcamModels.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/slider/VXSlider.h"

#include <cmath>

namespace {

using devices::DeviceValue;
using devices::RangedValue;
using devices::valueAs;
using namespace webcam;
using webcamcolumn::ColumnLayout;

constexpr std::int64_t kCustom = 3;

// The filter on the wire: Custom 1, BlackWhite 2, Cartoons 3.
std::int64_t wireOfFilter(std::int64_t index)
{
    return index == kCustom ? 1 : index == 1 ? 2 : 3;
}

std::int64_t filterOfWire(std::int64_t wire)
{
    return wire == 1 ? kCustom : wire == 2 ? 1 : 2;
}

std::int32_t& customField(VXFilterPreset& preset, int row)
{
    switch (row) {
        case 0:
            return preset.brightness;
        case 1:
            return preset.contrast;
        case 2:
            return preset.sharpness;
        case 3:
            return preset.saturation;
        default:
            return preset.whiteBalance;
    }
}

} // namespace

std::shared_ptr<VXWSeriesDevice> VXW350DetailView::wSeriesDevice() const
{
    return std::dynamic_pointer_cast<VXWSeriesDevice>(device());
}

VXW350DetailView::VXW350DetailView() : uvcQueue_(platform::DispatchQueue::createSerial(QStringLiteral("w350_uvc"))) {}
VXW350DetailView::~VXW350DetailView() = default;

void VXW350DetailView::loadViews()
{
    ColumnLayout layout;
    QWidget* last = addVideoBlock(layout, nullptr, 24);
    QWidget* line = webcamcolumn::separator(settingView());
    layout.add({.widget = line, .across = ColumnLayout::Across::Margins, .anchor = last, .size = {0, 1}});
    QLabel* cameraTitle = webcamcolumn::sectionTitle(settingView(), VXLocalized("Camera"));
    layout.add({.widget = cameraTitle, .across = ColumnLayout::Across::Margins, .anchor = line});
    QLabel* flipTitle = webcamcolumn::subTitle(settingView(), VXLocalized("FlipMirror"));
    layout.add({.widget = flipTitle, .anchor = cameraTitle});
    last = addFlipRows(layout, flipTitle);
    auto* zoom = new VXZoomSettingView(settingView());
    zoom->setMinVal(kZoomMinimum);
    zoom->setMaxVal(kZoomMaximum);
    zoom->setHiddenAutoZoom(true);
    zoom->setHiddenResetButton(true);
    last = addZoomView(layout, last, zoom);
    addResetAndFirmware(layout, last, 16);
    finishColumn(layout);
}

QWidget* VXW350DetailView::addVideoBlock(ColumnLayout& layout, QWidget* above, int gap)
{
    using Across = ColumnLayout::Across;
    using Down = ColumnLayout::Down;
    QWidget* column = settingView();
    QLabel* videoTitle = webcamcolumn::sectionTitle(column, VXLocalized("Video"));
    layout.add({.widget = videoTitle, .across = Across::Margins, .anchor = above, .gap = gap});
    QLabel* plfLabel = webcamcolumn::rowLabel(column, VXLocalized("AntiFlicker"));
    layout.add({.widget = plfLabel, .anchor = videoTitle});
    plfPopUpButton_ =
        webcamcolumn::popUp(column, VXLocalized("AntiFlicker"), {QStringLiteral("50Hz"), QStringLiteral("60Hz")},
                            [this](VXPopUpButton*) { handlePLFSelected(); });
    layout.add({.widget = plfPopUpButton_,
                .across = Across::Margins,
                .anchor = plfLabel,
                .size = {0, webcamcolumn::kPopUpHeight}});
    QLabel* filterLabel = webcamcolumn::rowLabel(column, VXLocalized("Filters"));
    layout.add({.widget = filterLabel, .anchor = plfPopUpButton_, .gap = 24});
    filterPopUpButton_ = webcamcolumn::popUp(
        column, VXLocalized("Filters"), {VXLocalized("BlackWhite"), VXLocalized("Cartoons"), VXLocalized("Custom")},
        [this](VXPopUpButton*) { handleFilterSelected(); });
    layout.add({.widget = filterPopUpButton_,
                .across = Across::Margins,
                .anchor = filterLabel,
                .size = {0, webcamcolumn::kPopUpHeight}});

    const char* rowKeys[RowCount] = {"Brightness", "Contrast", "Sharpness", "Saturation", "WhiteBalance"};
    QWidget* last = filterPopUpButton_;
    for (int row = 0; row < RowCount; ++row) {
        webcamcolumn::SliderRow& built = rows_[static_cast<std::size_t>(row)];
        built = webcamcolumn::makeSliderRow(column, VXLocalized(rowKeys[row]));
        layout.addSliderRow(built, last);
        const auto which = static_cast<Row>(row);
        QObject::connect(built.slider, &VXSlider::userValueChanged, this, [this, which](int) { sliderMoved(which); });
        last = built.slider;
        // Every slider row starts the custom filter from the model's custom preset.
        customData_ = presetRecord(3);
    }
    wbBtn_ = webcamcolumn::switchButton(
        column, [this](VXButton*) { checkWB(); }, true);
    layout.add({.widget = wbBtn_,
                .across = Across::Right,
                .down = Down::BottomAbove,
                .anchor = wbSlider(),
                .size = {webcamcolumn::kSwitchWidth, webcamcolumn::kSwitchHeight}});
    return wbSlider();
}

QWidget* VXW350DetailView::addFlipRows(ColumnLayout& layout, QWidget* above)
{
    using Across = ColumnLayout::Across;
    using Down = ColumnLayout::Down;
    QWidget* column = settingView();
    QLabel* horizontalLabel = webcamcolumn::rowLabel(column, VXLocalized("FlipHorizontal"));
    layout.add({.widget = horizontalLabel, .anchor = above});
    hfButton_ = webcamcolumn::switchButton(column, [this](VXButton*) { horizontalFlipChecked(); });
    layout.add({.widget = hfButton_,
                .across = Across::Right,
                .down = Down::CentredOn,
                .anchor = horizontalLabel,
                .size = {webcamcolumn::kSwitchWidth, webcamcolumn::kSwitchHeight}});
    QLabel* verticalLabel = webcamcolumn::rowLabel(column, VXLocalized("FlipVertical"));
    verticalFlipField_ = verticalLabel;
    layout.add({.widget = verticalLabel, .anchor = horizontalLabel});
    vfButton_ = webcamcolumn::switchButton(column, [this](VXButton*) { verticalFlipChecked(); });
    layout.add({.widget = vfButton_,
                .across = Across::Right,
                .down = Down::CentredOn,
                .anchor = verticalLabel,
                .size = {webcamcolumn::kSwitchWidth, webcamcolumn::kSwitchHeight}});
    QWidget* line = webcamcolumn::separator(column);
    layout.add({.widget = line, .across = Across::Margins, .anchor = verticalLabel, .size = {0, 1}});
    return line;
}

QWidget* VXW350DetailView::addZoomView(ColumnLayout& layout, QWidget* above, VXZoomSettingView* zoom)
{
    zoomView_ = zoom;
    zoomView_->setMinValueStr(QStringLiteral("96°"));
    zoomView_->setMidValueStr(QStringLiteral("75°"));
    zoomView_->setMaxValueStr(QStringLiteral("60°"));
    zoomView_->setDelegate(this);
    zoomView_->resize(kSettingWidth, zoomView_->sizeHint().height());
    layout.add({.widget = zoomView_,
                .across = ColumnLayout::Across::FullWidth,
                .anchor = above,
                .size = {0, zoomView_->sizeHint().height()}});
    QWidget* line = webcamcolumn::separator(settingView());
    layout.add({.widget = line, .across = ColumnLayout::Across::Margins, .anchor = zoomView_, .size = {0, 1}});
    return line;
}

QWidget* VXW350DetailView::addResetAndFirmware(ColumnLayout& layout, QWidget* above, int separatorGap)
{
    using Across = ColumnLayout::Across;
    using Down = ColumnLayout::Down;
    QWidget* column = settingView();
    resetButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Reset"), [this](VXCommitButton*) { reset(); }, column);
    resetButton_->setFont(VXFont::systemFont(14));
    layout.add({.widget = resetButton_,
                .across = Across::Margins,
                .anchor = above,
                .gap = 24,
                .size = {0, webcamcolumn::kResetHeight}});
    QWidget* line = webcamcolumn::separator(column);
    layout.add(
        {.widget = line, .across = Across::Margins, .anchor = resetButton_, .gap = separatorGap, .size = {0, 1}});

    QLabel* firmwareTitle = webcamcolumn::sectionTitle(column, VXLocalized("Firmware_update"));
    layout.add({.widget = firmwareTitle, .down = Down::BelowTop, .anchor = line});
    checkButton_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); }, column);
    layout.add(
        {.widget = checkButton_,
         .across = Across::Right,
         .down = Down::CentredOn,
         .anchor = firmwareTitle,
         .size = {static_cast<int>(std::ceil(checkButton_->titleSize().width())) + 20, webcamcolumn::kUpdateHeight}});
    sVersionValueField_ =
        webcamcolumn::rowLabel(column, QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")));
    layout.add({.widget = sVersionValueField_, .anchor = firmwareTitle});
    return sVersionValueField_;
}

void VXW350DetailView::finishColumn(const ColumnLayout& layout)
{
    QWidget* column = settingView();
    const int bottom = layout.layout(kSettingWidth) + webcamcolumn::kBottomSpace;
    column->setMinimumHeight(bottom);
    column->resize(kSettingWidth, std::max(column->height(), bottom));

    auto* container = new QWidget(representView());
    container->setAutoFillBackground(true);
    container->setPalette(representView()->palette());
    new webcamcolumn::EdgePin(container, {});
    setCameraView(container);

    firmwareCheck_ = new VXFirmwareCheck(
        this, checkButton_, std::make_unique<WebcamCheckPolicy>(pages::webcamPageModel(deviceType()).developmentMode));
    firmwareCheck_->setSubjectSource([this] {
        FirmwareCheckPolicy::Subject subject;
        subject.type = deviceType();
        if (const VXUSBDevicePtr& record = device()) {
            subject.vendorId = record->vendor_id();
            subject.productId = record->product_id();
            subject.version = record->version();
        }
        return subject;
    });
    firmwareCheck_->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& model) { upgradeWithModel(model); });
}

VXFilterPreset VXW350DetailView::presetRecord(std::int64_t index) const
{
    return VXWSeriesDevice::getFilterData(index);
}

// ---- binding and reading ----

void VXW350DetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXFamilyDetailView::setDevice(device);
    if (device == nullptr) return;
    QPointer<VXW350DetailView> self(this);
    platform::Clock::instance().schedule(previewDelayMs(), [self] {
        if (self != nullptr) self->setupVideoInputOutput();
    });
    readZoomFromCamera();
}

void VXW350DetailView::readZoomFromCamera()
{
    std::shared_ptr<UVCController> controller = UVCController::uvcControllerWithLocationId(device()->locationID());
    cameraSession_ =
        std::make_unique<camera::CameraSession>(std::move(controller), uvcQueue_, platform::Clock::shared());
    cameraSession_->on(camera::Control::Zoom, [this](const camera::ControlValue& value) {
        zoomView_->setCurVal(static_cast<std::int32_t>(value.current));
    });
    bindCameraSession(*cameraSession_);
    if (cameraSession_->hasController())
        cameraSession_->read(camera::Burst{{camera::Step::read(camera::Control::Zoom)}});
}

void VXW350DetailView::setupVideoInputOutput()
{
    if (device() == nullptr) return;
    webcampreview::start(cameraView(), device()->uniqueID(), this, [this] { loadData(); });
}

VXW350DetailView::Burst VXW350DetailView::dataBurst()
{
    return Burst{{{ExposureValue},
                  {ExposureMode},
                  {Protection},
                  {HorizontalFlip},
                  {VerticalFlip},
                  {PowerLineFrequency},
                  {Brightness},
                  {Contrast},
                  {Sharpness},
                  {Saturation},
                  {WhiteBalanceMode},
                  {WhiteBalanceValue},
                  {Version},
                  {ZoomMode},
                  {ZoomValue}}};
}

void VXW350DetailView::loadData()
{
    if (Session* line = session()) line->read(dataBurst());
    afterDataBurst();
}

// ---- replies ----

void VXW350DetailView::bindSession(Session& session)
{
    session.onReport([](const QByteArray& report) {
        VX_LOG_DEBUG(QStringLiteral("wSeriesDevice data== %1").arg(QString::fromLatin1(report.toHex())));
    });
    const std::pair<Setting, Row> ranges[] = {
        {Brightness, BrightnessRow},
        {Contrast, ContrastRow},
        {Sharpness, SharpnessRow},
        {Saturation, SaturationRow},
    };
    for (const auto& [setting, row] : ranges) {
        session.on(setting, [this, row = row](const DeviceValue& value) { showRange(row, value); });
    }
    session.on(WhiteBalanceValue, [this](const DeviceValue& value) {
        // The preset is asked for once the camera's ranges are known.
        if (Session* line = this->session()) line->read(Burst{{{Filter}}});
        showRange(WhiteBalanceRow, value);
    });
    session.on(WhiteBalanceMode, [this](const DeviceValue& value) {
        const bool automatic = valueAs<bool>(value).value_or(false);
        wbBtn_->setSelected(automatic);
        wbSlider()->setEnabled(!automatic);
        customAutoWb_ = automatic;
    });
    session.on(Filter, [this](const DeviceValue& value) {
        const auto reported = valueAs<std::int64_t>(value);
        if (!reported) return;
        std::int64_t wire = *reported;
        if (wire == 0) {
            // A camera without a filter gets Custom.
            wire = 1;
            set(Filter, 1);
        }
        setFilterIndex(filterOfWire(wire));
        filterPopUpButton_->setItemIndex(filter_ - 1);
        handleFilterSelected();
    });
    session.on(PowerLineFrequency, [this](const DeviceValue& value) {
        const auto wire = valueAs<std::int64_t>(value);
        // A frequency the pop-up has no entry for leaves it as it is.
        if (wire && (*wire == 1 || *wire == 2)) plfPopUpButton_->setItemIndex(*wire - 1);
    });
    session.on(HorizontalFlip, [this](const DeviceValue& value) {
        hfButton_->setSelected(valueAs<bool>(value).value_or(false) != flipsInverted());
    });
    session.on(VerticalFlip, [this](const DeviceValue& value) {
        vfButton_->setSelected(valueAs<bool>(value).value_or(false) != flipsInverted());
    });
    session.on(ZoomMode, [this](const DeviceValue& value) {
        zoomView_->setEnableAutoZoom(valueAs<bool>(value).value_or(false));
    });
    session.on(ZoomValue, [this](const DeviceValue& value) {
        const auto range = valueAs<RangedValue>(value);
        if (!range) return;
        if (const auto camera = wSeriesDevice()) camera->setZoomValue(static_cast<std::int32_t>(range->value));
        zoomView_->setMinVal(static_cast<std::int32_t>(range->minimum));
        zoomView_->setMaxVal(static_cast<std::int32_t>(range->maximum));
        zoomView_->setCurVal(static_cast<std::int32_t>(range->value));
        // Nothing to pan at the widest view.
        if (panOffAtZoomMinimum() && zoomView_->curVal() == zoomView_->minVal()) zoomView_->HVButtonEnable(false);
    });
    session.onAcknowledgement(Resolution, [](const devices::Acknowledgement& answer) {
        if (answer.status != devices::Acknowledgement::kAccepted) return;
        VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("PlugBackReactivate"), {VXLocalized("Iknow")}, {});
    });
    session.on(Version, [this](const DeviceValue& value) {
        const auto version = valueAs<devices::FirmwareVersion>(value);
        if (!version) return;
        const QString text = version->part(0);
        if (const VXUSBDevicePtr& record = device()) record->setVersion(text);
        sVersionValueField_->setText(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), text));
        requestUpload();
    });
    // Read with the others, shown nowhere on this page.
    for (Setting setting : {ExposureValue, ExposureMode, Protection}) session.on(setting, Session::ValueHandler{});
}

void VXW350DetailView::showRange(Row row, const DeviceValue& value)
{
    const auto range = valueAs<RangedValue>(value);
    if (!range) return;
    static const char* const kLogNames[] = {"Brightness", "Contrast", "Sharpen", "Saturation", nullptr};
    if (const char* name = kLogNames[row]) VX_LOG_DEBUG(QStringLiteral("%1 == %2").arg(name).arg(range->value));
    customField(customData_, row) = static_cast<std::int32_t>(range->value);
    VXSlider* slider = rows_[static_cast<std::size_t>(row)].slider;
    slider->setMinimum(static_cast<int>(range->minimum));
    slider->setMaximum(static_cast<int>(range->maximum));
    slider->setValue(static_cast<int>(range->value));
    rows_[static_cast<std::size_t>(row)].valueField->setText(
        webcamcolumn::percentText(range->value, range->minimum, range->maximum));
}

// ---- actions ----

void VXW350DetailView::set(Setting setting, std::int64_t value)
{
    if (Session* line = session()) line->set(setting, value);
}

void VXW350DetailView::action(Setting setting)
{
    if (Session* line = session()) line->action(setting);
}

void VXW350DetailView::setFilterIndex(std::int64_t index)
{
    filter_ = index;
    if (const auto camera = wSeriesDevice()) camera->setFilter(index);
}

void VXW350DetailView::handlePLFSelected()
{
    set(PowerLineFrequency, plfPopUpButton_->itemIndex() + 1);
}

void VXW350DetailView::handleFilterSelected()
{
    std::int64_t index = filterPopUpButton_->itemIndex() + 1;
    if (index == 0) index = kCustom; // nothing chosen acts as Custom
    setFilterIndex(index);
    const VXFilterPreset values = index == kCustom ? customData_ : presetRecord(index);
    set(Filter, wireOfFilter(index));
    const bool custom = index == kCustom;
    for (int row = BrightnessRow; row < WhiteBalanceRow; ++row) {
        VXFilterPreset copy = values;
        VXSlider* slider = rows_[static_cast<std::size_t>(row)].slider;
        slider->setValue(customField(copy, row));
        slider->setEnabled(custom);
        sliderMoved(static_cast<Row>(row));
    }
    wbBtn_->setEnabled(custom);
    wbSlider()->setValue(values.whiteBalance);
    wbSlider()->setEnabled(custom);
    sliderMoved(WhiteBalanceRow);
    // checkWB toggles: Custom ends with its own automatic white balance, the others with it on.
    wbBtn_->setSelected(custom ? !customAutoWb_ : false);
    checkWB();
}

void VXW350DetailView::sliderMoved(Row row)
{
    static const Setting kSettings[] = {Brightness, Contrast, Sharpness, Saturation, WhiteBalanceValue};
    VXSlider* slider = rows_[static_cast<std::size_t>(row)].slider;
    const int value = slider->value();
    rows_[static_cast<std::size_t>(row)].valueField->setText(
        webcamcolumn::percentText(value, slider->minimum(), slider->maximum()));
    set(kSettings[row], value);
    if (filter_ == kCustom) customField(customData_, row) = value;
}

void VXW350DetailView::sliderBrightness()
{
    sliderMoved(BrightnessRow);
}

void VXW350DetailView::sliderContrast()
{
    sliderMoved(ContrastRow);
}

void VXW350DetailView::sliderSharpen()
{
    sliderMoved(SharpnessRow);
}

void VXW350DetailView::sliderSaturation()
{
    sliderMoved(SaturationRow);
}

void VXW350DetailView::sliderWB()
{
    sliderMoved(WhiteBalanceRow);
}

void VXW350DetailView::checkWB()
{
    wbBtn_->setSelected(!wbBtn_->selected());
    const bool automatic = wbBtn_->selected();
    wbSlider()->setEnabled(!automatic);
    set(WhiteBalanceMode, automatic);
    if (!automatic) sliderWB();
    if (remembersCustomWhiteBalance()) customAutoWb_ = automatic;
}

void VXW350DetailView::horizontalFlipChecked()
{
    hfButton_->setSelected(!hfButton_->selected());
    set(HorizontalFlip, hfButton_->selected() != flipsInverted());
}

void VXW350DetailView::verticalFlipChecked()
{
    vfButton_->setSelected(!vfButton_->selected());
    set(VerticalFlip, vfButton_->selected() != flipsInverted());
}

void VXW350DetailView::zoomSettingViewSlider(VXZoomSettingView* view, std::int32_t value)
{
    (void)view;
    set(ZoomValue, value);
}

void VXW350DetailView::zoomSettingViewMoveUp(VXZoomSettingView* view)
{
    (void)view;
    action(MoveTop);
}

void VXW350DetailView::zoomSettingViewMoveDown(VXZoomSettingView* view)
{
    (void)view;
    action(MoveBottom);
}

void VXW350DetailView::zoomSettingViewMoveLeft(VXZoomSettingView* view)
{
    (void)view;
    action(MoveLeft);
}

void VXW350DetailView::zoomSettingViewMoveRight(VXZoomSettingView* view)
{
    (void)view;
    action(MoveRight);
}

void VXW350DetailView::zoomSettingViewAutoZoom(VXZoomSettingView* view, bool on)
{
    (void)view;
    set(ZoomMode, on);
}

void VXW350DetailView::zoomSettingViewReset(VXZoomSettingView* view)
{
    view->setCurVal(view->minVal());
    zoomSettingViewSlider(view, view->minVal());
}

// ---- reset and firmware ----

void VXW350DetailView::reset()
{
    QPointer<VXW350DetailView> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("Continue")}, [self](qint64 index) {
                               if (self == nullptr || index == 0) return;
                               self->beforeReset();
                               self->customData_ = self->presetRecord(3);
                               self->action(Reset);
                               self->loadData();
                           });
}

void VXW350DetailView::requestUpload(std::function<void()> completion)
{
    firmwareCheck_->requestUpload(std::move(completion));
}

void VXW350DetailView::firmwareUpgrade()
{
    firmwareCheck_->firmwareUpgrade();
}
