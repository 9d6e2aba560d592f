#pragma once

#include "widgets/slider/VXSliderCell.h"

#include <QPointer>
#include <QSlider>

#include <algorithm>

// The value slider of the camera and speakerphone pages, painted by its VXSliderCell. It may hold
// a linked value field whose text colour follows the enabled state.
//
// A value set from code (setValue) reports nothing to the page: userValueChanged() is emitted only
// for changes the user makes (the mouse, the keyboard, the wheel, a screen reader), so a value
// applied from a device reply is never sent back, and every value the user chooses is.
//
// The keyboard reaches it with Tab; the arrows step it, Page Up and Page Down move it by a page, Home
// and End to its ends, and the ring shows while it has the keyboard's focus. The mouse wheel moves it
// only then: otherwise the wheel scrolls the column the slider stands in, as it does over any text.
//
// The shown value: the value the page shows beside the slider (its value field), which may be
// another scale than the slider's own (a percentage of the camera's range). A screen reader hears
// and sets that value.
class VXSlider : public QSlider {
    Q_OBJECT
public:
    VXSlider(QSizeF knobSize, QSizeF minimumValueSize, const QColor& minimumValueColor, QSizeF maximumValueSize,
             const QColor& maximumValueColor, QWidget* parent = nullptr);
    VXSlider(QSizeF knobSize, QSizeF minimumValueSize, QSizeF maximumValueSize, QWidget* parent = nullptr);

    VXSliderCell& cell() { return cell_; }
    const VXSliderCell& cell() const { return cell_; }
    void setEnableColor(const QColor& a, const QColor& minColor, const QColor& knodFillColor,
                        const QColor& kodStrokeColor);
    void setDisableColor(const QColor& a, const QColor& disableMinColor, const QColor& disableKnodFillColor,
                         const QColor& disableKnodStrokeColor);

    double defaultValue() const { return defaultValue_; }
    void setDefaultValue(double value) { defaultValue_ = value; }
    QWidget* valueTextField() const { return valueTextField_; }
    void setValueTextField(QWidget* field);

    // The value as the page shows it: the number in the value field while it shows one, else the
    // slider's value on the shown range.
    double shownValue() const;
    // The value field's text, else the shown value's number.
    QString shownText() const;
    // The shown scale's ends: the range set by setShownRange(), else 0 to 100 when the value field
    // shows a percentage, else the slider's own range.
    double shownMinimum() const;
    double shownMaximum() const;
    double shownStep() const;
    // The shown value is linear in the slider's: `minimum` at its minimum, `maximum` at its maximum.
    void setShownRange(double minimum, double maximum);
    // Moves the slider, as the user would, to the value that shows as `shown`.
    void moveToShownValue(double shown);

    // (value − minimum) / (maximum − minimum), capped at 1 from above only; 0 for an empty range.
    double progress() const;

    // The value a click or drag at `x` chooses.
    int valueForPosition(qreal x) const;

    // Tick marks: `n` stops spread evenly from the minimum to the maximum (one mark sits in the
    // middle). With allowsTickMarkValuesOnly on, the user can only choose the marks' values.
    int numberOfTickMarks() const { return numberOfTickMarks_; }
    void setNumberOfTickMarks(int count) { numberOfTickMarks_ = std::max(0, count); }
    bool allowsTickMarkValuesOnly() const { return allowsTickMarkValuesOnly_; }
    void setAllowsTickMarkValuesOnly(bool only) { allowsTickMarkValuesOnly_ = only; }
    // The value of the mark nearest to `value`; `value` itself when there are no marks.
    int closestTickMarkValueToValue(double value) const;

signals:
    void userValueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void init();
    void applyFieldColour();
    void userMove(int value);
    int snapped(int value) const;
    bool showsPercentage() const;

    VXSliderCell cell_;
    double defaultValue_ = 0;
    QPointer<QWidget> valueTextField_;
    int numberOfTickMarks_ = 0;
    bool allowsTickMarkValuesOnly_ = false;
    bool hasShownRange_ = false;
    bool announcing_ = false;
    double shownMinimum_ = 0;
    double shownMaximum_ = 0;
};
