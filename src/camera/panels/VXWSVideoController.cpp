/*
 * Runs a column of five image sliders below a filter pop-up and an anti-flicker pop-up, with a
 * Reset button at the end. A slider change refreshes the row's percent label and then sends the
 * value through the delegate message that the row table names. Choosing a filter loads a preset
 * into the first four sliders and sends each value the same way, before the filter choice itself
 * is reported. White balance stands apart: no preset touches it, and its auto button locks its
 * slider. The rows exist only once the view is loaded, so the setters check for that first.
 */
#include "camera/panels/VXWSVideoController.h"

#include "camera/panels/VXPanelSliderRow.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/DarkPanel.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>

namespace {

// The rows' title keys and the delegate message each slider sends.
struct RowLayout {
    const char* titleKey;
    void (VXWSVideoControllerDelegate::*message)(std::int32_t);
};
// Indexed by Row value, so the order here must follow the Row enumerators; a swapped pair would
// put one row's title and message on another row's slider.
constexpr std::array<RowLayout, 5> kRows = {{
    {"Brightness", &VXWSVideoControllerDelegate::sliderBrightness},
    {"Contrast", &VXWSVideoControllerDelegate::sliderContrast},
    {"Sharpness", &VXWSVideoControllerDelegate::sliderSharpen},
    {"Saturation", &VXWSVideoControllerDelegate::sliderSaturation},
    {"WhiteBalance", &VXWSVideoControllerDelegate::sliderWB},
}};

constexpr int kPopUpHeight = 20;

} // namespace

// A filter's position is its pop-up entry number, while the second field is the preset record to
// load, and the two differ. Entry 1, Custom, loads record 3; entry 2, BlackWhite, loads record 1.
// The last field says whether the sliders stay adjustable.
const std::array<VXWSVideoController::Filter, 4>& VXWSVideoController::filters()
{
    // Paired by meaning: Custom starts from the editable copy of the defaults and is the one
    // filter the user may adjust; the two looks load their own records.
    static const std::array<Filter, 4> table = {{
        {"Default", 0, false},
        {"Custom", 3, true},
        {"BlackWhite", 1, false},
        {"Cartoons", 2, false},
    }};
    return table;
}

VXWSVideoController::VXWSVideoController(QWidget* parent) : VXPanelController(parent) {}

// Destroying the rows needs the full VXPanelSliderRow type, which is included here.
VXWSVideoController::~VXWSVideoController() = default;

void VXWSVideoController::loadView()
{
    topAnchor_ = new QWidget(this);
    topAnchor_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!filterHidden_) {
        filterTitle_ = rowkit::dark::mainLabel(this, VXLocalized("Filters"));
        filterPopUpButton_ = rowkit::dark::popUpButton(this, [this](std::int64_t entry) {
            // Runs before the delegate hears of the choice, so the four preset values reach it
            // first and selectedFilter comes last.
            setFilterValue(entry);
            if (VXWSVideoControllerDelegate* delegate = delegate_.get()) {
                delegate->selectedFilter(entry);
            }
        });
        // The empty item takes the pop-up's title slot, which entry numbers do not count, so entry
        // 0 is the first filter in the table.
        filterPopUpButton_->addItemWithTitle(QString());
        for (const Filter& filter : filters()) {
            filterPopUpButton_->addItemWithTitle(VXLocalized(filter.titleKey));
        }
    }
    plfTitle_ = rowkit::dark::mainLabel(this, VXLocalized("AntiFlicker"));
    plfPopUpButton_ = rowkit::dark::popUpButton(this, [this](std::int64_t entry) {
        if (VXWSVideoControllerDelegate* delegate = delegate_.get()) {
            delegate->selectedPowerLineFrequency(entry);
        }
    });
    plfPopUpButton_->addItemsWithTitles({QString(), QStringLiteral("50Hz"), QStringLiteral("60Hz")});

    for (int index = 0; index < RowCount; ++index) {
        const Row row = static_cast<Row>(index);
        // Stays empty for every row but white balance, the one row with an auto mode.
        std::function<void()> autoClicked;
        if (row == WhiteBalance) {
            autoClicked = [this] {
                VXCommitButton* button = rows_[WhiteBalance]->autoButton();
                // The click handler flips the selected state itself, then derives the slider's
                // state and the message from the new value so that all three agree.
                button->setSelected(!button->selected());
                const bool on = button->selected();
                rows_[WhiteBalance]->slider()->setEnabled(!on);
                if (VXWSVideoControllerDelegate* delegate = delegate_.get()) {
                    delegate->checkWB(on);
                }
            };
        }
        // The row number is captured by value because the loop variable is gone by the time a
        // slider moves. The callback ignores the value it is given, as sliderChanged reads the
        // slider itself.
        rows_[index] = std::make_unique<VXPanelSliderRow>(
            this, VXLocalized(kRows[index].titleKey), [this, row](int) { sliderChanged(row); }, std::move(autoClicked));
    }
    resetButton_ = rowkit::dark::wideButton(this, VXLocalized("Reset"), [this](VXCommitButton*) {
        if (VXWSVideoControllerDelegate* delegate = delegate_.get()) {
            delegate->videoReset();
        }
    });
}

void VXWSVideoController::layoutView()
{
    using namespace rowkit;
    const int width = this->width();
    // The clamp keeps the width from going negative while the panel is narrower than its two
    // margins.
    topAnchor_->setGeometry(kMargin, 0, std::max(0, width - 2 * kMargin), 1);
    int top = 0;
    if (filterTitle_ != nullptr) {
        placeLabel(filterTitle_, 36);
        placeToRight(filterPopUpButton_, filterTitle_->x(), kPopUpHeight, filterTitle_, width);
        top = bottomOf(filterTitle_) + 32;
    } else {
        // Without a filter row, the anti-flicker row moves up and hangs from the top strip.
        top = bottomOf(topAnchor_) + 32;
    }
    placeLabel(plfTitle_, top);
    placeToRight(plfPopUpButton_, plfTitle_->x(), kPopUpHeight, plfTitle_, width);
    top = bottomOf(plfTitle_) + 32;
    for (int index = 0; index < RowCount; ++index) {
        rows_[index]->layout(top, width, index == WhiteBalance);
        top = rows_[index]->bottom() + 32;
    }
    placeAcross(resetButton_, top, 36, width);
}

// Shared by user drags and presets. It must run only after the rows are built, since it uses the
// row unchecked. For Contrast, the table lookup ends in a sliderContrast call with the slider's
// current value.
void VXWSVideoController::sliderChanged(Row row)
{
    rows_[row]->showSliderPercent();
    if (VXWSVideoControllerDelegate* delegate = delegate_.get()) {
        (delegate->*kRows[row].message)(static_cast<std::int32_t>(rows_[row]->slider()->value()));
    }
}

// Moves only the pop-up's selection; sliders and delegate are left alone. The pop-up is null
// before the view is built and also when the filter row is hidden.
void VXWSVideoController::setFilter(std::int64_t entry)
{
    if (filterPopUpButton_ != nullptr) {
        filterPopUpButton_->setItemIndex(entry);
    }
}

// Unlike the plain value setters, this sends messages to the delegate, whoever calls it. Entry 1
// loads record 3 and leaves the four sliders enabled; entry 3 loads record 2 and disables them.
// With the filter row hidden, the sliders still take the preset.
void VXWSVideoController::setFilterValue(std::int64_t entry)
{
    if (!isViewLoaded()) {
        return;
    }
    // Valid entries are 0 to 3, so -1 and 4 are both turned away here, before the cast to an
    // unsigned index below.
    if (entry < 0 || entry >= static_cast<std::int64_t>(filters().size())) {
        // Cameras report whatever filter number they hold; an unknown one must not move four
        // image settings to some preset.
        VX_LOG_INFO("video filter %lld is not one of the panel's filters; ignored", static_cast<long long>(entry));
        return;
    }
    setFilter(entry);
    const Filter& filter = filters()[static_cast<std::size_t>(entry)];
    const VXFilterPreset preset = VXWSeriesDevice::getFilterData(filter.presetRecord);
    const std::array<std::pair<Row, std::int32_t>, 4> values = {{
        {Brightness, preset.brightness},
        {Contrast, preset.contrast},
        {Sharpness, preset.sharpness},
        {Saturation, preset.saturation},
    }};
    for (const auto& [row, value] : values) {
        VXSlider* slider = rows_[row]->slider();
        slider->setValue(value); // kept inside the slider's range
        slider->setEnabled(filter.adjustable);
        // Reads the value back from the slider, so the delegate gets the number after any
        // clamping, not the raw preset.
        sliderChanged(row);
    }
}

void VXWSVideoController::setPlf(std::int64_t entry)
{
    if (plfPopUpButton_ != nullptr) {
        plfPopUpButton_->setItemIndex(entry);
    }
}

// Leaves the button and slider in the same state as a user's click would, but without telling the
// delegate.
void VXWSVideoController::setAutoWB(bool on)
{
    if (!isViewLoaded()) {
        return;
    }
    rows_[WhiteBalance]->autoButton()->setSelected(on);
    rows_[WhiteBalance]->slider()->setEnabled(!on);
}

// Affects only the button; whether the slider can be moved still follows the auto state.
void VXWSVideoController::setAutoWBEnable(bool enabled)
{
    if (isViewLoaded()) {
        rows_[WhiteBalance]->autoButton()->setEnabled(enabled);
    }
}

// Common path of the five value setters below. A value that arrives before the view is built is
// dropped, so it has to be set again afterwards.
void VXWSVideoController::setRowValue(Row row, std::int32_t value, std::int32_t minVal, std::int32_t maxVal)
{
    if (isViewLoaded()) {
        rows_[row]->setValue(value, minVal, maxVal);
    }
}

void VXWSVideoController::setBrightnessValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal)
{
    setRowValue(Brightness, value, minVal, maxVal);
}

void VXWSVideoController::setContrastValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal)
{
    setRowValue(Contrast, value, minVal, maxVal);
}

void VXWSVideoController::setSharpenValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal)
{
    setRowValue(Sharpness, value, minVal, maxVal);
}

void VXWSVideoController::setSaturationValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal)
{
    setRowValue(Saturation, value, minVal, maxVal);
}

void VXWSVideoController::setWBValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal)
{
    setRowValue(WhiteBalance, value, minVal, maxVal);
}

// Gives null for an index outside the rows, and for a valid one while the rows are not built yet.
VXPanelSliderRow* VXWSVideoController::row(int index) const
{
    return index >= 0 && index < RowCount ? rows_[index].get() : nullptr;
}

VXSlider* VXWSVideoController::brightnessSlider() const
{
    return sliderOf(Brightness);
}
VXSlider* VXWSVideoController::contrastSlider() const
{
    return sliderOf(Contrast);
}
VXSlider* VXWSVideoController::sharpenSlider() const
{
    return sliderOf(Sharpness);
}
VXSlider* VXWSVideoController::saturationSlider() const
{
    return sliderOf(Saturation);
}
VXSlider* VXWSVideoController::wbSlider() const
{
    return sliderOf(WhiteBalance);
}
QLabel* VXWSVideoController::brightnessValueTextField() const
{
    return percentOf(Brightness);
}
QLabel* VXWSVideoController::contrastValueTextField() const
{
    return percentOf(Contrast);
}
QLabel* VXWSVideoController::sharpenValueTextField() const
{
    return percentOf(Sharpness);
}
QLabel* VXWSVideoController::saturationValueTextField() const
{
    return percentOf(Saturation);
}
QLabel* VXWSVideoController::wbValueTextField() const
{
    return percentOf(WhiteBalance);
}
VXCommitButton* VXWSVideoController::wbBtn() const
{
    return rows_[WhiteBalance] ? rows_[WhiteBalance]->autoButton() : nullptr;
}

// The null check lets the slider getters be called before the view is built; they then return
// null.
VXSlider* VXWSVideoController::sliderOf(Row row) const
{
    return rows_[row] ? rows_[row]->slider() : nullptr;
}

QLabel* VXWSVideoController::percentOf(Row row) const
{
    return rows_[row] ? rows_[row]->percentLabel() : nullptr;
}
