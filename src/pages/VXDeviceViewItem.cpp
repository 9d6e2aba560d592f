/*
 * Draws one device as a rounded button with a label, and attaches a popover with its fuller name
 * and icon. Mouse and keyboard both end in activate, which passes the item to its click handler;
 * the item does not select itself, its owner calls setSelected. Both colours derive from
 * selected_: the label's is pushed into a palette, the background's is read when painting.
 */
#include "pages/VXDeviceViewItem.h"

#include "pages/VXPopoverDeviceController.h"
#include "widgets/base/VXAccessible.h"
#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPopoverLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

VXDeviceViewItem::VXDeviceViewItem(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::TabFocus);
    VXKeyboardFocus::install();
    VXAccessible::install();
    popView_ = new VXPopoverLabel(this);
    popView_->setPreferredEdge(3);
    popView_->setGeometry(rect());
    popView_->setAlignment(Qt::AlignCenter);
    popView_->setFont(VXFont::systemFont(16));
    popView_->setAttribute(Qt::WA_TranslucentBackground);
    // Gives the label its first colour, as setSelected applies the palette even when the state is
    // unchanged.
    setSelected(false);
}

void VXDeviceViewItem::setName(const QString& name)
{
    name_ = name;
    popView_->setText(name);
}

void VXDeviceViewItem::setIcon(const QPixmap& icon)
{
    icon_ = icon;
    // Only a null full name falls back to the short one; an empty string that is not null is used
    // as it is.
    setAccessibleDescription(popName_.isNull() ? name_ : popName_);
    popoverController_ = new VXPopoverDeviceController(popName_.isNull() ? name_ : popName_, icon_);
    popView_->setPopVC(popoverController_);
}

QColor VXDeviceViewItem::labelColor() const
{
    return selected_ ? QColor(Qt::white) : VXColor::colorWithHex(0x282D30);
}

QColor VXDeviceViewItem::backgroundColor() const
{
    return selected_ ? VXColor::colorWithHex(0x2D9DFF) : VXColor::colorWithHex(0xF3F3F3);
}

void VXDeviceViewItem::setSelected(bool selected)
{
    const bool changed = selected_ != selected;
    selected_ = selected;
    // The strip calls this on all its items at each selection, so only real changes are reported.
    if (changed) {
        VXAccessible::stateChanged(this, false);
    }
    QPalette palette = popView_->palette();
    palette.setColor(QPalette::WindowText, labelColor());
    popView_->setPalette(palette);
    update();
}

void VXDeviceViewItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // White shows in the corners outside the rounded shape.
    painter.fillRect(rect(), Qt::white);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), 18, 18);
    painter.fillPath(pill, backgroundColor());
    if (VXKeyboardFocus::showsRing(this)) {
        VXKeyboardFocus::paintRing(painter, QRectF(rect()), 18);
    }
}

void VXDeviceViewItem::activate()
{
    if (clicked_) {
        clicked_(this);
    }
}

void VXDeviceViewItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        activate();
    }
    // Other buttons do nothing, but their presses are accepted too and do not reach the parent.
    event->accept();
}

void VXDeviceViewItem::keyPressEvent(QKeyEvent* event)
{
    // Shift does not count as a modifier here, and a held key activates once, because its repeats
    // go to the base class.
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (plain && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
