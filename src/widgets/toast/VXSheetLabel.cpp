/*
 * Sizes a toast's box from its measured text, then centres a label inside it. Every text goes
 * through config, which can run again on the same sheet: the label is made once and afterwards
 * only gets new text, size and position. The box itself is painted behind the label.
 */
#include "widgets/toast/VXSheetLabel.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr qreal kWrapWidth = 1138;
// Both sides together, 32 each. sheetSizeAround adds the same 64 as a literal, so the two must
// change together.
constexpr qreal kSideMargins = 64;

QSizeF measure(const QString& text, qreal wrapWidth = kWrapWidth)
{
    const QFontMetricsF metrics(VXFont::boldSystemFont(16));
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, wrapWidth, 1.0e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return {std::ceil(bounds.width()), std::ceil(bounds.height())};
}

QSizeF sheetSizeAround(QSizeF textSize)
{
    return {std::max<qreal>(268, 64 + textSize.width()), std::max<qreal>(24, 32 + textSize.height())};
}
} // namespace

QSizeF VXSheetLabel::sheetSize(const QString& text)
{
    // Always wraps at 1138, so it can differ from a sheet configured with a maxWidth.
    return sheetSizeAround(measure(text));
}

VXSheetLabel::VXSheetLabel(const QString& text, QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to whatever lies beneath the sheet.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    config(text);
}

void VXSheetLabel::config(const QString& text, qreal maxWidth)
{
    // One measurement serves both the sheet and its text field; a sheet that may not be as wide as
    // its one line wraps its text instead of running past the window's edge.
    const qreal wrapWidth = maxWidth > kSideMargins ? std::min(kWrapWidth, maxWidth - kSideMargins) : kWrapWidth;
    // A maxWidth of 400 wraps the text at 336, and the margins bring the sheet back to 400. At 64
    // or less, the default 0 included, the wrap stays at 1138.
    const QSizeF textSize = measure(text, wrapWidth);
    const QSizeF size = sheetSizeAround(textSize);
    resize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    if (!textField_) {
        textField_ = new QLabel(this);
        // Markup in a message is shown as typed, not interpreted.
        textField_->setTextFormat(Qt::PlainText);
        textField_->setWordWrap(true);
        textField_->setAlignment(Qt::AlignCenter);
        textField_->setFont(VXFont::systemFont(16));
        QPalette palette = textField_->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        textField_->setPalette(palette);
        textField_->setAttribute(Qt::WA_TranslucentBackground);
    }
    textField_->setText(text);
    // The 4 extra points are slack, so that a line which just fitted the measurement is not
    // wrapped again by the label.
    const QSize fieldSize(static_cast<int>(textSize.width()) + 4, static_cast<int>(textSize.height()));
    textField_->resize(fieldSize);
    // Centring reads the sheet's own width and height, so the resize above has to come first.
    textField_->move((width() - fieldSize.width()) / 2, (height() - fieldSize.height()) / 2);
}

void VXSheetLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, VXColor::colorWithHex(0x636363));
}
