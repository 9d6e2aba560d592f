#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class VXButton;
class VXDeviceDetailView;

// A camera's settings over the main window: a dimmed backdrop that swallows every click over the
// whole content, and a white 840 × 480 panel centred on it with a title line, a close button, a
// separator and the hosted page. The page works through the master camera, by the camera's MAC
// address, which the holder hands over at every opening (initWindowsWithMacAddr).
//
// At most one is attached: showOver() takes every other one off the window first. The overlay
// follows the window's size. The close button tells the holder (`closed`), which takes it off.
//
// Threads: main thread only.
class VXDeviceSubViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kPanelSize{840, 480};
    // Gives the hosted page its master device and the camera's address (the page's own set-up).
    using Configure = std::function<void(VXDeviceDetailView* page, const VXUSBDevicePtr& master, const QString& mac)>;

    VXDeviceSubViewController(std::uint64_t deviceType, VXUSBDevicePtr masterDevice, const QString& title);
    ~VXDeviceSubViewController() override;

    // The page shown in the panel (owned from now on) and how it is set up at every opening.
    void setDeviceDetailView(VXDeviceDetailView* page, Configure configure = {});
    VXDeviceDetailView* deviceDetailView() const { return deviceDetailView_; }
    void setClosed(std::function<void()> closed) { closed_ = std::move(closed); }

    // Lays the overlay over `window`'s content, taking any other sub-window off it first.
    void showOver(QWidget* window);
    // Takes every sub-window off `window`.
    static void removeAll(QWidget* window);
    void initWindowsWithMacAddr(const QString& mac);
    // The close button's action.
    void close();

    QWidget* containView() const { return containView_; }
    VXButton* closeButton() const { return closeButton_; }
    QWidget* backdrop() const { return backdrop_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContent();

    std::uint64_t currentDeviceType_ = 0;
    VXUSBDevicePtr masterDevice_;
    QWidget* backdrop_ = nullptr;
    QWidget* containView_ = nullptr;
    QLabel* titleTextField_ = nullptr;
    VXButton* closeButton_ = nullptr;
    QWidget* splitLine_ = nullptr;
    VXDeviceDetailView* deviceDetailView_ = nullptr;
    Configure configure_;
    std::function<void()> closed_;
};
