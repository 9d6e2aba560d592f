/*
 * Builds the content of a hint in one of two forms, chosen by constructor: a text box that sizes
 * itself, or a wrapper that takes its size from a given widget. The paint handler tells them apart
 * by whether a content view is present.
 */
#include "widgets/popover/VXPopoverController.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QSizeF VXPopoverController::measureText(const QString& text)
{
    // The height of 1.0e6 leaves the text free to wrap onto as many lines as it needs.
    const QFontMetricsF metrics(VXFont::boldSystemFont(14));
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, 1138, 1.0e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // Rounded up so that the later casts to int cut nothing off: 50.2 by 16.4 becomes 51 by 17,
    // and the box 67 by 29.
    return {std::ceil(bounds.width()), std::ceil(bounds.height())};
}

VXPopoverController::VXPopoverController(const QString& text, QWidget* parent)
    : VXBaseViewController(parent), text_(text)
{
    setAutoFillBackground(false);
    const QSizeF textSize = measureText(text);
    resize(static_cast<int>(16 + textSize.width()), static_cast<int>(12 + textSize.height()));

    textField_ = new QLabel(text, this);
    textField_->setFont(VXFont::systemFont(14, QFont::DemiBold));
    textField_->setWordWrap(true);
    // Plain text keeps markup characters in the hint visible as typed.
    textField_->setTextFormat(Qt::PlainText);
    textField_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = textField_->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(0x282D30, 0.85f));
    textField_->setPalette(palette);
    textField_->setAttribute(Qt::WA_TranslucentBackground);
    textField_->setGeometry(8, 6, static_cast<int>(textSize.width()) + 2, static_cast<int>(textSize.height()));
}

VXPopoverController::VXPopoverController(QWidget* contentView, QWidget* parent)
    : VXBaseViewController(parent), contentView_(contentView)
{
    setAutoFillBackground(false);
    if (contentView) {
        contentView->setParent(this);
        contentView->move(0, 0);
        // setParent() hides a widget, so it has to be shown again.
        contentView->show();
        resize(contentView->size());
    }
}

void VXPopoverController::paintEvent(QPaintEvent*)
{
    // A null or since destroyed content view leaves this pointer null, and the white box is
    // painted.
    if (contentView_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, Qt::white);
}
