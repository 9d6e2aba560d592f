/*
 * Shows part of one child widget by moving that child inside this widget. Requested origins are
 * clamped before they are stored, and placeDocument() turns the stored origin into the child's
 * position.
 */
#include "widgets/account/DisableScrollView.h"

#include <QWheelEvent>

#include <cmath>

DisableScrollView::DisableScrollView(QWidget* parent) : QWidget(parent) {}

void DisableScrollView::setDocumentView(QWidget* view)
{
    if (document_ == view) {
        return;
    }
    delete document_.data();
    document_ = view;
    if (view != nullptr) {
        view->setParent(this);
        view->show();
    }
    origin_ = clamped(origin_);
    placeDocument();
}

QPointF DisableScrollView::clamped(QPointF origin) const
{
    if (!document_) {
        return {0, 0};
    }
    // A document 500 wide in a 200 wide view gives a limit of 300, so 350 becomes 300. The floor
    // of 0 keeps the upper bound from dropping below the lower one, which std::clamp requires.
    const qreal maxX = std::max<qreal>(0, document_->width() - width());
    const qreal maxY = std::max<qreal>(0, document_->height() - height());
    return {std::clamp<qreal>(origin.x(), 0, maxX), std::clamp<qreal>(origin.y(), 0, maxY)};
}

void DisableScrollView::setVisibleOrigin(QPointF origin)
{
    const QPointF kept = clamped(origin);
    if (kept == origin_) {
        return;
    }
    origin_ = kept;
    placeDocument();
    emit originChanged(origin_);
}

void DisableScrollView::placeDocument()
{
    if (document_) {
        document_->move(-static_cast<int>(std::lround(origin_.x())), -static_cast<int>(std::lround(origin_.y())));
    }
}

void DisableScrollView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void DisableScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setVisibleOrigin(origin_);
    // Needed because setVisibleOrigin() returns early, without placing the document, when the
    // origin is unchanged.
    placeDocument();
}
