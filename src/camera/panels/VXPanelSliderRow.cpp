/*
 * Builds one title, slider and percentage row and keeps plain pointers to its controls, which are
 * created on the given parent. A device value enters through setValue(), which writes slider and
 * text together; a user's move only reaches `moved`, so the text stays as it was until
 * showSliderPercent() or setValue() runs.
 */
#include "camera/panels/VXPanelSliderRow.h"

#include "widgets/button/VXCommitButton.h"
#include "widgets/rowkit/DarkPanel.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>

VXPanelSliderRow::VXPanelSliderRow(QWidget* parent, const QString& title, std::function<void(int value)> moved,
                                   std::function<void()> autoClicked)
{
    title_ = rowkit::dark::mainLabel(parent, title);
    // Without `autoClicked` the button pointer stays null, which layout() and users of
    // autoButton() have to allow for.
    if (autoClicked) {
        autoButton_ = rowkit::dark::autoButton(
            parent, [autoClicked = std::move(autoClicked)](VXCommitButton*) { autoClicked(); });
    }
    percent_ = rowkit::dark::percentLabel(parent);
    // The label keeps the width of its first text, so the slider does not jump as the value moves.
    percentWidth_ = percent_->sizeHint().width();
    slider_ = rowkit::dark::valueSlider(parent, std::move(moved));
}

void VXPanelSliderRow::layout(int top, int panelWidth, bool percentBelowAuto)
{
    // The title goes first: the button is centred on it and the percentage hangs from one of the
    // two.
    rowkit::placeLabel(title_, top);
    if (autoButton_ != nullptr) {
        rowkit::placeAtRight(autoButton_, QSize(rowkit::dark::autoButtonWidth(autoButton_->text()), 24), title_,
                             panelWidth);
    }
    const QWidget* above = percentBelowAuto && autoButton_ != nullptr ? static_cast<QWidget*>(autoButton_) : title_;
    const int percentHeight = percent_->sizeHint().height();
    percent_->setGeometry(panelWidth - rowkit::kMargin - percentWidth_, rowkit::bottomOf(above) + 16, percentWidth_,
                          percentHeight);
    // The slider takes what is left of the percentage, less a gap of 14, and shares its middle: a
    // label at y 80 that is 17 high puts the slider at 80 + 8 - 7 = 81.
    const int sliderRight = percent_->x() - 14;
    const int sliderHeight = 15;
    slider_->setGeometry(rowkit::kMargin, percent_->y() + percentHeight / 2 - sliderHeight / 2,
                         std::max(0, sliderRight - rowkit::kMargin), sliderHeight);
}

int VXPanelSliderRow::bottom() const
{
    return rowkit::bottomOf(percent_);
}

void VXPanelSliderRow::setValue(std::int32_t value, std::int32_t minimum, std::int32_t maximum)
{
    slider_->setMinimum(minimum);
    slider_->setMaximum(maximum);
    slider_->setValue(value);
    percent_->setText(rowkit::dark::percentText(value, minimum, maximum));
}

void VXPanelSliderRow::showSliderPercent()
{
    percent_->setText(rowkit::dark::percentText(slider_->value(), slider_->minimum(), slider_->maximum()));
}
