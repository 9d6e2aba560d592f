#pragma once

#include "widgets/base/VXWeakDelegate.h"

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

// The header strip of a page: a centred white title and up to three image buttons (left, right
// and near-right, just left of the right one), hidden until their image is set. It draws no
// background of its own.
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VXButton* makeButton(int tag);
    void setImage(VXButton* button, QSizeF* size, const QPixmap& image);
    void layoutParts();

    VXWeakDelegate<VXTitleBarDelegate> delegate_;
    VXButton* leftButton_ = nullptr;
    VXButton* rightButton_ = nullptr;
    VXButton* nearRightButton_ = nullptr;
    QLabel* titleField_ = nullptr;
    QSizeF leftSize_{24, 24};
    QSizeF rightSize_{24, 24};
    QSizeF nearRightSize_{24, 24};
};
