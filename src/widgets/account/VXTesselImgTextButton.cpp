#include "widgets/account/VXTesselImgTextButton.h"

#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/button/VXButtonAccessible.h"

#include <QPainter>

#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"

VXTesselImgTextButton::VXTesselImgTextButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    VXKeyboardFocus::install();
    VXButtonAccessible::install();
    setText(QString());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) {
            action_(this);
        }
    });
}

VXTesselImgTextButton* VXTesselImgTextButton::buttonWithTitle(const QString& title, const QColor& textColor,
                                                              const QColor& selectedColor, const QFont& textFont,
                                                              const QPixmap& normalImage, const QPixmap& selectedImage,
                                                              Action action, QSizeF imageSize, unsigned position,
                                                              QWidget* parent)
{
    auto* button = new VXTesselImgTextButton(parent);
    button->action_ = std::move(action);
    button->normalImage_ = normalImage;
    button->selectedImage_ = selectedImage;
    button->normalColor_ = textColor;
    button->selectedColor_ = selectedColor;
    button->label_ = VXTesselTextField::labelWithText(title, 7, textColor, button);
    button->label_->textField()->setFont(textFont);
    // Clicks on the label and the image belong to the button.
    button->label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->imageView_ = new VXImageView(normalImage, button);
    button->imageSize_ = imageSize;
    button->position_ = position;
    button->layoutParts();
    return button;
}

VXTesselImgTextButton* VXTesselImgTextButton::buttonWithTitle(const QString& title, const QColor& textColor,
                                                              const QFont& textFont, const QPixmap& normalImage,
                                                              const QPixmap& selectedImage, Action action,
                                                              QSizeF imageSize, unsigned position, QWidget* parent)
{
    return buttonWithTitle(title, textColor, QColor(), textFont, normalImage, selectedImage, std::move(action),
                           imageSize, position, parent);
}

TesselTextField* VXTesselImgTextButton::textLabel() const
{
    return label_->textField();
}

void VXTesselImgTextButton::setSelected(bool selected)
{
    selected_ = selected;
    if (!normalImage_.isNull() && !selectedImage_.isNull()) {
        imageView_->setImage(selected ? selectedImage_ : normalImage_);
    }
    if (normalColor_.isValid() && selectedColor_.isValid()) {
        textLabel()->setTextColor(selected ? selectedColor_ : normalColor_);
    }
}

void VXTesselImgTextButton::setLabelGapBeforeImage(qreal gap)
{
    labelGapBeforeImage_ = gap;
    layoutParts();
}

void VXTesselImgTextButton::layoutParts()
{
    const QSize image = imageSize_.toSize();
    const int top = (height() - image.height()) / 2;
    switch (position_) {
        case ImageAfterText: {
            imageView_->setGeometry(width() - image.width(), top, image.width(), image.height());
            const int labelRight =
                labelGapBeforeImage_ >= 0 ? imageView_->x() - static_cast<int>(labelGapBeforeImage_) : width();
            label_->setGeometry(0, 0, std::max(0, labelRight), height());
            break;
        }
        case ImageBeforeText: {
            imageView_->setGeometry(0, top, image.width(), image.height());
            const int labelLeft = image.width() + static_cast<int>(kImageTextGap);
            label_->setGeometry(labelLeft, 0, std::max(0, width() - labelLeft), height());
            break;
        }
        default:
            break; // the owner lays out both parts
    }
}

QSize VXTesselImgTextButton::sizeHint() const
{
    const QSize text = textLabel()->fittingSize();
    const int gap = position_ == ImageBeforeText ? static_cast<int>(kImageTextGap) : 0;
    return {text.width() + gap + imageSize_.toSize().width(), std::max(text.height(), imageSize_.toSize().height())};
}

void VXTesselImgTextButton::paintEvent(QPaintEvent*)
{
    // Borderless: the label and the image are the whole button; only the keyboard's ring is drawn.
    if (VXKeyboardFocus::showsRing(this)) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        VXKeyboardFocus::paintRing(painter, QRectF(rect()), 4);
    }
}

void VXTesselImgTextButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    layoutParts();
}
