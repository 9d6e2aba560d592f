#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// The access-point panel of the KJ1 Pro page: the QLX cameras that take the camera's access point,
// one row each, and two tips while there is none. The page places it under its access-point switch
// and shows its mask while the camera has not yet answered a switch.
//
// Layout: white, a 1-point white border with corner radius 4; the tips centred one above the
// other. The page sets the panel's top, left and width; its height is preferredHeight().
//
// Threads: main thread only.
class VXAPModeDetailView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 24;
    static constexpr int kGapBelowTop = 16;
    static constexpr int kBottomPadding = 16;

    explicit VXAPModeDetailView(QWidget* parent = nullptr);
    ~VXAPModeDetailView() override;

    // Builds the panel (tips, mask) and returns it.
    VXAPModeDetailView* initView();
    // Puts the panel into `superView` (when not there yet) below `topView` (nullptr: the top);
    // the holder of both lays the panel out with placeBelowTopView().
    void layoutWithSuperView(QWidget* superView, QWidget* topView);
    // Places the panel 16 below its top view (20 below the top without one), 24 inside the
    // superview's edges, preferredHeight() high.
    void placeBelowTopView();
    // Shows or hides the white mask over the panel.
    void controlMaskView(bool shown);
    bool isMaskShown() const;

    // The panel's height for its content.
    int preferredHeight() const;
    QLabel* notDetectedTip() const { return notDetectedTip_; }
    QLabel* usbConnectTip() const { return usbConnectTip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContent();

    QPointer<QWidget> superView_;
    QPointer<QWidget> topView_;
    QLabel* notDetectedTip_ = nullptr;
    QLabel* usbConnectTip_ = nullptr;
    QWidget* mask_ = nullptr;
};
