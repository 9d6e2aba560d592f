#include "pages/webcam/VXW350DetailView.h"

#include "camera/uvc/UVCController.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/PageServices.h"
#include "pages/common/PageFirmwareCheck.h"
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
    rowkit::Column column;
    addVideoBlock(column, 24);
    column.add({webcamcolumn::separator(settingView()), 16});
    column.add({webcamcolumn::sectionTitle(settingView(), VXLocalized("Camera")), 16});
    column.add({webcamcolumn::subTitle(settingView(), VXLocalized("FlipMirror")), 16});
    addFlipRows(column, 16);
    auto* zoom = new VXZoomSettingView(settingView());
    zoom->setMinVal(kZoomMinimum);
    zoom->setMaxVal(kZoomMaximum);
    zoom->setHiddenAutoZoom(true);
    zoom->setHiddenResetButton(true);
    addZoomView(column, 16, zoom);
    addResetAndFirmware(column, 24, 16);
    finishColumn(std::move(column));
}

void VXW350DetailView::addVideoBlock(rowkit::Column& column, int gap)
{
    QWidget* view = settingView();
    column.add({webcamcolumn::sectionTitle(view, VXLocalized("Video")), gap});
    column.add({webcamcolumn::rowLabel(view, VXLocalized("AntiFlicker")), 16});
    plfPopUpButton_ =
        webcamcolumn::popUp(view, VXLocalized("AntiFlicker"), {QStringLiteral("50Hz"), QStringLiteral("60Hz")},
                            [this](VXPopUpButton*) { handlePLFSelected(); });
    column.add({plfPopUpButton_, 16, webcamcolumn::kPopUpHeight});
    column.add({webcamcolumn::rowLabel(view, VXLocalized("Filters")), 24});
    filterPopUpButton_ = webcamcolumn::popUp(
        view, VXLocalized("Filters"), {VXLocalized("BlackWhite"), VXLocalized("Cartoons"), VXLocalized("Custom")},
        [this](VXPopUpButton*) { handleFilterSelected(); });
    column.add({filterPopUpButton_, 16, webcamcolumn::kPopUpHeight});

    // The white-balance switch ("Auto") stands on its slider's label line.
    wbBtn_ = webcamcolumn::switchButton(
        view, [this](VXButton*) { checkWB(); }, true);
    const char* rowKeys[RowCount] = {"Brightness", "Contrast", "Sharpness", "Saturation", "WhiteBalance"};
    for (int row = 0; row < RowCount; ++row) {
        webcamcolumn::SliderRow& built = rows_[static_cast<std::size_t>(row)];
        built = webcamcolumn::makeSliderRow(view, VXLocalized(rowKeys[row]));
        webcamcolumn::addSliderRow(column, built, 16, row == WhiteBalanceRow ? wbBtn_ : nullptr);
        const auto which = static_cast<Row>(row);
        QObject::connect(built.slider, &VXSlider::userValueChanged, this, [this, which](int) { sliderMoved(which); });
        // Every slider row starts the custom filter from the model's custom preset.
        customData_ = presetRecord(3);
    }
}

void VXW350DetailView::addFlipRows(rowkit::Column& column, int gap)
{
    QWidget* view = settingView();
    hfButton_ = webcamcolumn::switchButton(view, [this](VXButton*) { horizontalFlipChecked(); });
    column.add(
        {.widget = webcamcolumn::rowLabel(view, VXLocalized("FlipHorizontal")), .gap = gap, .trailing = hfButton_});
    verticalFlipField_ = webcamcolumn::rowLabel(view, VXLocalized("FlipVertical"));
    vfButton_ = webcamcolumn::switchButton(view, [this](VXButton*) { verticalFlipChecked(); });
    column.add({.widget = verticalFlipField_, .gap = 16, .trailing = vfButton_});
    column.add({webcamcolumn::separator(view), 16});
}

void VXW350DetailView::addZoomView(rowkit::Column& column, int gap, VXZoomSettingView* zoom)
{
    zoomView_ = zoom;
    zoomView_->setMinValueStr(QStringLiteral("96°"));
    zoomView_->setMidValueStr(QStringLiteral("75°"));
    zoomView_->setMaxValueStr(QStringLiteral("60°"));
    zoomView_->setDelegate(this);
    // The zoom widget keeps its own margins: it spans the whole column.
    column.add({zoomView_, gap, zoomView_->sizeHint().height(), webcamcolumn::kMargin});
    column.add({webcamcolumn::separator(settingView()), 16});
}

void VXW350DetailView::addResetAndFirmware(rowkit::Column& column, int gap, int separatorGap)
{
    QWidget* view = settingView();
    resetButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Reset"), [this](VXCommitButton*) { reset(); }, view);
    resetButton_->setFont(rowkit::font(rowkit::Role::RowLabel));
    column.add({resetButton_, gap, webcamcolumn::kResetHeight});
    column.add({webcamcolumn::separator(view), separatorGap});

    checkButton_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); }, view);
    rowkit::fitToTitle(checkButton_, {checkButton_->text()}, webcamcolumn::kUpdateHeight,
                       (kSettingWidth - 2 * webcamcolumn::kMargin) / 2);
    // The title's top is 16 below the separator's.
    column.add({.widget = webcamcolumn::sectionTitle(view, VXLocalized("Firmware_update")),
                .gap = 15,
                .trailing = checkButton_});
    sVersionValueField_ =
        webcamcolumn::rowLabel(view, QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")));
    column.add({sVersionValueField_, 16});
}

void VXW350DetailView::finishColumn(rowkit::Column column)
{
    column_ = std::move(column);
    QWidget* view = settingView();
    const int bottom = column_.layout(webcamcolumn::kMargin, 0, kSettingWidth - 2 * webcamcolumn::kMargin) +
                       webcamcolumn::kBottomSpace;
    view->setMinimumHeight(bottom);
    view->resize(kSettingWidth, std::max(view->height(), bottom));

    auto* container = new QWidget(representView());
    container->setAutoFillBackground(true);
    container->setPalette(representView()->palette());
    new webcamcolumn::EdgePin(container, {});
    setCameraView(container);

    firmwareCheck_ = pages::attachFirmwareCheck(
        *this, checkButton_, std::make_unique<WebcamCheckPolicy>(pages::webcamPageModel(deviceType()).developmentMode));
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
    services().devices.platform.clock->schedule(previewDelayMs(), [self] {
        if (self != nullptr) self->setupVideoInputOutput();
    });
    readZoomFromCamera();
}

void VXW350DetailView::readZoomFromCamera()
{
    std::shared_ptr<UVCController> controller = UVCController::uvcControllerWithLocationId(device()->locationID());
    cameraSession_ = std::make_unique<camera::CameraSession>(std::move(controller), uvcQueue_,
                                                             services().devices.platform.clock.get());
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
    session.onAcknowledgement(Resolution, [this](const devices::Acknowledgement& answer) {
        if (answer.status != devices::Acknowledgement::kAccepted) return;
        VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("PlugBackReactivate"), {VXLocalized("Iknow")}, {})
            ->closesWith(this);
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
                           {VXLocalized("Cancel"), VXLocalized("Continue")},
                           [self](qint64 index) {
                               if (self == nullptr || index == 0) return;
                               self->beforeReset();
                               self->customData_ = self->presetRecord(3);
                               self->action(Reset);
                               self->loadData();
                           })
        ->closesWith(this);
}

void VXW350DetailView::requestUpload(std::function<void()> completion)
{
    firmwareCheck_->requestUpload(std::move(completion));
}

void VXW350DetailView::firmwareUpgrade()
{
    firmwareCheck_->firmwareUpgrade();
}
