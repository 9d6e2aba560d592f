#pragma once

#include "pages/conference/VXAPModeDeviceItemView.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class VXHIDDevice;

// The access-point panel of the KJ1 Pro page: the QLX cameras that take the camera's access point,
// one row each, and two tips while there is none. The page places it under its access-point switch
// and shows its mask while the camera has not yet answered a switch.
//
// Rows come with addDeviceItem() (a name once; the page decides) and go with "usbQLXRemove" for
// their name, unless the camera is connected (status 1), or all at once with clearAllItemView(),
// which closes an open camera sub-window first. A row that goes is destroyed with its observers.
// Without rows the two tips show.
//
// Layout: white, a 1-point white border with corner radius 4; the tips centred one above the
// other, or the rows 4 apart from the top, the panel ending 10 below the last. The holder sets the
// panel's top, left and width; its height is preferredHeight(), and heightChanged() tells the
// holder to lay its column out again.
//
// Threads: main thread only.
class VXAPModeDetailView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 24;
    static constexpr int kGapBelowTop = 16;
    static constexpr int kBottomPadding = 16;

    static constexpr int kRowGap = 4;
    static constexpr int kBelowLastRow = 10;

    explicit VXAPModeDetailView(QWidget* parent = nullptr);
    ~VXAPModeDetailView() override;

    // Builds the panel (tips, mask) and returns it.
    VXAPModeDetailView* initView();
    // Puts the panel into `superView` (when not there yet) below `topView` (nullptr: the top);
    // the holder of both lays the panel out with placeBelowTopView().
    void layoutWithSuperView(QWidget* superView, QWidget* topView);
    // The view the panel stands below from now on (the holder's lower of a heading and its switch).
    void setTopView(QWidget* topView) { topView_ = topView; }
    // Places the panel 16 below its top view (20 below the top without one), 24 inside the
    // superview's edges, preferredHeight() high.
    void placeBelowTopView();
    // Shows or hides the white mask over the panel.
    void controlMaskView(bool shown);
    bool isMaskShown() const;

    // A row for `name` (nothing for an empty name), relaying through `masterDevice`.
    void addDeviceItem(const QString& name, std::shared_ptr<VXHIDDevice> masterDevice);
    // "usbQLXRemove": the row of that name goes unless its camera is connected.
    void removeDeviceItem(const QString& name);
    void clearAllItemView();
    const std::vector<VXAPModeDeviceItemView*>& deviceViewList() const { return deviceViewList_; }
    // What opens and closes a row's camera sub-window.
    void setSubWindow(VXAPModeDeviceItemView::SubWindow subWindow) { subWindow_ = std::move(subWindow); }

    // The panel's height for its content.
    int preferredHeight() const;

    QLabel* notDetectedTip() const { return notDetectedTip_; }
    QLabel* usbConnectTip() const { return usbConnectTip_; }

signals:
    void heightChanged();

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
    std::vector<VXAPModeDeviceItemView*> deviceViewList_;
    VXAPModeDeviceItemView::SubWindow subWindow_;
};
