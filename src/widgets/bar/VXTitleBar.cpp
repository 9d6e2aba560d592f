/*
 * Shows a centred title and up to three image buttons, coloured to stand out against the page
 * behind the bar. Each button stays hidden until its setter stores an image and passes through
 * setImage(), which shows, recolours and lays out again. applyForeground() derives the colour from
 * the inherited palette and reruns when the palette or parent changes. Presses are told apart by
 * the "tag" given in makeButton() and forwarded to the delegate.
 */
#include "widgets/bar/VXTitleBar.h"

#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

constexpr QRgb kDarkForeground = 0x282D30;

// `image` with every drawn pixel in `color`, its shape and alpha kept.
QPixmap tinted(const QPixmap& image, const QColor& color)
{
    // A painter cannot draw on a null pixmap, so it is passed through.
    if (image.isNull()) {
        return image;
    }
    // The copy shares its data until painting detaches it, so the caller's image keeps its own
    // colours.
    QPixmap result = image;
    QPainter painter(&result);
    // SourceIn writes the fill colour scaled by the alpha already there, so transparent pixels
    // stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    // The painter has to let go of the pixmap before it is returned.
    painter.end();
    return result;
}

// Position and size are rounded separately, so a button keeps one size wherever it lands: 24 high
// at 7.5 becomes 24 high at 8.
QRect toPixels(const QRectF& frame)
{
    return {static_cast<int>(std::lround(frame.x())), static_cast<int>(std::lround(frame.y())),
            static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height()))};
}
} // namespace

VXTitleBar::VXTitleBar(QWidget* parent) : QWidget(parent)
{
    leftButton_ = makeButton(1);
    rightButton_ = makeButton(2);
    nearRightButton_ = makeButton(3);
    titleField_ = new QLabel(this);
    // Markup in a title is shown as typed, not interpreted.
    titleField_->setTextFormat(Qt::PlainText);
    titleField_->setFont(VXFont::systemFont(20));
    titleField_->setAlignment(Qt::AlignCenter);
    titleField_->setAttribute(Qt::WA_TranslucentBackground);
    // The label lies above the buttons, so where a long title overlaps one, the click still
    // reaches the button.
    titleField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyForeground();
    layoutParts();
}

VXButton* VXTitleBar::makeButton(int tag)
{
    const QPixmap placeholder = VXImage::imageNamed(QStringLiteral("personal"));
    VXButton* button = VXButton::buttonWithImage(
        placeholder, QPixmap(), [this](VXButton* sender) { buttonPressed(sender); }, this);
    button->setProperty("tag", tag);
    // Being explicitly hidden is also the mark applyForeground() uses to skip a button without an
    // image.
    button->hide();
    return button;
}

VXTitleBar::Frames VXTitleBar::buttonFrames(QSizeF barSize, QSizeF left, QSizeF right, QSizeF nearRight)
{
    const qreal h = barSize.height();
    Frames frames;
    frames.left = QRectF(28, (h - left.height()) / 2, left.width(), left.height());
    frames.right =
        QRectF(barSize.width() - 28 - right.width(), (h - right.height()) / 2, right.width(), right.height());
    // Measured from the right button's frame, so that one must be computed first, and its size
    // counts even while it is hidden. With a bar 800 wide and sizes of 24, right starts at 748 and
    // this one at 748 - 28 - 24 = 696.
    frames.nearRight = QRectF(frames.right.left() - 28 - nearRight.width(), (h - nearRight.height()) / 2,
                              nearRight.width(), nearRight.height());
    return frames;
}

void VXTitleBar::setImage(VXButton* button, QSizeF* size, const QPixmap& image)
{
    // Must precede applyForeground(), which passes over hidden buttons and would leave the new
    // image unset.
    button->show();
    *size = image.isNull() ? QSizeF(24, 24) : VXImage::logicalSize(image);
    applyForeground();
    layoutParts();
}

void VXTitleBar::setLeftImage(const QPixmap& image)
{
    // Stored before setImage(), because the recolouring there reads the member and not the
    // argument.
    leftImage_ = image;
    setImage(leftButton_, &leftSize_, image);
}

void VXTitleBar::setRightImage(const QPixmap& image)
{
    rightImage_ = image;
    setImage(rightButton_, &rightSize_, image);
}

void VXTitleBar::setNearRightImage(const QPixmap& image)
{
    nearRightImage_ = image;
    setImage(nearRightButton_, &nearRightSize_, image);
}

QColor VXTitleBar::foregroundColor() const
{
    // The bar has no background of its own: the page's shows through, and its palette is the page's.
    const QColor page = palette().color(QPalette::Window);
    // A page of #333333 has lightness 51 and gives white; a white page has 255 and gives the dark
    // tone.
    return page.lightness() >= 128 ? QColor::fromRgb(kDarkForeground) : QColor(Qt::white);
}

void VXTitleBar::applyForeground()
{
    const QColor color = foregroundColor();
    QPalette palette = titleField_->palette();
    palette.setColor(QPalette::WindowText, color);
    // Only the label's palette changes, so this does not send the bar another PaletteChange.
    titleField_->setPalette(palette);
    const bool white = color == QColor(Qt::white);
    const std::pair<VXButton*, const QPixmap*> buttons[] = {
        {leftButton_, &leftImage_}, {rightButton_, &rightImage_}, {nearRightButton_, &nearRightImage_}};
    for (const auto& [button, image] : buttons) {
        if (button->isHidden()) {
            continue; // no image given yet
        }
        // Starts from the stored original each time, so repeated palette changes do not build on
        // an earlier tint.
        const QPixmap shown = white ? *image : tinted(*image, color);
        button->setNormalImage(shown);
        button->setImage(shown);
    }
}

void VXTitleBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new parent can bring a different inherited palette, so it counts as a colour change too.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyForeground();
    }
}

void VXTitleBar::setTitle(const QString& title)
{
    titleField_->setText(title);
    // The label's size hint follows its text, so the title must be centred again.
    layoutParts();
}

QString VXTitleBar::title() const
{
    return titleField_->text();
}

void VXTitleBar::buttonPressed(VXButton* sender)
{
    VXTitleBarDelegate* delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    switch (sender->property("tag").toInt()) {
        case 1:
            delegate->leftPressed();
            break;
        case 2:
            delegate->rightPressed();
            break;
        case 3:
            delegate->nearRightPressed();
            break;
        default:
            break;
    }
}

void VXTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXTitleBar::layoutParts()
{
    const Frames frames = buttonFrames(QSizeF(size()), leftSize_, rightSize_, nearRightSize_);
    leftButton_->setGeometry(toPixels(frames.left));
    rightButton_->setGeometry(toPixels(frames.right));
    nearRightButton_->setGeometry(toPixels(frames.nearRight));
    const QSize titleSize = titleField_->sizeHint();
    // Centred on the whole bar, not on the gap between the buttons: a title 100 wide in a bar of
    // 300 starts at 100.
    titleField_->setGeometry((width() - titleSize.width()) / 2, (height() - titleSize.height()) / 2, titleSize.width(),
                             titleSize.height());
}
