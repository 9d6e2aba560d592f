/*
 * Adds a thin line near the bottom of the base field and colours it by editing state. The base
 * class's begin and end signals drive the colour, and resizeEvent() keeps the line as wide as the
 * field.
 */
#include "widgets/account/VXInputTextField.h"

#include "widgets/extensions/VXColor.h"

namespace {
const QColor kRestColor = VXColor::colorWithHex(0xCCCCCC);
const QColor kEditingColor = VXColor::colorWithHex(0x2D9DFF);
} // namespace

VXInputTextField::VXInputTextField(QWidget* parent) : TesselTextField(parent)
{
    config();
}

void VXInputTextField::config()
{
    setFrame(false);
    setEditable(true);
    setUsesSingleLineMode(true);
    setAcceptsOnlyLatinInput(true);
    line_ = new QWidget(this);
    line_->setObjectName(QStringLiteral("line"));
    // Clicks on the line fall through to the field beneath, so they still place the cursor.
    line_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line_->setAutoFillBackground(true);
    setLineColor(kRestColor);
    // Only this field's edits move the line.
    connect(this, &TesselTextField::editingBegan, this, [this] { setLineColor(kEditingColor); });
    connect(this, &TesselTextField::editingEnded, this, [this] { setLineColor(kRestColor); });
}

QColor VXInputTextField::lineColor() const
{
    // The palette is the only place the colour is stored, so getter and setter cannot disagree.
    return line_->palette().color(QPalette::Window);
}

void VXInputTextField::setLineColor(const QColor& color)
{
    QPalette palette = line_->palette();
    palette.setColor(QPalette::Window, color);
    line_->setPalette(palette);
}

void VXInputTextField::selectText()
{
    selectAll();
    // Set directly because selecting text emits no editing signal; the colour then stays until an
    // edit ends or setLineColor() is called.
    setLineColor(kEditingColor);
}

void VXInputTextField::resizeEvent(QResizeEvent* event)
{
    TesselTextField::resizeEvent(event);
    // Half a point rounds up to one logical pixel; its bottom lies 1 point above the field's bottom.
    const int thickness = 1;
    // In a field 30 high the line takes row 28 and leaves row 29 free.
    line_->setGeometry(0, height() - 1 - thickness, width(), thickness);
}
