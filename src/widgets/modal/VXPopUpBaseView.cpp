/*
 * Covers a host widget with an overlay that carries one card, and keeps mouse and keyboard input
 * on that overlay. The public show forms all end in show(), which adopts the card, picks the host,
 * pins the overlay over it, centres the card and takes the focus. Resizing centres the card again,
 * and painting lays the dimming under whatever the shake draws. Closing deletes the overlay unless
 * its owner has turned that attribute off.
 */
#include "widgets/modal/VXPopUpBaseView.h"

#include "platform/core/PlatformLog.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/base/VXOverlayPin.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/modal/VXCardShake.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

VXPopUpBaseView::VXPopUpBaseView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    shake_ = new VXCardShake(this, kShakeAmplitude, kShakeCycleMs, kShakeRepeats);
    dimColor_ = VXColor::colorWithHex(0x000000, 0.5f);
}

void VXPopUpBaseView::setDimColor(const QColor& color)
{
    dimColor_ = color;
    update();
}

void VXPopUpBaseView::setShakeAmplitude(qreal radians)
{
    shake_->setAmplitude(radians);
}

void VXPopUpBaseView::shakeCard()
{
    shake_->start(popUpView_);
}

void VXPopUpBaseView::showPopViewInView(QWidget* content, QWidget* host)
{
    show(content, true, host);
}

VXPopUpBaseView::~VXPopUpBaseView() = default;

void VXPopUpBaseView::showPopView(QWidget* content)
{
    show(content, true);
}

void VXPopUpBaseView::showPopView(QWidget* content, QSizeF size)
{
    if (content) {
        content->resize(size.toSize());
    }
    show(content, true);
}

void VXPopUpBaseView::showPopViewWithoutBlack(QWidget* content)
{
    show(content, false);
}

void VXPopUpBaseView::showPopViewWithoutBlack(QWidget* content, QSizeF size)
{
    if (content) {
        content->resize(size.toSize());
    }
    show(content, false);
}

void VXPopUpBaseView::show(QWidget* content, bool dim, QWidget* host)
{
    dimmed_ = dim;
    popUpView_ = content;
    if (content) {
        // Reparenting hides a widget, so the card needs its own show() below. It also makes the
        // overlay the card's owner.
        content->setParent(this);
        if (content->size().isEmpty()) {
            content->resize(content->sizeHint());
        }
        content->show();
    }
    // The card is already a child here, so its window is the overlay's window. An overlay created
    // inside a window stays in that window; one without a parent is its own window and falls
    // through to the main content.
    if (!host && content && content->window() != content && content->window() != this) {
        host = VXHostWindow::contentView(content->window());
    }
    if (!host) {
        host = VXHostWindow::mainContentView();
    }
    if (!host) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn, QStringLiteral("pop-up not shown: no main window"));
        if (!parentWidget() && testAttribute(Qt::WA_DeleteOnClose)) {
            // Deletion waits for the event loop because callers still use the object after this
            // returns, as VXTipPopUpView::showWithTip() does when it lays out its card.
            deleteLater(); // nobody holds it (an owner that keeps it turned deleting on close off)
        }
        return;
    }
    // Centring measures against the overlay's own size, so it comes after the pinning.
    VXOverlayPin::pin(this, host);
    centreContent();
    keyboard_.takeFocus(this);
    update();
}

void VXPopUpBaseView::closesWith(QObject* owner)
{
    if (owner == nullptr) {
        return;
    }
    // Passing this as the context drops the connection if the pop-up goes first, so the closure
    // cannot run on a deleted object.
    connect(owner, &QObject::destroyed, this, [this] {
        PLATFORM_LOG(platform::PlatformLogLevel::Info, QStringLiteral("pop-up closed: what it belongs to is gone"));
        close();
    });
}

void VXPopUpBaseView::keyPressEvent(QKeyEvent* event)
{
    if (!keyboard_.keyPressed(event)) {
        QWidget::keyPressEvent(event);
    }
}

bool VXPopUpBaseView::focusNextPrevChild(bool next)
{
    // Tab pressed in a child widget climbs to this method through Qt's parent chain, so focus
    // moves by the pop-up's own button list.
    return keyboard_.moveFocus(next);
}

void VXPopUpBaseView::centreContent()
{
    // The guarded pointer turns null if the card is deleted elsewhere.
    if (!popUpView_) {
        return;
    }
    const QSize size = popUpView_->size();
    // Integer halves: a 418 x 197 card in an 800 x 600 overlay goes to (191, 201).
    popUpView_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void VXPopUpBaseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreContent();
}

void VXPopUpBaseView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (dimmed_) {
        painter.fillRect(rect(), dimColor_);
    }
    shake_->paint(painter);
}

void VXPopUpBaseView::mousePressEvent(QMouseEvent* event)
{
    // An accepted event does not travel on to the parent widget, which is the covered page.
    event->accept();
    if (!popUpView_) {
        return;
    }
    if (popUpView_->geometry().contains(event->position().toPoint()) && !isShaking()) {
        return; // a blank part of the card
    }
    // Only a press outside the card starts a shake; one inside has no effect, even during a shake.
    if (!popUpView_->geometry().contains(event->position().toPoint())) {
        shakeCard();
    }
}

void VXPopUpBaseView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void VXPopUpBaseView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void VXPopUpBaseView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

qreal VXPopUpBaseView::shakeAngleAt(std::int64_t elapsedMs)
{
    // Works from the class constants, so an amplitude set through setShakeAmplitude() does not
    // show here.
    return VXCardShake::angleAt(elapsedMs, kShakeAmplitude, kShakeCycleMs, kShakeRepeats);
}

bool VXPopUpBaseView::isShaking() const
{
    return shake_->isShaking();
}

qreal VXPopUpBaseView::currentShakeAngle() const
{
    return shake_->currentAngle();
}
