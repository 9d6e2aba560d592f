/*
 * Builds a preset VXButton with a small red dot laid over it as a child widget. Painting and click
 * handling stay with VXButton; this class sets the colours, measures the title once and keeps the
 * dot in place. The dot's position depends on the button's size, so it is worked out at
 * construction and again on every resize.
 */
#include "widgets/button/VXDeviceUpdateButton.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// A small filled circle.
class RedPoint : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VXColor::colorWithHex(0xE02020));
        painter.drawRoundedRect(QRectF(rect()), 1.6, 1.6);
    }
};

} // namespace

VXDeviceUpdateButton::VXDeviceUpdateButton(QWidget* parent) : VXButton(parent)
{
    redPointView_ = new RedPoint(this);
    redPointView_->setObjectName(QStringLiteral("redPoint"));
    // Lets mouse events through to the button, so a click on the dot still presses it.
    redPointView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    redPointView_->resize(static_cast<int>(kRedPointSize), static_cast<int>(kRedPointSize));
    // An explicitly hidden child stays hidden when its parent is shown, so the dot appears only
    // after setIsShowRedPoint(true).
    redPointView_->hide();
    placeRedPoint();
}

VXDeviceUpdateButton* VXDeviceUpdateButton::buttonWithText(const QString& text, Action action, QWidget* parent)
{
    auto* button = new VXDeviceUpdateButton(parent);
    button->setText(text);
    // VXButton keeps its per-state titles apart from QAbstractButton's text, so the title is
    // stored in both.
    button->setNormalTitle(text);
    button->setAction(std::move(action));
    button->setFont(VXFont::systemFont(12));
    button->setNormalColor(VXColor::colorWithHex(0x000000, 0.65f));
    button->setHighlightedColor(VXColor::colorWithHex(0xFFFFFF));
    button->setHovorColor(VXColor::colorWithHex(0x2D9DFF));
    button->setBgNormalColor(VXColor::colorWithHex(0xF3F3F3));
    button->setBgHighlightedColor(VXColor::colorWithHex(0x2D9DFF));
    button->setBgHovorColor(VXColor::colorWithHex(0xE9F4FF));
    button->setRadius(kCornerRadius);
    // All four corners must be switched on, as the default mask of 0 leaves them square whatever
    // the radius.
    button->setRectCorners(-1);
    // Measured after setFont so the metrics match the 12-point font. Empty text is given a zero
    // size because the font height alone would not be zero.
    const QFontMetricsF metrics(button->font());
    button->titleSize_ = text.isEmpty() ? QSizeF(0, 0) : QSizeF(metrics.horizontalAdvance(text), metrics.height());
    return button;
}

void VXDeviceUpdateButton::setIsShowRedPoint(bool show)
{
    isShowRedPoint_ = show;
    redPointView_->setVisible(show);
}

void VXDeviceUpdateButton::placeRedPoint()
{
    // Its centre sits at 1.7 times the button's horizontal centre and 0.4 times its vertical centre:
    // near the top-right corner, whatever the button's size.
    const QPointF centre(1.7 * width() / 2.0, 0.4 * height() / 2.0);
    // move() takes the top-left corner, so half the dot is subtracted from the centre, then
    // rounded to whole pixels. For a 100 by 40 button the centre is (85, 8).
    redPointView_->move(QPointF(centre.x() - kRedPointSize / 2, centre.y() - kRedPointSize / 2).toPoint());
}

void VXDeviceUpdateButton::resizeEvent(QResizeEvent* event)
{
    // redPointView_ is used without a null check, which holds because the constructor creates it
    // before any resize can be delivered here.
    VXButton::resizeEvent(event);
    placeRedPoint();
}
