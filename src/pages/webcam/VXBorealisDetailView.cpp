#include "pages/webcam/VXBorealisDetailView.h"

#include "devices/webcam/VXWSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/webcam/WebcamModels.h"
#include "pages/webcam/WebcamRename.h"
#include "widgets/slider/VXSlider.h"

namespace {

using devices::DeviceValue;
using devices::valueAs;

} // namespace

void VXBorealisDetailView::loadViews()
{
    const pages::WebcamPageModel& model = pages::webcamPageModel(deviceType());
    QWidget* view = settingView();
    rowkit::Column column;

    column.add({webcamcolumn::sectionTitle(view, VXLocalized("Camera")), 24});
    if (model.privacyRow) {
        protectBtn_ = webcamcolumn::switchButton(view, [this](VXButton*) { protectionFlipChecked(); });
        column.add({.widget = webcamcolumn::rowLabel(view, VXLocalized("AutoPrivacyProtection")),
                    .gap = 16,
                    .trailing = protectBtn_});
    }
    column.add({webcamcolumn::subTitle(view, VXLocalized("FlipMirror")), 16});
    addFlipRows(column, 16);

    if (model.autoFocusRow) {
        isShowAutoFocus_ = true;
        autoFocusRow_ = webcamcolumn::makeSliderRow(view, VXLocalized("AutoFocus"));
        QObject::connect(autoFocusRow_.slider, &VXSlider::userValueChanged, this, [this](int) { sliderAutoFocus(); });
        // The auto-focus switch stands on the slider's label line.
        autoFocusBtn_ = webcamcolumn::switchButton(
            view, [this](VXButton*) { checkAutoFocus(); }, true);
        webcamcolumn::addSliderRow(column, autoFocusRow_, 16, autoFocusBtn_);
        column.add({webcamcolumn::separator(view), 16});
    }

    VXZoomSettingView* zoom = nullptr;
    if (model.sliderOnlyZoom) {
        zoom = VXZoomSettingView::initWithOnlySlider(view);
    } else {
        zoom = new VXZoomSettingView(view);
        zoom->setHiddenResetButton(true);
    }
    addZoomView(column, 16, zoom);
    addVideoBlock(column, 16);
    addResetAndFirmware(column, 24, 24);
    finishColumn(std::move(column));
}

VXFilterPreset VXBorealisDetailView::presetRecord(std::int64_t index) const
{
    return pages::webcamPageModel(deviceType()).w330Filters ? VXWSeriesDevice::getFilterW330Data(index)
                                                            : VXWSeriesDevice::getFilterData(index);
}

bool VXBorealisDetailView::flipsInverted() const
{
    return pages::webcamPageModel(deviceType()).invertedFlips;
}

bool VXBorealisDetailView::panOffAtZoomMinimum() const
{
    return pages::webcamPageModel(deviceType()).panOffAtZoomMinimum;
}

void VXBorealisDetailView::bindSession(Session& session)
{
    VXW350DetailView::bindSession(session);
    session.on(webcam::Protection, [this](const DeviceValue& value) {
        if (protectBtn_ != nullptr) protectBtn_->setSelected(valueAs<bool>(value).value_or(false));
    });
}

// ---- switches and UVC ----

void VXBorealisDetailView::protectionFlipChecked()
{
    protectBtn_->setSelected(!protectBtn_->selected());
    set(webcam::Protection, protectBtn_->selected());
}

void VXBorealisDetailView::setUvcControl(camera::Control control, std::int64_t value)
{
    camera::CameraSession* uvc = cameraSession();
    if (uvc == nullptr || !uvc->hasController()) {
        VX_LOG_INFO("camera has no UVC controller; %s not written", camera::controlName(control));
        return;
    }
    uvc->set(control, value);
}

void VXBorealisDetailView::checkAutoFocus()
{
    if (autoFocusBtn_ == nullptr) return;
    autoFocusBtn_->setSelected(!autoFocusBtn_->selected());
    const bool automatic = autoFocusBtn_->selected();
    setUvcControl(camera::Control::AutoFocus, automatic ? 1 : 0);
    autoFocusRow_.slider->setEnabled(!automatic);
    if (!automatic) sliderAutoFocus();
}

void VXBorealisDetailView::sliderAutoFocus()
{
    VXSlider* slider = autoFocusRow_.slider;
    if (slider == nullptr) return;
    webcamcolumn::showSliderPercent(slider);
    setUvcControl(camera::Control::Focus, slider->value());
}

void VXBorealisDetailView::bindCameraSession(camera::CameraSession& session)
{
    if (!isShowAutoFocus_) return;
    session.on(camera::Control::AutoFocus, [this](const camera::ControlValue& value) {
        const bool on = value.current != 0;
        autoFocusBtn_->setSelected(on);
        autoFocusRow_.slider->setEnabled(!on);
    });
    session.on(camera::Control::Focus, [this](const camera::ControlValue& value) {
        const std::int64_t minimum = value.minimum.value_or(0);
        const std::int64_t maximum = value.maximum.value_or(0);
        VXSlider* slider = autoFocusRow_.slider;
        slider->setMinimum(static_cast<int>(minimum));
        slider->setMaximum(static_cast<int>(maximum));
        slider->setValue(static_cast<int>(value.current));
        slider->setDefaultValue(static_cast<double>(value.defaultValue.value_or(0)));
        const QString percent = webcamcolumn::percentText(value.current, minimum, maximum);
        autoFocusRow_.valueField->setText(percent.toInt() < 0 ? QStringLiteral("0") : percent);
    });
}

void VXBorealisDetailView::loadUVCData()
{
    camera::CameraSession* uvc = cameraSession();
    if (!isShowAutoFocus_ || uvc == nullptr || !uvc->hasController()) return;
    uvc->read(camera::Burst{
        {camera::Step::read(camera::Control::AutoFocus), camera::Step::readWithRange(camera::Control::Focus)}});
}

bool VXBorealisDetailView::remembersCustomWhiteBalance() const
{
    return filterPopUpButton_->itemIndex() == 2;
}

void VXBorealisDetailView::beforeReset()
{
    if (!isShowAutoFocus_) return;
    // Auto focus comes back on with the factory settings.
    autoFocusBtn_->setSelected(false);
    checkAutoFocus();
}

void VXBorealisDetailView::saveName(const QString& name)
{
    if (!webcamrename::accept(name)) return;
    if (Session* line = session()) line->setText(webcam::Name, name);
}
