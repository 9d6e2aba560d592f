#include "widgets/slider/VXSlider.h"

#include "widgets/extensions/VXColor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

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

void VXSlider::init()
{
    setFocusPolicy(Qt::StrongFocus);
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
    applyFieldColour();
}

void VXSlider::applyFieldColour()
{
    if (!valueTextField_) {
        return;
    }
    QPalette palette = valueTextField_->palette();
    const QColor colour = isEnabled() ? VXColor::colorWithHex(0x000000, 0.65f) : VXColor::colorWithHex(0xD8D8D8);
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
    const double p = static_cast<double>(value - minimum) / static_cast<double>(maximum - minimum);
    return p > 1 ? 1 : p;
}

int VXSlider::valueForPosition(qreal x) const
{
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
    const int before = this->value();
    setSliderPosition(value);
    if (this->value() != before) {
        emit userValueChanged(this->value());
    }
}

void VXSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || maximum() == minimum()) {
        event->ignore();
        return;
    }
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

void VXSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size(this->size());
    const double r = VXSliderCell::ratio(value(), minimum(), maximum());
    cell_.drawBar(painter, cell_.barRect(size), r, size.width(), isEnabled());
    cell_.drawKnob(painter, cell_.knobRect(size, r), isEnabled());
}
