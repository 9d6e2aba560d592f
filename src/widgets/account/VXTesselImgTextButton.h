#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <functional>

class TesselTextField;
class VXImageView;
class VXTesselTextField;

// A button made of a text label and an image view, with per-state images and title colours. Two
// fixed layouts: position 0 puts the image (of the given size) at the right edge with the label
// across the whole button; position 1 puts the image at the left edge and the label 6 points after
// it; any other position leaves both unplaced for the owner to lay out.
//
// Clicking sends the action only; the owner decides whether `selected` changes. setSelected()
// shows the selected image while selected when both images are set, and the selected colour when
// both colours are set.
//
// Threads: main thread only.
class VXTesselImgTextButton : public QAbstractButton {
    Q_OBJECT
public:
    using Action = std::function<void(VXTesselImgTextButton* sender)>;
    enum Position : unsigned { ImageAfterText = 0, ImageBeforeText = 1 };
    static constexpr qreal kImageTextGap = 6;

    static VXTesselImgTextButton* buttonWithTitle(const QString& title, const QColor& textColor,
                                                  const QColor& selectedColor, const QFont& textFont,
                                                  const QPixmap& normalImage, const QPixmap& selectedImage,
                                                  Action action, QSizeF imageSize, unsigned position = ImageAfterText,
                                                  QWidget* parent = nullptr);
    // No selected colour.
    static VXTesselImgTextButton* buttonWithTitle(const QString& title, const QColor& textColor, const QFont& textFont,
                                                  const QPixmap& normalImage, const QPixmap& selectedImage,
                                                  Action action, QSizeF imageSize, unsigned position = ImageAfterText,
                                                  QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool selected);

    // The label's inner field and the label widget itself.
    TesselTextField* textLabel() const;
    VXTesselTextField* labelWidget() const { return label_; }
    VXImageView* imageView() const { return imageView_; }
    QSizeF imageSize() const { return imageSize_; }
    unsigned position() const { return position_; }

    // Position 0 only: the label's right edge `gap` points left of the image instead of at the
    // button's right edge.
    void setLabelGapBeforeImage(qreal gap);

    // Stored; they apply at the next setSelected().
    QColor normalColor() const { return normalColor_; }
    void setNormalColor(const QColor& color) { normalColor_ = color; }
    QColor selectedColor() const { return selectedColor_; }
    void setSelectedColor(const QColor& color) { selectedColor_ = color; }
    QColor highlightedColor() const { return highlightedColor_; }
    void setHighlightedColor(const QColor& color) { highlightedColor_ = color; }
    QPixmap normalImage() const { return normalImage_; }
    void setNormalImage(const QPixmap& image) { normalImage_ = image; }
    QPixmap selectedImage() const { return selectedImage_; }
    void setSelectedImage(const QPixmap& image) { selectedImage_ = image; }
    QPixmap highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const QPixmap& image) { highlightedImage_ = image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit VXTesselImgTextButton(QWidget* parent = nullptr);
    void layoutParts();

    Action action_;
    bool selected_ = false;
    VXTesselTextField* label_ = nullptr;
    VXImageView* imageView_ = nullptr;
    QSizeF imageSize_;
    unsigned position_ = ImageAfterText;
    qreal labelGapBeforeImage_ = -1;
    QColor normalColor_, selectedColor_, highlightedColor_;
    QPixmap normalImage_, selectedImage_, highlightedImage_;
};
