#include "pages/webcam/VXBorealisDetailView.h"

#include "camera/uvc/UVCController.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/webcam/WebcamModels.h"
#include "pages/webcam/WebcamRename.h"
#include "widgets/slider/VXSlider.h"

#include <cmath>

namespace {

using devices::DeviceValue;
using devices::valueAs;

// The integer a UVC value text starts with (0 for none).
std::int64_t leadingInteger(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    int end = 0;
    while (end < trimmed.size() && (trimmed[end].isDigit() || (end == 0 && trimmed[end] == QLatin1Char('-')))) ++end;
    const std::int64_t value = trimmed.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

// A UVC value text read as a switch: "true" or "yes" (any case), or a number other than 0.
bool textIsOn(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    const QChar first = trimmed[0].toLower();
    return first == QLatin1Char('t') || first == QLatin1Char('y') || leadingInteger(trimmed) != 0;
}

QString valueText(UVCValue* value)
{
    return value != nullptr ? QString::fromStdString(value->stringValue()) : QString();
}

} // namespace

void VXBorealisDetailView::loadViews()
{
    using Across = ColumnLayout::Across;
    using Down = ColumnLayout::Down;
    const pages::WebcamPageModel& model = pages::webcamPageModel(deviceType());
    QWidget* column = settingView();
    ColumnLayout layout;

    QLabel* cameraTitle = webcamcolumn::sectionTitle(column, VXLocalized("Camera"));
    layout.add({.widget = cameraTitle, .across = Across::Margins, .gap = 24});
    QWidget* last = cameraTitle;
    if (model.privacyRow) {
        QLabel* privacyLabel = webcamcolumn::rowLabel(column, VXLocalized("AutoPrivacyProtection"));
        layout.add({.widget = privacyLabel, .anchor = cameraTitle});
        protectBtn_ = webcamcolumn::switchButton(column, [this](VXButton*) { protectionFlipChecked(); });
        layout.add({.widget = protectBtn_,
                    .across = Across::Right,
                    .down = Down::CentredOn,
                    .anchor = privacyLabel,
                    .size = {webcamcolumn::kSwitchWidth, webcamcolumn::kSwitchHeight}});
        last = privacyLabel;
    }
    QLabel* flipTitle = webcamcolumn::subTitle(column, VXLocalized("FlipMirror"));
    layout.add({.widget = flipTitle, .anchor = last});
    last = addFlipRows(layout, flipTitle);

    if (model.autoFocusRow) {
        isShowAutoFocus_ = true;
        autoFocusRow_ = webcamcolumn::makeSliderRow(column, VXLocalized("AutoFocus"));
        layout.addSliderRow(autoFocusRow_, last);
        QObject::connect(autoFocusRow_.slider, &VXSlider::userValueChanged, this, [this](int) { sliderAutoFocus(); });
        autoFocusBtn_ = webcamcolumn::switchButton(
            column, [this](VXButton*) { checkAutoFocus(); }, true);
        layout.add({.widget = autoFocusBtn_,
                    .across = Across::Right,
                    .down = Down::BottomAbove,
                    .anchor = autoFocusRow_.slider,
                    .size = {webcamcolumn::kSwitchWidth, webcamcolumn::kSwitchHeight}});
        QWidget* line = webcamcolumn::separator(column);
        layout.add({.widget = line, .across = Across::Margins, .anchor = autoFocusRow_.slider, .size = {0, 1}});
        last = line;
    }

    VXZoomSettingView* zoom = nullptr;
    if (model.sliderOnlyZoom) {
        zoom = VXZoomSettingView::initWithOnlySlider(column);
    } else {
        zoom = new VXZoomSettingView(column);
        zoom->setHiddenResetButton(true);
    }
    last = addZoomView(layout, last, zoom);
    last = addVideoBlock(layout, last, 16);
    addResetAndFirmware(layout, last, 24);
    finishColumn(layout);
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

void VXBorealisDetailView::setUvcControl(const char* name, const QString& value)
{
    UVCController* uvc = uvcControl();
    UVCControl* control = uvc != nullptr ? uvc->controlWithName(name) : nullptr;
    if (control == nullptr) {
        VX_LOG_INFO("camera has no UVC control %s; nothing written", name);
        return;
    }
    if (control->setCurrentValueFromCString(value.toUtf8().constData(), 1)) control->writeFromCurrentValue();
}

void VXBorealisDetailView::checkAutoFocus()
{
    if (autoFocusBtn_ == nullptr) return;
    autoFocusBtn_->setSelected(!autoFocusBtn_->selected());
    const bool automatic = autoFocusBtn_->selected();
    setUvcControl("auto-focus", automatic ? QStringLiteral("1") : QStringLiteral("0"));
    autoFocusRow_.slider->setEnabled(!automatic);
    if (!automatic) sliderAutoFocus();
}

void VXBorealisDetailView::sliderAutoFocus()
{
    VXSlider* slider = autoFocusRow_.slider;
    if (slider == nullptr) return;
    webcamcolumn::showSliderPercent(slider);
    setUvcControl("focus-abs", QString::number(slider->value()));
}

void VXBorealisDetailView::loadUVCData()
{
    UVCController* uvc = uvcControl();
    if (!isShowAutoFocus_ || uvc == nullptr) return;
    if (UVCControl* autoFocus = uvc->controlWithName("auto-focus")) {
        const bool on = textIsOn(valueText(autoFocus->currentValue()));
        autoFocusBtn_->setSelected(on);
        autoFocusRow_.slider->setEnabled(!on);
    }
    if (UVCControl* focus = uvc->controlWithName("focus-abs")) {
        const std::int64_t current = leadingInteger(valueText(focus->currentValue()));
        const std::int64_t minimum = leadingInteger(valueText(focus->minimum()));
        const std::int64_t maximum = leadingInteger(valueText(focus->maximum()));
        VXSlider* slider = autoFocusRow_.slider;
        slider->setMinimum(static_cast<int>(minimum));
        slider->setMaximum(static_cast<int>(maximum));
        slider->setValue(static_cast<int>(current));
        slider->setDefaultValue(static_cast<double>(leadingInteger(valueText(focus->defaultValue()))));
        const QString percent = webcamcolumn::percentText(current, minimum, maximum);
        autoFocusRow_.valueField->setText(percent.toInt() < 0 ? QStringLiteral("0") : percent);
    }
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
