#pragma once

#include "widgets/base/VXWeakDelegate.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QLabel;
class VXButton;

// Told of presses of the title bar's buttons; every operation is optional.
class VXTitleBarDelegate {
public:
    virtual ~VXTitleBarDelegate() = default;
    virtual void leftPressed() {}
    virtual void rightPressed() {}
    virtual void nearRightPressed() {}
};

// The header strip of a page: a centred title and up to three image buttons (left, right and
// near-right, just left of the right one), hidden until their image is set. It draws no
// background of its own, so it reads the page's: on a dark page the title and the (white) button
// images are white; on a light page both take the dark text colour 0x282D30, so that neither
// vanishes into a white page.
class VXTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit VXTitleBar(QWidget* parent = nullptr);

    void setDelegate(VXTitleBarDelegate* delegate) { delegate_.set(delegate); }
    VXTitleBarDelegate* delegate() const { return delegate_.get(); }

    void setLeftImage(const QPixmap& image);
    void setRightImage(const QPixmap& image);
    void setNearRightImage(const QPixmap& image);
    void setTitle(const QString& title);
    QString title() const;

    VXButton* leftButton() const { return leftButton_; }
    VXButton* rightButton() const { return rightButton_; }
    VXButton* nearRightButton() const { return nearRightButton_; }
    QLabel* titleField() const { return titleField_; }

    // The action of the three buttons: tag 1 left, 2 right, 3 near-right.
    void buttonPressed(VXButton* sender);

    struct Frames {
        QRectF left, right, nearRight;
    };
    // Left button 28 from the left, right button 28 from the right, near-right button 28 left of
    // the right button; all vertically centred, at their sizes.
    static Frames buttonFrames(QSizeF barSize, QSizeF left, QSizeF right, QSizeF nearRight);

    // The colour of the title and the button images on the page behind the bar.
    QColor foregroundColor() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    VXButton* makeButton(int tag);
    void setImage(VXButton* button, QSizeF* size, const QPixmap& image);
    void layoutParts();
    // Title and button images in the colour the page behind the bar needs.
    void applyForeground();

    VXWeakDelegate<VXTitleBarDelegate> delegate_;
    VXButton* leftButton_ = nullptr;
    VXButton* rightButton_ = nullptr;
    VXButton* nearRightButton_ = nullptr;
    QLabel* titleField_ = nullptr;
    // The images as given (white glyphs); the buttons show them in the foreground colour.
    QPixmap leftImage_, rightImage_, nearRightImage_;
    QSizeF leftSize_{24, 24};
    QSizeF rightSize_{24, 24};
    QSizeF nearRightSize_{24, 24};
};
