/*
 * Builds the small widgets a pop-up card is put together from: coloured text, a filled strip and a
 * scaled picture. Each is created as a child of the given parent, which then owns it, and lets
 * mouse events through to what lies beneath. Sizes and places are left to the caller.
 */
#include "widgets/modal/VXModalParts.h"

#include <QLabel>
#include <QPainter>

namespace {
class ImageView : public QWidget {
public:
    ImageView(const QPixmap& image, QWidget* parent) : QWidget(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (image_.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The device-independent size allows for the pixmap's pixel ratio. A 100 x 50 image in a
        // 44 x 44 view becomes 44 x 22, drawn from (0, 11).
        const QSizeF size = image_.deviceIndependentSize().scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QPointF origin((width() - size.width()) / 2, (height() - size.height()) / 2);
        painter.drawPixmap(QRectF(origin, size), image_, QRectF(image_.rect()));
    }

private:
    QPixmap image_;
};
} // namespace

namespace VXModalParts {

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* field = new QLabel(text, parent);
    field->setTextFormat(Qt::PlainText);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
    field->setAttribute(Qt::WA_TranslucentBackground);
    field->setAttribute(Qt::WA_TransparentForMouseEvents);
    return field;
}

QWidget* line(const QColor& colour, QWidget* parent)
{
    auto* view = new QWidget(parent);
    // A plain child QWidget paints no background of its own; without this the Window colour set
    // below would not show.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

QWidget* imageView(const QPixmap& image, QWidget* parent)
{
    auto* view = new ImageView(image, parent);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace VXModalParts
