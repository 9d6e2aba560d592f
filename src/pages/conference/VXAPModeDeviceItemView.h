#pragma once

#include "devices/conference/ConferenceCommands.h"
#include "devices/core/DeviceSession.h"
#include "pages/conference/VXDeviceSubViewController.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class VXButton;
class VXHIDDevice;

// One QLX camera in the access-point panel: its picture, its connection state and name, and the
// pair, settings and disconnect buttons. It follows "updateDeviceStatus" and "MacAddress" for its
// name: 0 not paired (pair), 1 connected (settings, disconnect), 2 offline (disconnect); other
// statuses are kept and change nothing on screen. Pair posts "startConnect", disconnect
// "StartDisconnect".
//
// The settings button opens the camera's settings in a sub-window over the main window
// (VXDeviceSubViewController, at most one at a time) and tells the master to show that camera
// (its MAC address needed); closing the sub-window posts "SetPLF", tells the master to leave the
// camera's view and takes the sub-window off. The holder may also hear each opening and closing.
//
// Layout: a white card with an 8-point inner margin; the picture 48 × 48 at the left, the status
// line and the name line beside it, the buttons at the right.
//
// Threads: main thread only.
class VXAPModeDeviceItemView : public QWidget {
    Q_OBJECT
public:
    // Opens (true) or closes (false) the camera sub-window of `row`.
    using SubWindow = std::function<void(VXAPModeDeviceItemView* row, bool open)>;

    VXAPModeDeviceItemView(std::shared_ptr<VXHIDDevice> masterDevice, QWidget* parent);
    ~VXAPModeDeviceItemView() override;

    void updateDeviceName(const QString& name);
    QString itemDeviceName() const { return itemDeviceName_; }
    std::int64_t QLXStatus() const { return QLXStatus_; }
    QString itemMacAddr() const { return itemMacAddr_; }
    bool isShowSubView() const { return isShowSubView_; }
    void setSubWindow(SubWindow subWindow) { subWindow_ = std::move(subWindow); }

    void startConnectAction();
    void QLXDeviceSetting();
    void deviceDisconnected();
    void closeSubView();

    QLabel* connectStatusTextField() const { return connectStatusTextField_; }
    QLabel* deviceNameTextField() const { return deviceNameTextField_; }
    VXButton* pairingButton() const { return pairingButton_; }
    VXButton* settingButton() const { return settingButton_; }
    VXButton* disconnectedButton() const { return disconnectedButton_; }
    VXDeviceSubViewController* QLXInfoViewController() const { return QLXInfoViewController_; }

    // The row's height for its content.
    int preferredHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateConnectStatus(const QVariantMap& userInfo);
    void receivceMacAddress(const QVariantMap& userInfo);
    void setQLXView(bool on);
    void setPairTitle(const QString& title);
    void layoutContent();

    std::shared_ptr<VXHIDDevice> masterDevice_;
    // The camera's settings over the main window; lives with the row (the window holds it while
    // it shows).
    QPointer<VXDeviceSubViewController> QLXInfoViewController_;
    std::unique_ptr<devices::FamilySession<conference::Setting>> masterSession_;
    SubWindow subWindow_;
    QString itemDeviceName_;
    QString itemMacAddr_;
    std::int64_t QLXStatus_ = 0;
    bool isShowSubView_ = false;
    QLabel* picture_ = nullptr;
    QLabel* connectStatusTextField_ = nullptr;
    QLabel* deviceNameTextField_ = nullptr;
    VXButton* pairingButton_ = nullptr;
    VXButton* settingButton_ = nullptr;
    VXButton* disconnectedButton_ = nullptr;
};
