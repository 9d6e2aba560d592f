#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

// A scroll view whose content moves only when the program sets its visible origin: the scroll
// wheel and the trackpad move nothing, neither here nor in an enclosing scroll view (the event is
// taken and dropped). It shows no scroll bars.
//
// The document view lies at minus the visible origin; the origin is kept inside the document
// (from 0 to the document's size minus the visible size, 0 when the document is smaller).
// originChanged() tells every change, from code or from a slide.
//
// Threads: main thread only.
class DisableScrollView : public QWidget {
    Q_OBJECT
public:
    explicit DisableScrollView(QWidget* parent = nullptr);

    QWidget* documentView() const { return document_.data(); }
    // Takes over `view`; the previous document view is deleted.
    void setDocumentView(QWidget* view);
    QPointF visibleOrigin() const { return origin_; }
    void setVisibleOrigin(QPointF origin);
    // The visible rectangle in document coordinates.
    QRectF documentVisibleRect() const { return {origin_, QSizeF(size())}; }

signals:
    void originChanged(QPointF origin);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF clamped(QPointF origin) const;
    void placeDocument();

    QPointer<QWidget> document_;
    QPointF origin_;
};
