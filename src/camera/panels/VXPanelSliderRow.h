#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QWidget;
class VXCommitButton;
class VXSlider;

// One value row of the dark setting panels: a title, an optional "Auto" button at the right of
// the title, and below them a value slider with its percentage label at the right end.
//
// Threads: main thread only.
class VXPanelSliderRow {
public:
    // `moved` hears the slider's integer value after each user move (it calls showSliderPercent()
    // when the percentage follows the knob); `autoClicked` (when given, the row has an "Auto" button) hears each click
    // on the button.
    VXPanelSliderRow(QWidget* parent, const QString& title, std::function<void(int value)> moved,
                     std::function<void()> autoClicked = {});

    QLabel* title() const { return title_; }
    VXCommitButton* autoButton() const { return autoButton_; }
    QLabel* percentLabel() const { return percent_; }
    VXSlider* slider() const { return slider_; }

    // Lays the row out with its title's top at `top` in a panel `panelWidth` wide. The percentage
    // label goes 16 below the title, or 16 below the "Auto" button when `percentBelowAuto`.
    void layout(int top, int panelWidth, bool percentBelowAuto);
    // The lowest part of the row: its percentage label.
    int bottom() const;

    // Shows a value from the device: range, then value, then the percentage of the given numbers.
    // The user's slot hears nothing.
    void setValue(std::int32_t value, std::int32_t minimum, std::int32_t maximum);
    // Writes the percentage of the slider's own value and range.
    void showSliderPercent();

private:
    QLabel* title_ = nullptr;
    VXCommitButton* autoButton_ = nullptr;
    QLabel* percent_ = nullptr;
    VXSlider* slider_ = nullptr;
    int percentWidth_ = 0;
};
