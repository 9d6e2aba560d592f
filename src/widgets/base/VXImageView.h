#pragma once

#include <QPixmap>
#include <QWidget>

// An image view: shows its image scaled proportionally up or down to fit its bounds, centred;
// nothing when it has no image. It never takes clicks (they reach the view under it).
//
// Threads: main thread only.
class VXImageView : public QWidget {
    Q_OBJECT
public:
    explicit VXImageView(QWidget* parent = nullptr);
    explicit VXImageView(const QPixmap& image, QWidget* parent = nullptr);

    QPixmap image() const { return image_; }
    void setImage(const QPixmap& image);
    // Where the image is drawn inside the view (an empty rectangle without an image).
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap image_;
};
