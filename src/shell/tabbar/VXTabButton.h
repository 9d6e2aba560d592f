#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <functional>
#include <memory>

class VXPopover;

// One button of the left tab bar: an image on a coloured layer, with a tooltip popover while the
// mouse is over it.
//
// - selected: the selected image on the selected background; otherwise the normal image on the
//   normal background. The hover background is kept but not drawn.
// - hover (mouse over the button, less its last 16 points on the right): the tooltip opens to the
//   right of the button, pointing at (width − 16, height / 2); an unselected button shows its
//   highlighted image. Leaving closes the tooltip and restores the normal image.
//
// A click closes the tooltip: the page it opens has its heading where the tooltip stands; the
// tooltip comes again only when the mouse leaves and comes back.
//
// The keyboard reaches it with Tab and presses it with Space; the ring shows while it has the
// keyboard's focus. A screen reader hears a page tab named by its tooltip text, selected or not.
//
// The button owns its tooltip popover. Threads: main thread only.
class VXTabButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool selected READ selected)
public:
    using Action = std::function<void(VXTabButton* sender)>;

    static constexpr int kHoverInsetRight = 16;

    explicit VXTabButton(QWidget* parent = nullptr);
    ~VXTabButton() override;

    static VXTabButton* buttonWithNormalImage(const QPixmap& normalImage, const QColor& normalBackgroundColor,
                                              const QPixmap& selectedImage, const QColor& selectedBackgroundColor,
                                              const QPixmap& highlightedImage, const QColor& highlightedBackgroundColor,
                                              const QString& toolTips, Action action, QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool selected);

    QPixmap normalImage() const { return normalImage_; }
    void setNormalImage(const QPixmap& image) { normalImage_ = image; }
    QPixmap selectedImage() const { return selectedImage_; }
    void setSelectedImage(const QPixmap& image) { selectedImage_ = image; }
    QPixmap highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const QPixmap& image) { highlightedImage_ = image; }
    QColor normalBackgroundColor() const { return normalBackgroundColor_; }
    void setNormalBackgroundColor(const QColor& color) { normalBackgroundColor_ = color; }
    QColor selectedBackgroundColor() const { return selectedBackgroundColor_; }
    void setSelectedBackgroundColor(const QColor& color) { selectedBackgroundColor_ = color; }
    QColor highlightedBackgroundColor() const { return highlightedBackgroundColor_; }
    void setHighlightedBackgroundColor(const QColor& color) { highlightedBackgroundColor_ = color; }

    QString toolTips() const { return toolTips_; }
    // Stores the text; the tooltip popover around it is built when the mouse first comes over the
    // button (and built anew after a change of text).
    void setToolTips(const QString& text);
    // The tooltip popover once built, else null.
    VXPopover* popover() const { return popover_.get(); }

    // The image and layer colour shown now.
    QPixmap image() const { return image_; }
    QColor backgroundColor() const { return background_; }
    // The part of the button that starts the hover, in its own coordinates.
    QRect hoverRect() const;
    bool isHovering() const { return hovering_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void mouseEntered();
    void mouseExited();
    void trackPosition(QPointF position);
    // The tooltip popover, built on first use; null without a text.
    VXPopover* tooltipPopover();

    Action action_;
    bool selected_ = false;
    bool hovering_ = false;
    QPixmap normalImage_, selectedImage_, highlightedImage_;
    QColor normalBackgroundColor_, selectedBackgroundColor_, highlightedBackgroundColor_;
    QPixmap image_;
    QColor background_;
    QString toolTips_;
    std::unique_ptr<VXPopover> popover_;
};
