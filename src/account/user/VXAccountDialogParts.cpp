#include "account/user/VXAccountDialogParts.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/label/VXPlainLabel.h"

#include <QLabel>

VXAccountDialogParts::Column::Column(int width, int margin) : content_(new QWidget), width_(width), margin_(margin)
{
    content_->resize(width, 0);
}

void VXAccountDialogParts::Column::add(QWidget* widget, int height, int gap)
{
    widget->setParent(content_);
    y_ += gap;
    widget->setGeometry(margin_, y_, width_ - 2 * margin_, height);
    y_ += height;
}

QLabel* VXAccountDialogParts::Column::caption(const char* key, int gap, const QColor& color, const QFont& font)
{
    QLabel* label = new VXPlainLabel(VXLocalized(key), font, color);
    add(label, kCaptionHeight, gap);
    return label;
}

VXTesselTextField* VXAccountDialogParts::Column::entry(const char* placeholderKey, unsigned type, qreal cornerRadius,
                                                       qreal borderWidth, QWidget* rightView, int gap)
{
    const QColor border = VXColor::colorWithHexString(QStringLiteral("#DEE1E3"));
    VXTesselTextField* field =
        VXTesselTextField::getTextFieldWithFont(8, VXColor::colorWithHex(0x282D30), cornerRadius, borderWidth, border,
                                                QLatin1String(placeholderKey), border, nullptr, rightView, type);
    field->setFieldInsertLeft(kEntryInsetLeft);
    add(field, kEntryHeight, gap);
    return field;
}

QWidget* VXAccountDialogParts::Column::finish(int bottom)
{
    content_->resize(width_, y_ + bottom);
    return content_;
}
