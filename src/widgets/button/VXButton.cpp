/*
 * Draws a button whose fill, image and title colour can differ by state, in one of two ways chosen
 * by isWantsUpdateLayer_. In layer mode updateLayer() stores the state's image and fill in image_
 * and layer_, and paintLayerMode() draws from there. Otherwise drawnValues() picks them afresh at
 * each paint for paintDrawn(), and image_ and color_ play no part in the drawing. Both ways read
 * the same flags(), and both paint between the layer's background and its border. The factories
 * only set up values for a kind of button.
 */
#include "widgets/button/VXButton.h"

#include "widgets/base/VXAccessible.h"
#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/button/VXButtonAccessible.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// Used for painting in both modes wherever no valid title colour is at hand.
const QColor kDefaultTitleColor = VXColor::colorWithHex(0x282D30);

// Tells a value that was given from one that was left out. A fully transparent colour is still
// valid, so it counts as set and is picked like any other colour.
template <typename T>
bool isSet(const T& value);
template <>
bool isSet(const QColor& value)
{
    return value.isValid();
}
template <>
bool isSet(const QPixmap& value)
{
    return !value.isNull();
}

// No fallback happens here: an unset value is returned as it is. The state passed in therefore
// comes from VXButtonStyle::drawnState(), which is told through Presence which values are set.
template <typename T>
T pick(VXButtonStyle::State state, const T& normal, const T& selected, const T& highlighted, const T& disabled,
       const T& hover)
{
    switch (state) {
        case VXButtonStyle::State::Selected:
            return selected;
        case VXButtonStyle::State::Highlighted:
            return highlighted;
        case VXButtonStyle::State::Disabled:
            return disabled;
        case VXButtonStyle::State::Hover:
            return hover;
        default:
            return normal;
    }
}

// Presence is filled by position, so the order here has to match its fields; two swapped entries
// would still compile.
template <typename T>
VXButtonStyle::Presence presence(const T& selected, const T& highlighted, const T& disabled, const T& hover)
{
    return {isSet(selected), isSet(highlighted), isSet(disabled), isSet(hover)};
}
} // namespace

VXButton::VXButton(QWidget* parent) : QAbstractButton(parent)
{
    setFont(VXFont::systemFont(13));
    // Reached with Tab, never taken by a click: a click on a button leaves the focus where it was
    // (in a text field, say), as the desktop's buttons do.
    setFocusPolicy(Qt::TabFocus);
    VXKeyboardFocus::install();
    VXButtonAccessible::install();
    setAttribute(Qt::WA_Hover);
    // The action is read at the moment of the click, so it may be set or replaced after
    // construction, and an empty one is skipped. Pressing Space on the focused button arrives here
    // too, since QAbstractButton emits clicked for it.
    connect(this, &QAbstractButton::clicked, this, [this]() {
        if (action_) {
            action_(this);
        }
    });
}

// --- factories ------------------------------------------------------------------------------

VXButton* VXButton::switchWithImage(const QPixmap& image, const QPixmap& selectedImage, Action action, QWidget* parent)
{
    auto* button = new VXButton(parent);
    button->setText(QStringLiteral(""));
    button->setImage(image);
    button->setAction(std::move(action));
    button->setNormalImage(image);
    button->setSelectedImage(selectedImage);
    button->selected_ = false;
    // In layer mode setSelected() puts the new picture into image_ itself, so sizeHint() measures
    // that picture even before the next paint.
    button->setIsWantsUpdateLayer(true);
    // Two pictures: an on/off control (a switch, a lock, a fold); one picture: a button.
    if (!image.isNull() && !selectedImage.isNull() && image.cacheKey() != selectedImage.cacheKey()) {
        // cacheKey() compares identity, not pixels: copies of one pixmap share a key and make a
        // plain button, while two pixmaps built separately make a switch even if they look alike.
        button->accessibleKind_ = AccessibleKind::Switch;
    }
    return button;
}

VXButton* VXButton::switchWithColor(const QString& title, const QColor& normalColor, const QColor& selectedColor,
                                    Action action, QWidget* parent)
{
    // Selection shows in the title's colour alone: no fill and no second title is given here.
    auto* button = new VXButton(parent);
    button->setText(title);
    button->setAction(std::move(action));
    button->setNormalTitle(title);
    button->setNormalColor(normalColor);
    button->setSelectedColor(selectedColor);
    button->selected_ = false;
    button->setIsWantsUpdateLayer(false);
    return button;
}

VXButton* VXButton::buttonWithTitle(const QString& title, const std::optional<QFont>& font, const QColor& normalColor,
                                    const QColor& bgNormalColor, const QColor& bgHighlightedColor, Action action,
                                    QWidget* parent)
{
    auto* button = new VXButton(parent);
    button->setText(title);
    button->setAction(std::move(action));
    // Without a font the one set by the constructor stays; the other factories with an optional
    // font do the same.
    if (font) {
        button->setFont(*font);
    }
    button->setNormalTitle(title);
    button->setNormalColor(normalColor);
    button->setBgNormalColor(bgNormalColor);
    button->setBgHighlightedColor(bgHighlightedColor);
    button->selected_ = false;
    button->setIsWantsUpdateLayer(false);
    return button;
}

VXButton* VXButton::buttonWithImage(const QPixmap& image, const QPixmap& highlightedImage, Action action,
                                    QWidget* parent)
{
    auto* button = new VXButton(parent);
    button->setText(QStringLiteral(""));
    button->setImage(image);
    button->setAction(std::move(action));
    button->setNormalImage(image);
    button->setHighlightedImage(highlightedImage);
    button->setIsWantsUpdateLayer(true);
    return button;
}

VXButton* VXButton::buttonWithImage(const QPixmap& image, const QPixmap& highlightedImage, const QColor& bgNormalColor,
                                    const QColor& bgHighlightedColor, Action action, QWidget* parent)
{
    // Unlike the overload without fills, this one leaves isWantsUpdateLayer_ at its initial value,
    // as do the factories below.
    auto* button = new VXButton(parent);
    button->setText(QStringLiteral(""));
    button->setImage(image);
    button->setAction(std::move(action));
    button->setNormalImage(image);
    button->setHighlightedImage(highlightedImage);
    button->setBgNormalColor(bgNormalColor);
    button->setBgHighlightedColor(bgHighlightedColor);
    return button;
}

VXButton* VXButton::buttonWithHovor(const QString& title, const QColor& normalColor, const QColor& hovorColor,
                                    const QColor& bgNormalColor, const QColor& bgHovorColor, Action action,
                                    QWidget* parent)
{
    // The hover values are drawn only through drawnValues(). updateLayer() has no case for hover,
    // so switching this button to layer mode would lose them.
    auto* button = new VXButton(parent);
    button->setText(title);
    button->setAction(std::move(action));
    button->setNormalTitle(title);
    button->setNormalColor(normalColor);
    button->setBgNormalColor(bgNormalColor);
    button->setHovorColor(hovorColor);
    button->setBgHovorColor(bgHovorColor);
    button->isHovor_ = false;
    button->update();
    return button;
}

VXButton* VXButton::buttonWithImage(const QPixmap& image, const QPixmap& highlightedImage,
                                    const std::optional<QFont>& font, const QString& title, const QColor& normalColor,
                                    const QColor& highlightedColor, const QColor& bgNormalColor,
                                    const QColor& bgHighlightedColor, Action action, QWidget* parent)
{
    // Image and title are placed independently in paintDrawn(), each from its own insets and
    // offset, and it is those that set the two apart.
    auto* button = new VXButton(parent);
    button->setText(title);
    button->setImage(image);
    button->setAction(std::move(action));
    if (font) {
        button->setFont(*font);
    }
    button->setNormalImage(image);
    button->setHighlightedImage(highlightedImage);
    button->setNormalTitle(title);
    button->setNormalColor(normalColor);
    button->setHighlightedColor(highlightedColor);
    button->setBgNormalColor(bgNormalColor);
    button->setBgHighlightedColor(bgHighlightedColor);
    button->update();
    return button;
}

VXButton* VXButton::buttonWithTitle(const QString& title, const std::optional<QFont>& font, const QColor& normalColor,
                                    const QColor& selectedColor, const QColor& bgNormalColor,
                                    const QColor& bgSelectedColor, Action action, QWidget* parent)
{
    // The number of colours tells the two overloads apart. Three mean title, fill and pressed
    // fill; four mean title, selected title, fill and selected fill. Dropping one from a call
    // still compiles, with other meanings.
    auto* button = new VXButton(parent);
    button->setText(title);
    button->setAction(std::move(action));
    if (font) {
        button->setFont(*font);
    }
    button->setNormalTitle(title);
    button->setNormalColor(normalColor);
    button->setSelectedColor(selectedColor);
    button->setBgNormalColor(bgNormalColor);
    button->setBgSelectedColor(bgSelectedColor);
    button->update();
    return button;
}

VXButton* VXButton::buttonWithfont(const std::optional<QFont>& font, const QString& normalTitle,
                                   const QString& selectedTitle, const QColor& normalColor, const QColor& selectedColor,
                                   const QColor& bgNormalColor, const QColor& bgSelectedColor, Action action,
                                   QWidget* parent)
{
    auto* button = new VXButton(parent);
    button->setText(normalTitle);
    button->setAction(std::move(action));
    if (font) {
        button->setFont(*font);
    }
    button->setNormalTitle(normalTitle);
    // The two titles are swapped by setSelected(). A null selected title keeps the normal one in
    // both states.
    button->setSelectedTitle(selectedTitle);
    button->setNormalColor(normalColor);
    button->setSelectedColor(selectedColor);
    button->setBgNormalColor(bgNormalColor);
    button->setBgSelectedColor(bgSelectedColor);
    button->update();
    return button;
}

// --- state ----------------------------------------------------------------------------------

void VXButton::setSelected(bool selected)
{
    // Compared before the assignment, so that only a real change is announced. The rest runs for
    // an unchanged value too: calling this again with the same state applies titles, images and
    // colours set since.
    const bool changed = selected_ != selected;
    selected_ = selected;
    if (changed) {
        VXAccessible::stateChanged(this, accessibleKind_ == AccessibleKind::Switch);
    }
    // The test is for null, not for empty: an empty selected title that is not null blanks the
    // text. With both titles null the text stays as it is.
    if (selected && !selectedTitle_.isNull()) {
        setText(selectedTitle_);
    } else if (!normalTitle_.isNull()) {
        setText(normalTitle_);
    }
    // Outside layer mode the values are picked at paint time, so a repaint is enough and the
    // stored image, colour and fill are left alone.
    if (!isWantsUpdateLayer_) {
        update();
        return;
    }
    // Each part falls back to its normal value, and with neither set keeps what it has. This is
    // also where layer mode gets its title colour for the state: updateLayer() refreshes image and
    // fill but not color_, so a press leaves the title's colour alone.
    if (selected) {
        const QPixmap image = isSet(selectedImage_) ? selectedImage_ : normalImage_;
        if (isSet(image)) {
            image_ = image;
        }
        const QColor titleColor = isSet(selectedColor_) ? selectedColor_ : normalColor_;
        if (isSet(titleColor)) {
            setColor(titleColor);
        }
        const QColor fill = isSet(bgSelectedColor_) ? bgSelectedColor_ : bgNormalColor_;
        if (isSet(fill)) {
            layer_.backgroundColor = fill;
        }
    } else {
        if (isSet(normalImage_)) {
            image_ = normalImage_;
        }
        if (isSet(normalColor_)) {
            setColor(normalColor_);
        }
        if (isSet(bgNormalColor_)) {
            layer_.backgroundColor = bgNormalColor_;
        }
    }
    update();
}

void VXButton::setColor(const QColor& color)
{
    // Shows in layer mode only; paintDrawn() takes the title colour from the values kept per
    // state.
    color_ = color;
    update();
}

void VXButton::setButtonTitle(const QString& title)
{
    // Changes the shown text but not normalTitle_ or selectedTitle_, so the next setSelected()
    // puts a stored title back if there is one.
    setText(title);
    update();
}

void VXButton::setImage(const QPixmap& image)
{
    // In layer mode the next paint replaces this picture if the current state has one of its own.
    // Outside it, image_ only feeds sizeHint().
    image_ = image;
    update();
}

void VXButton::setRadius(qreal radius)
{
    // Rounds the fill drawn by paintDrawn(). The layer's fill, the clip and the border follow
    // layer_.cornerRadius, which is a separate value.
    if (radius != radius_) {
        radius_ = radius;
        update();
    }
}

void VXButton::setRectCorners(std::int64_t corners)
{
    if (corners != rectCorners_) {
        rectCorners_ = corners;
        update();
    }
}

void VXButton::setImageContainTop(qreal value)
{
    // Setting one side clears the opposite one: top 5 and then bottom 3 leaves top 0 and bottom 3,
    // with left and right untouched. The setters for image and title insets only store the value,
    // which paintDrawn() uses at the next paint; layer mode ignores it.
    imageInsets_.top = value;
    imageInsets_.bottom = 0;
}
void VXButton::setImageContainBottom(qreal value)
{
    imageInsets_.bottom = value;
    imageInsets_.top = 0;
}
void VXButton::setImageContainLeft(qreal value)
{
    imageInsets_.left = value;
    imageInsets_.right = 0;
}
void VXButton::setImageContainRight(qreal value)
{
    imageInsets_.right = value;
    imageInsets_.left = 0;
}
void VXButton::setTitleContainTop(qreal value)
{
    titleInsets_.top = value;
    titleInsets_.bottom = 0;
}
void VXButton::setTitleContainBottom(qreal value)
{
    titleInsets_.bottom = value;
    titleInsets_.top = 0;
}
void VXButton::setTitleContainLeft(qreal value)
{
    titleInsets_.left = value;
    titleInsets_.right = 0;
}
void VXButton::setTitleContainRight(qreal value)
{
    titleInsets_.right = value;
    titleInsets_.left = 0;
}

void VXButton::setAlphaValue(qreal alpha)
{
    alpha_ = std::clamp<qreal>(alpha, 0, 1);
    update();
}

void VXButton::changeEvent(QEvent* event)
{
    // With useDisalbeStyle_ on, the enabled state takes over alpha_: an opacity of 0.7 from
    // setAlphaValue() becomes 0.4 on disabling and 1.0, not 0.7, on enabling again. Qt sends this
    // event for a disabled parent as well.
    if (event->type() == QEvent::EnabledChange && useDisalbeStyle_) {
        alpha_ = isEnabled() ? 1.0 : 0.4;
        update();
    }
    QAbstractButton::changeEvent(event);
}

VXButtonStyle::Flags VXButton::flags() const
{
    return {isEnabled(), selected_, isDown(), isHovor_};
}

VXButton::Painted VXButton::drawnValues()
{
    // Fill, image and title colour each resolve a state of their own, from the values set for that
    // part. A selected button with a selected title colour but no selected fill can thus draw that
    // title over another state's fill.
    const VXButtonStyle::Flags state = flags();
    Painted painted;
    painted.background = pick(VXButtonStyle::drawnState(state, presence(bgSelectedColor_, bgHighlightedColor_,
                                                                        bgDisableColor_, bgHovorColor_)),
                              bgNormalColor_, bgSelectedColor_, bgHighlightedColor_, bgDisableColor_, bgHovorColor_);
    painted.image =
        pick(VXButtonStyle::drawnState(state, presence(selectedImage_, highlightedImage_, disableImage_, hovorImage_)),
             normalImage_, selectedImage_, highlightedImage_, disableImage_, hovorImage_);
    const VXButtonStyle::State titleState =
        VXButtonStyle::drawnState(state, presence(selectedColor_, highlightedColor_, disableColor_, hovorColor_));
    // This write is why the method is not const. A disabled button stores nothing; if its colour
    // comes out invalid, paintDrawn() uses the same grey for that paint.
    if (titleState == VXButtonStyle::State::Normal && state.enabled && !isSet(normalColor_)) {
        // An enabled button without a title colour takes the kit's dark grey, and keeps it.
        normalColor_ = kDefaultTitleColor;
    }
    painted.title = pick(titleState, normalColor_, selectedColor_, highlightedColor_, disableColor_, hovorColor_);
    return painted;
}

void VXButton::updateLayer()
{
    QPixmap image;
    QColor fill;
    switch (VXButtonStyle::layerState(flags())) {
        case VXButtonStyle::State::Disabled:
            image = disableImage_;
            fill = bgDisableColor_;
            break;
        case VXButtonStyle::State::Highlighted:
            image = highlightedImage_;
            fill = bgHighlightedColor_;
            break;
        case VXButtonStyle::State::Selected:
            image = selectedImage_;
            fill = bgSelectedColor_;
            break;
        default:
            image = normalImage_;
            fill = bgNormalColor_;
            break;
    }
    // A state without a value of its own leaves the stored one in place: pressing a button that
    // has only a normal fill keeps that fill. For a selected button, setSelected() has already
    // stored the normal value as the fallback.
    if (isSet(image)) {
        image_ = image;
    }
    if (isSet(fill)) {
        layer_.backgroundColor = fill;
    }
}

// --- painting -------------------------------------------------------------------------------

void VXButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(alpha_);
    const QRectF bounds(rect());
    // Has to come before paintBackground(), which reads the fill stored here.
    if (isWantsUpdateLayer_) {
        updateLayer();
    }
    // A layer with rounded corners shows the button's own drawing inside them too: a drawn fill
    // (a button from buttonWithfont with a layer radius) is as round as the layer's.
    if (layer_.cornerRadius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(bounds, layer_.cornerRadius, layer_.cornerRadius);
        // The clip stays on to the end of the paint, so content, border and ring are all cut to
        // this rounding.
        painter.setClipPath(rounded);
    }
    layer_.paintBackground(painter, bounds);
    if (isWantsUpdateLayer_) {
        paintLayerMode(painter);
    } else {
        paintDrawn(painter);
    }
    // Drawn after the content, so that an image reaching the edge does not cover the border.
    layer_.paintBorder(painter, bounds);
    if (VXKeyboardFocus::showsRing(this)) {
        // A switch's ring follows its pill; any other button's, its corners.
        const qreal corner =
            layer_.cornerRadius > 0 || accessibleKind_ != AccessibleKind::Switch ? layer_.cornerRadius : height() / 2.0;
        // With no layer radius, a switch 24 high gets a corner of 12, round at both ends, and any
        // other button gets 0, a square ring.
        VXKeyboardFocus::paintRing(painter, bounds, corner);
    }
}

void VXButton::paintDrawn(QPainter& painter)
{
    const Painted painted = drawnValues();
    const QSizeF size(this->size());
    if (painted.background.isValid()) {
        painter.fillPath(VXButtonStyle::backgroundPath(size, radius_, rectCorners_), painted.background);
    }
    if (!painted.image.isNull()) {
        const QSizeF imageSize = VXImage::logicalSize(painted.image);
        const QPointF origin = VXButtonStyle::place(size, imageSize, imageInsets_, imagePosOffset_);
        // The source is the whole pixmap in its own pixels and the target is in widget units, so a
        // denser picture is fitted rather than cropped. Unlike in layer mode, an image larger than
        // the button is not scaled down.
        painter.drawPixmap(QRectF(origin, imageSize), painted.image, QRectF(painted.image.rect()));
    }
    const QString title = text();
    if (!title.isEmpty()) {
        const QRectF place = drawnTitleRect();
        // The rectangle's height tells whether the title was broken into lines. With a line height
        // of 16, one line gives 16 and stays under 16.5, while two give about 32; the half unit
        // absorbs rounding.
        const bool wrapped = place.height() > QFontMetricsF(font()).height() + 0.5;
        painter.setFont(font());
        painter.setPen(painted.title.isValid() ? painted.title : kDefaultTitleColor);
        painter.drawText(place,
                         wrapped ? Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap
                                 : Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         title);
    }
}

QRectF VXButton::drawnTitleRect() const
{
    const QString title = text();
    const QFontMetricsF metrics(font());
    const QSizeF size(this->size());
    const QSizeF oneLine(metrics.horizontalAdvance(title), metrics.height());
    const QPointF origin = VXButtonStyle::place(size, oneLine, titleInsets_, titlePosOffset_);
    // At least 1, so that a button narrower than its two margins still gives the text layout a
    // positive width.
    const qreal room = std::max<qreal>(1, size.width() - 2 * kWrapMargin);
    // With wrapping off, a title wider than the button keeps its full width on one line.
    if (!wrapsTitle_ || oneLine.width() <= room) {
        return {origin, oneLine};
    }
    // The huge height leaves the number of lines unlimited. Only the resulting height is used; the
    // width stays at the full room, in which each line is then centred.
    const QRectF lines =
        metrics.boundingRect(QRectF(0, 0, room, 1e6), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
    // The block is centred as a single line of its width would be; its first line stays where the
    // single line stood.
    const QPointF blockOrigin =
        VXButtonStyle::place(size, QSizeF(room, oneLine.height()), titleInsets_, titlePosOffset_);
    // A title that needs two lines of 16 gets a block 32 high starting where the single line
    // would, so extra lines grow downwards.
    return {QPointF(blockOrigin.x(), origin.y()), QSizeF(room, lines.height())};
}

void VXButton::paintLayerMode(QPainter& painter)
{
    if (!image_.isNull()) {
        // The image is scaled down to fit, never up, and centred.
        QSizeF imageSize = VXImage::logicalSize(image_);
        // A 40 by 20 image in a 20 by 20 button becomes 20 by 10 and is drawn at (0, 5).
        if (imageSize.width() > width() || imageSize.height() > height()) {
            imageSize = imageSize.scaled(QSizeF(size()), Qt::KeepAspectRatio);
        }
        const QPointF origin((width() - imageSize.width()) / 2, (height() - imageSize.height()) / 2);
        painter.drawPixmap(QRectF(origin, imageSize), image_, QRectF(image_.rect()));
    }
    const QString title = text();
    if (!title.isEmpty()) {
        painter.setFont(font());
        painter.setPen(color_.isValid() ? color_ : kDefaultTitleColor);
        // Centred over the image on a single line: insets, offsets and wrapsTitle_ have no effect
        // in this mode.
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, title);
    }
}

void VXButton::enterEvent(QEnterEvent* event)
{
    // Recorded whatever the button's other states are; VXButtonStyle decides at paint time which
    // state wins.
    isHovor_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void VXButton::leaveEvent(QEvent* event)
{
    isHovor_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QSize VXButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSizeF imageSize = VXImage::logicalSize(image_.isNull() ? normalImage_ : image_);
    // Image and title are not added up: the larger one decides in each direction. A title 50 wide
    // and 16 high with a 30 by 30 image gives 66 by 30. Insets and offsets are not counted, so a
    // button showing both side by side needs its size set by the caller.
    const int width = std::max(metrics.horizontalAdvance(text()) + 16, static_cast<int>(imageSize.width()));
    const int height = std::max(metrics.height() + 8, static_cast<int>(imageSize.height()));
    return {width, height};
}
