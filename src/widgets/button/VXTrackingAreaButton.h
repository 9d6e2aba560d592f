#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <functional>
#include <memory>

class VXPopover;

// The small information button of the pages: it shows `trackingImage` while the mouse is over it
// and, with a tip text or a view, a popover next to it (tip: to the right; view: to the left).
// Leaving the button or scrolling over it restores the image and closes the popover; the scroll
// is not passed on. The button owns its popover, which closes when the button goes.
class VXTrackingAreaButton : public QAbstractButton {
    Q_OBJECT
public:
    using Action = std::function<void(VXTrackingAreaButton* sender)>;

    explicit VXTrackingAreaButton(QWidget* parent = nullptr);
    ~VXTrackingAreaButton() override;

    static VXTrackingAreaButton* buttonWithImage(const QPixmap& image, const QPixmap& trackingAreaImage,
                                                 Action action = {}, QWidget* parent = nullptr);
    static VXTrackingAreaButton* buttonWithTips(const QString& tips, const QPixmap& nomalImage,
                                                const QPixmap& trackingAreaImage, QWidget* parent = nullptr);
    // The button takes over `view` (its popover owns it).
    static VXTrackingAreaButton* buttonWithView(QWidget* view, const QPixmap& nomalImage,
                                                const QPixmap& trackingAreaImage, QWidget* parent = nullptr);
    static VXTrackingAreaButton* buttonWithTarget(Action action, QWidget* parent = nullptr);

    QPixmap normalImage() const { return normalImage_; }
    // Stores the image and shows it.
    void setNormalImage(const QPixmap& image);
    QPixmap trackingImage() const { return trackingImage_; }
    void setTrackingImage(const QPixmap& image) { trackingImage_ = image; }
    QString tips() const { return tips_; }
    void setTips(const QString& tips);
    QWidget* popView() const { return popView_; }
    void setPopView(QWidget* view);
    VXPopover* popover() const { return popover_.get(); }
    // The image shown now.
    QPixmap image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void restore();

    Action action_;
    QPixmap normalImage_;
    QPixmap trackingImage_;
    QPixmap image_;
    QString tips_;
    QWidget* popView_ = nullptr;
    std::unique_ptr<VXPopover> popover_;
};
