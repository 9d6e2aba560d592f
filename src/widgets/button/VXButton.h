#pragma once

#include "widgets/base/VXLayerStyle.h"
#include "widgets/button/VXButtonStyle.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <functional>
#include <optional>

// The general button of the widget kit. It keeps a title, an image, a title colour and a
// background colour for five states (normal, selected, highlighted = pressed, disabled, hover) and
// paints them itself, in one of two modes:
// - drawn mode (the default): background (with `radius` on the corners of `rectCorners`), image
//   and title, each placed by the edge insets and offsets; state precedence disabled, selected,
//   highlighted, hover, normal (VXButtonStyle::drawnState);
// - layer mode (isWantsUpdateLayer): the current image and title centred on the layer fill; the
//   state only swaps the image and the fill (highlight wins over selection; hover plays no part).
//
// A drawn-mode button may wrap its title (setWrapsTitle): a title wider than the button less
// kWrapMargin on each side is broken into centred lines between those margins, the first line
// where a single line would stand, the others below it.
//
// The button never dims its title when disabled: it paints the disabled colours it was given (or the
// normal ones), so no separate cell class is needed to keep them.
//
// A click never changes `selected` by itself: the action decides. Actions are callbacks run on
// clicked(); the clicked() signal is there too.
//
// The keyboard reaches every button with Tab (VXKeyboardFocus), Space presses it, and the ring shows
// while it has the keyboard's focus. A screen reader hears it by its title, else by the title of
// its row (VXAccessible::rowTitle), else by its accessible name or tooltip; a switch (a button of two
// pictures, or one marked so) is heard as a toggle with its on/off state, `selected` being on.
// Threads: main thread only.
class VXButton : public QAbstractButton {
    Q_OBJECT
public:
    using Action = std::function<void(VXButton* sender)>;

    explicit VXButton(QWidget* parent = nullptr);

    // Factories.
    static VXButton* switchWithImage(const QPixmap& image, const QPixmap& selectedImage, Action action = {},
                                     QWidget* parent = nullptr);
    static VXButton* switchWithColor(const QString& title, const QColor& normalColor, const QColor& selectedColor,
                                     Action action = {}, QWidget* parent = nullptr);
    static VXButton* buttonWithTitle(const QString& title, const std::optional<QFont>& font, const QColor& normalColor,
                                     const QColor& bgNormalColor, const QColor& bgHighlightedColor, Action action = {},
                                     QWidget* parent = nullptr);
    static VXButton* buttonWithImage(const QPixmap& image, const QPixmap& highlightedImage, Action action = {},
                                     QWidget* parent = nullptr);
    static VXButton* buttonWithImage(const QPixmap& image, const QPixmap& highlightedImage, const QColor& bgNormalColor,
                                     const QColor& bgHighlightedColor, Action action = {}, QWidget* parent = nullptr);
    static VXButton* buttonWithHovor(const QString& title, const QColor& normalColor, const QColor& hovorColor,
                                     const QColor& bgNormalColor, const QColor& bgHovorColor, Action action = {},
                                     QWidget* parent = nullptr);
    static VXButton* buttonWithImage(const QPixmap& image, const QPixmap& highlightedImage,
                                     const std::optional<QFont>& font, const QString& title, const QColor& normalColor,
                                     const QColor& highlightedColor, const QColor& bgNormalColor,
                                     const QColor& bgHighlightedColor, Action action = {}, QWidget* parent = nullptr);
    static VXButton* buttonWithTitle(const QString& title, const std::optional<QFont>& font, const QColor& normalColor,
                                     const QColor& selectedColor, const QColor& bgNormalColor,
                                     const QColor& bgSelectedColor, Action action = {}, QWidget* parent = nullptr);
    static VXButton* buttonWithfont(const std::optional<QFont>& font, const QString& normalTitle,
                                    const QString& selectedTitle, const QColor& normalColor,
                                    const QColor& selectedColor, const QColor& bgNormalColor,
                                    const QColor& bgSelectedColor, Action action = {}, QWidget* parent = nullptr);

    void setAction(Action action) { action_ = std::move(action); }

    // What a screen reader takes the button for.
    // A backdrop (a button that only catches the clicks around a card or over a page) is no control:
    // Tab passes it over and a screen reader hears a pane.
    enum class AccessibleKind { Button, Switch, Tab, Backdrop };
    AccessibleKind accessibleKind() const { return accessibleKind_; }
    void setAccessibleKind(AccessibleKind kind)
    {
        accessibleKind_ = kind;
        setProperty("kestrovaBackdrop", kind == AccessibleKind::Backdrop);
    }

    // Per-state values; absent = null string, null pixmap, invalid colour. Setters only store.
#define VX_BUTTON_VALUE(Type, name, Setter) \
    Type name() const                       \
    {                                       \
        return name##_;                     \
    }                                       \
    void Setter(const Type& value)          \
    {                                       \
        name##_ = value;                    \
    }
    VX_BUTTON_VALUE(QString, normalTitle, setNormalTitle)
    VX_BUTTON_VALUE(QString, selectedTitle, setSelectedTitle)
    VX_BUTTON_VALUE(QString, highlightedTitle, setHighlightedTitle)
    VX_BUTTON_VALUE(QString, disableTitle, setDisableTitle)
    VX_BUTTON_VALUE(QString, hovorTitle, setHovorTitle)
    VX_BUTTON_VALUE(QPixmap, normalImage, setNormalImage)
    VX_BUTTON_VALUE(QPixmap, selectedImage, setSelectedImage)
    VX_BUTTON_VALUE(QPixmap, highlightedImage, setHighlightedImage)
    VX_BUTTON_VALUE(QPixmap, disableImage, setDisableImage)
    VX_BUTTON_VALUE(QPixmap, hovorImage, setHovorImage)
    VX_BUTTON_VALUE(QColor, normalColor, setNormalColor)
    VX_BUTTON_VALUE(QColor, selectedColor, setSelectedColor)
    VX_BUTTON_VALUE(QColor, highlightedColor, setHighlightedColor)
    VX_BUTTON_VALUE(QColor, disableColor, setDisableColor)
    VX_BUTTON_VALUE(QColor, hovorColor, setHovorColor)
    VX_BUTTON_VALUE(QColor, bgNormalColor, setBgNormalColor)
    VX_BUTTON_VALUE(QColor, bgSelectedColor, setBgSelectedColor)
    VX_BUTTON_VALUE(QColor, bgHighlightedColor, setBgHighlightedColor)
    VX_BUTTON_VALUE(QColor, bgDisableColor, setBgDisableColor)
    VX_BUTTON_VALUE(QColor, bgHovorColor, setBgHovorColor)
    VX_BUTTON_VALUE(QSizeF, imagePosOffset, setImagePosOffset)
    VX_BUTTON_VALUE(QSizeF, titlePosOffset, setTitlePosOffset)
#undef VX_BUTTON_VALUE

    bool selected() const
    {
        return selected_;
    }
    void setSelected(bool selected);
    bool isHovor() const
    {
        return isHovor_;
    }
    void setIsHovor(bool hover)
    {
        isHovor_ = hover;
    }
    bool useDisalbeStyle() const
    {
        return useDisalbeStyle_;
    }
    void setUseDisalbeStyle(bool on)
    {
        useDisalbeStyle_ = on;
    }
    static constexpr qreal kWrapMargin = 8;
    bool wrapsTitle() const
    {
        return wrapsTitle_;
    }
    void setWrapsTitle(bool wraps)
    {
        wrapsTitle_ = wraps;
        update();
    }
    // Where a drawn-mode title's lines go, in the button's coordinates (one line unless it wraps).
    QRectF drawnTitleRect() const;
    bool isWantsUpdateLayer() const
    {
        return isWantsUpdateLayer_;
    }
    void setIsWantsUpdateLayer(bool on)
    {
        isWantsUpdateLayer_ = on;
    }
    bool wantsUpdateLayer() const
    {
        return isWantsUpdateLayer_;
    }

    // The title colour of layer mode; re-applies the title in it.
    QColor color() const
    {
        return color_;
    }
    void setColor(const QColor& color);
    // Sets the shown title and applies `color` to it.
    void setButtonTitle(const QString& title);
    // The shown image (the platform image of layer mode).
    QPixmap image() const
    {
        return image_;
    }
    void setImage(const QPixmap& image);

    qreal radius() const
    {
        return radius_;
    }
    void setRadius(qreal radius);
    std::int64_t rectCorners() const
    {
        return rectCorners_;
    }
    void setRectCorners(std::int64_t corners);

    qreal imageContainTop() const
    {
        return imageInsets_.top;
    }
    qreal imageContainBottom() const
    {
        return imageInsets_.bottom;
    }
    qreal imageContainLeft() const
    {
        return imageInsets_.left;
    }
    qreal imageContainRight() const
    {
        return imageInsets_.right;
    }
    void setImageContainTop(qreal value);
    void setImageContainBottom(qreal value);
    void setImageContainLeft(qreal value);
    void setImageContainRight(qreal value);
    qreal titleContainTop() const
    {
        return titleInsets_.top;
    }
    qreal titleContainBottom() const
    {
        return titleInsets_.bottom;
    }
    qreal titleContainLeft() const
    {
        return titleInsets_.left;
    }
    qreal titleContainRight() const
    {
        return titleInsets_.right;
    }
    void setTitleContainTop(qreal value);
    void setTitleContainBottom(qreal value);
    void setTitleContainLeft(qreal value);
    void setTitleContainRight(qreal value);

    // With useDisalbeStyle on, disabling the button (setEnabled) also dims all of it to 0.4.
    qreal alphaValue() const
    {
        return alpha_;
    }
    // The whole button's opacity (a view's alpha).
    void setAlphaValue(qreal alpha);

    // The backing layer: fill, corner radius and border drawn under and over the button.
    VXLayerStyle& layer()
    {
        return layer_;
    }
    const VXLayerStyle& layerStyle() const
    {
        return layer_;
    }

    // What drawn mode paints now: background colour, image and title colour (after the default
    // title colour rule).
    struct Painted {
        QColor background;
        QPixmap image;
        QColor title;
    };
    Painted drawnValues();
    // What layer mode applies now (absent values leave the previous ones in place).
    void updateLayer();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    VXButtonStyle::Flags flags() const;
    void paintDrawn(QPainter& painter);
    void paintLayerMode(QPainter& painter);

    Action action_;
    AccessibleKind accessibleKind_ = AccessibleKind::Button;
    QString normalTitle_, selectedTitle_, highlightedTitle_, disableTitle_, hovorTitle_;
    QPixmap normalImage_, selectedImage_, highlightedImage_, disableImage_, hovorImage_;
    QColor normalColor_, selectedColor_, highlightedColor_, disableColor_, hovorColor_;
    QColor bgNormalColor_, bgSelectedColor_, bgHighlightedColor_, bgDisableColor_, bgHovorColor_;
    QSizeF imagePosOffset_, titlePosOffset_;
    bool selected_ = false;
    bool isHovor_ = false;
    bool useDisalbeStyle_ = false;
    bool isWantsUpdateLayer_ = false;
    bool wrapsTitle_ = false;
    QColor color_;
    QPixmap image_;
    qreal radius_ = 0;
    std::int64_t rectCorners_ = 0;
    VXButtonStyle::Insets imageInsets_;
    VXButtonStyle::Insets titleInsets_;
    qreal alpha_ = 1.0;
    VXLayerStyle layer_;
};
