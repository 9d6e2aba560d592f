/*
 * Turns mouse, keyboard, wheel and screen reader input into slider values, and converts between
 * the slider's own range and the scale shown beside it. Mouse positions and shown values are first
 * mapped to a value, snapped to a tick mark if required, and then applied through userMove(). Keys
 * and the wheel let QSlider move first and correct the result afterwards. All these paths compare
 * the value before and after, and emit userValueChanged() only if it differs. Painting reads the
 * current value and leaves the drawing to cell_.
 */
#include "widgets/slider/VXSlider.h"

#include "widgets/base/VXAccessible.h"
#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/slider/VXSliderAccessible.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <optional>

VXSlider::VXSlider(QSizeF knobSize, QSizeF minimumValueSize, const QColor& minimumValueColor, QSizeF maximumValueSize,
                   const QColor& maximumValueColor, QWidget* parent)
    : QSlider(Qt::Horizontal, parent),
      cell_(knobSize, minimumValueSize, minimumValueColor, maximumValueSize, maximumValueColor)
{
    init();
}

VXSlider::VXSlider(QSizeF knobSize, QSizeF minimumValueSize, QSizeF maximumValueSize, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), cell_(knobSize, minimumValueSize, maximumValueSize)
{
    init();
}

// Both constructors end here, after cell_ is built, because the minimum height is taken from its
// sizes.
void VXSlider::init()
{
    setFocusPolicy(Qt::StrongFocus);
    VXKeyboardFocus::install();
    VXSliderAccessible::install();
    // A device reply or a user's move: a screen reader hears the shown value once the page has
    // written it beside the slider (the field follows in the same turn of the event loop).
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        // While one announcement is pending, further changes add none, so a burst of changes in
        // one turn is read out once, with the value shown when the timer fires. Passing this as
        // the timer's context drops the call if the slider is destroyed first.
        if (announcing_ || !QAccessible::isActive()) return;
        announcing_ = true;
        QTimer::singleShot(0, this, [this] {
            announcing_ = false;
            VXAccessible::valueChanged(this, shownValue());
        });
    });
    setMinimumHeight(static_cast<int>(std::ceil(std::max(cell_.knobSize.height(), cell_.maxSize.height()))));
}

void VXSlider::setEnableColor(const QColor& a, const QColor& minColor, const QColor& knodFillColor,
                              const QColor& kodStrokeColor)
{
    cell_.setEnableColor(a, minColor, knodFillColor, kodStrokeColor);
}

void VXSlider::setDisableColor(const QColor& a, const QColor& disableMinColor, const QColor& disableKnodFillColor,
                               const QColor& disableKnodStrokeColor)
{
    cell_.setDisableColor(a, disableMinColor, disableKnodFillColor, disableKnodStrokeColor);
}

void VXSlider::setValueTextField(QWidget* field)
{
    valueTextField_ = field;
    if (field != nullptr) {
        // A value, not a title: the kit never names a control after it.
        field->setProperty("kestrovaValueBox", true);
    }
    // Applied at once, since otherwise the new field would keep its old colour until the slider is
    // next enabled or disabled.
    applyFieldColour();
}

void VXSlider::applyFieldColour()
{
    // The QPointer is null both when no field was set and when the field has been destroyed.
    if (!valueTextField_) {
        return;
    }
    QPalette palette = valueTextField_->palette();
    const QColor colour = isEnabled() ? VXColor::colorWithHex(0x000000, 0.65f) : VXColor::colorWithHex(0xD8D8D8);
    // A QLabel draws its text with WindowText and a QLineEdit with Text, so both roles are set.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    valueTextField_->setPalette(palette);
}

void VXSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        applyFieldColour();
        update();
    }
    QSlider::changeEvent(event);
}

double VXSlider::progress() const
{
    const auto value = static_cast<std::int32_t>(this->value());
    const auto minimum = static_cast<std::int32_t>(this->minimum());
    const auto maximum = static_cast<std::int32_t>(this->maximum());
    if (maximum == minimum) {
        return 0;
    }
    // For a range of 50 to 150, the value 75 gives 25 / 100 = 0.25.
    const double p = static_cast<double>(value - minimum) / static_cast<double>(maximum - minimum);
    return p > 1 ? 1 : p;
}

namespace {

// Reads labels and line edits only; another kind of widget, or a null field, gives an empty
// string, which callers treat as no shown value.
QString fieldText(const QWidget* field)
{
    if (const auto* label = qobject_cast<const QLabel*>(field)) return label->text().trimmed();
    if (const auto* edit = qobject_cast<const QLineEdit*>(field)) return edit->text().trimmed();
    return {};
}

std::optional<double> leadingNumber(const QString& text)
{
    // The number must open the text, and a comma counts as a decimal point: "12,5 %" gives 12.5,
    // while "Auto" gives nothing and the caller falls back to the slider's value.
    static const QRegularExpression number(QStringLiteral("^([-+]?\\d+(?:[.,]\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

bool VXSlider::showsPercentage() const
{
    return fieldText(valueTextField_).endsWith(QLatin1Char('%'));
}

double VXSlider::shownMinimum() const
{
    // A range set by setShownRange() wins over the percentage guess, whatever the field's text
    // says.
    if (hasShownRange_) return shownMinimum_;
    return showsPercentage() ? 0 : minimum();
}

double VXSlider::shownMaximum() const
{
    if (hasShownRange_) return shownMaximum_;
    return showsPercentage() ? 100 : maximum();
}

double VXSlider::shownStep() const
{
    if (maximum() == minimum()) return 0;
    // One single step on the shown scale: with an own range of 0 to 200, a shown range of 0 to 100
    // and a single step of 1, this is 0.5. The absolute value keeps it positive when the shown
    // range runs downwards.
    return std::abs(shownMaximum() - shownMinimum()) * singleStep() / (maximum() - minimum());
}

void VXSlider::setShownRange(double minimum, double maximum)
{
    hasShownRange_ = true;
    shownMinimum_ = minimum;
    shownMaximum_ = maximum;
}

double VXSlider::shownValue() const
{
    if (const std::optional<double> shown = leadingNumber(fieldText(valueTextField_))) return *shown;
    if (maximum() == minimum()) return shownMinimum();
    // With an own range of 100 to 400 shown as 0 to 100, the value 175 gives a ratio of 0.25 and
    // shows as 25.
    const double ratio = double(value() - minimum()) / double(maximum() - minimum());
    return shownMinimum() + ratio * (shownMaximum() - shownMinimum());
}

QString VXSlider::shownText() const
{
    const QString text = fieldText(valueTextField_);
    return !text.isEmpty() ? text : QString::number(shownValue());
}

void VXSlider::moveToShownValue(double shown)
{
    const double low = shownMinimum();
    const double high = shownMaximum();
    if (high == low || maximum() == minimum()) return;
    // The inverse of the mapping in shownValue(), with out-of-range requests held at the nearer
    // end. It also works for a shown range that runs downwards, as both differences then change
    // sign.
    const double ratio = std::clamp((shown - low) / (high - low), 0.0, 1.0);
    userMove(snapped(minimum() + static_cast<int>(std::lround(ratio * (maximum() - minimum())))));
}

int VXSlider::valueForPosition(qreal x) const
{
    // The knob's centre can only travel the width less one knob, starting half a knob in. With a
    // width of 220 and a knob of 20, x = 60 gives (60 - 10) / 200 = 0.25, or 25 on a range of 0 to
    // 100.
    const qreal travel = width() - cell_.knobSize.width();
    if (travel <= 0 || maximum() == minimum()) {
        return minimum();
    }
    const qreal r = std::clamp((x - cell_.knobSize.width() / 2) / travel, 0.0, 1.0);
    return snapped(minimum() + static_cast<int>(std::lround(r * (maximum() - minimum()))));
}

int VXSlider::closestTickMarkValueToValue(double value) const
{
    if (numberOfTickMarks_ <= 0) {
        return static_cast<int>(std::lround(value));
    }
    const double low = minimum();
    const double high = maximum();
    if (numberOfTickMarks_ == 1 || high <= low) {
        return static_cast<int>(std::lround((low + high) / 2));
    }
    // Five marks on 0 to 100 are 25 apart: the value 60 is 2.4 steps up, rounds to mark 2 and
    // gives 50. The cases above keep this divisor and the step from being zero.
    const double step = (high - low) / (numberOfTickMarks_ - 1);
    const double mark = std::clamp(std::round((value - low) / step), 0.0, double(numberOfTickMarks_ - 1));
    return static_cast<int>(std::lround(low + mark * step));
}

int VXSlider::snapped(int value) const
{
    return allowsTickMarkValuesOnly_ && numberOfTickMarks_ > 0 ? closestTickMarkValueToValue(value) : value;
}

void VXSlider::userMove(int value)
{
    // QSlider bounds the position it is given, so the result is read back and a drag that stays on
    // one value emits nothing.
    const int before = this->value();
    setSliderPosition(value);
    if (this->value() != before) {
        emit userValueChanged(this->value());
    }
}

void VXSlider::mousePressEvent(QMouseEvent* event)
{
    // Ignoring the event lets the parent widget handle other buttons, and presses on a slider with
    // an empty range.
    if (event->button() != Qt::LeftButton || maximum() == minimum()) {
        event->ignore();
        return;
    }
    // This flag marks a drag in progress: mouseMoveEvent() ignores moves without it, and the
    // release clears it.
    setSliderDown(true);
    userMove(valueForPosition(event->position().x()));
    event->accept();
}

void VXSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    userMove(valueForPosition(event->position().x()));
    event->accept();
}

void VXSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (isSliderDown()) {
        setSliderDown(false);
    }
    event->accept();
}

void VXSlider::keyPressEvent(QKeyEvent* event)
{
    const int before = value();
    QSlider::keyPressEvent(event);
    if (allowsTickMarkValuesOnly_ && numberOfTickMarks_ > 0) {
        // A key moves to the next mark in its direction rather than back to the same one.
        const int moved = value();
        int mark = closestTickMarkValueToValue(moved);
        // With marks at 0, 25, 50, 75 and 100, an arrow from 50 to 51 would snap back to 50.
        // Searching again from one whole mark further on, 50 + 25, gives 75. A single mark has a
        // step of 0, so the value stays there.
        if (mark == before && moved != before) {
            const double step = numberOfTickMarks_ > 1 ? double(maximum() - minimum()) / (numberOfTickMarks_ - 1) : 0.0;
            mark = closestTickMarkValueToValue(before + (moved > before ? step : -step));
        }
        setValue(mark);
    }
    if (value() != before) {
        emit userValueChanged(value());
    }
}

void VXSlider::wheelEvent(QWheelEvent* event)
{
    // Over a slider nobody chose, the wheel belongs to the column: it scrolls on.
    if (!VXKeyboardFocus::showsRing(this) || !isEnabled()) {
        event->ignore();
        return;
    }
    const int before = value();
    QSlider::wheelEvent(event);
    if (allowsTickMarkValuesOnly_ && numberOfTickMarks_ > 0) setValue(closestTickMarkValueToValue(value()));
    if (value() != before) {
        emit userValueChanged(value());
    }
    // Accepted even if the value did not change, so the column does not start scrolling when a
    // focused slider reaches its end.
    event->accept();
}

void VXSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size(this->size());
    const double r = VXSliderCell::ratio(value(), minimum(), maximum());
    cell_.drawBar(painter, cell_.barRect(size), r, size.width(), isEnabled());
    cell_.drawKnob(painter, cell_.knobRect(size, r), isEnabled());
    // The ring is painted last so that it lies over the bar and knob.
    if (VXKeyboardFocus::showsRing(this)) {
        VXKeyboardFocus::paintRing(painter, QRectF(rect()), height() / 2.0);
    }
}
