#pragma once

#include "devices/conference/ConferenceCommands.h"
#include "devices/core/DeviceSession.h"
#include "devices/core/services/VXAPModeService.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The access-point notifications: the KJ1 Pro page, the access-point panel, its camera rows and
// the QLX camera page talk through them, each with the camera's name.
namespace apmode {
inline const QString kWhoIsQLX = QStringLiteral("WHOISQLX");
inline const QString kIAmQLX = QStringLiteral("IAMQLX");
inline const QString kStartConnect = QStringLiteral("startConnect");
inline const QString kUpdateDeviceStatus = QStringLiteral("updateDeviceStatus");
inline const QString kMacAddress = QStringLiteral("MacAddress");
inline const QString kStartDisconnect = QStringLiteral("StartDisconnect");
inline const QString kUsbQLXRemove = QStringLiteral("usbQLXRemove");
inline const QString kSetPLF = QStringLiteral("SetPLF");
inline const QString kDeviceNameKey = QStringLiteral("deviceName");
inline const QString kDeviceInfoKey = QStringLiteral("deviceInfo");
inline const QString kMacAddrInfoKey = QStringLiteral("MacAddrInfo");
} // namespace apmode

// The process-wide keeper of the QLX cameras plugged in by USB, which a KJ1 Pro hands its access
// point to. The device manager hands it every QLX camera that arrives; it asks each for its name
// and lists the name with the camera that told it (a name once, with its first camera). On
// "WHOISQLX" it announces every listed camera with "IAMQLX" (as it does after every name reply);
// on "startConnect" it sends the master's network name and password to the camera of that name
// only; when a listed camera is unplugged it posts "usbQLXRemove" and forgets it.
//
// Each camera asked has a session of its own; the replies of one camera are never credited to
// another, and a camera that leaves takes its name with it. The network name and password are
// kept in memory only: no log line carries a report of a camera in the clear.
//
// Threads: main thread only (the device manager's calls, the replies and the notifications).
class VXAPModeController : public QObject, public VXAPModeService {
    Q_OBJECT
public:
    VXAPModeController();
    ~VXAPModeController() override;

    // The application context's controller, made and installed as the device manager's
    // access-point service on first use (the conference pages' registration installs it at start).
    static std::shared_ptr<VXAPModeController> manager();

    void updateQLXListWithDevice(const std::shared_ptr<VXHIDDevice>& device) override;
    void removeDeviceWithUSBInfo(const VXUSBInfoPtr& info) override;

    void setWIFINameValue(const QString& name) { wifiName_ = name; }
    void setWIFIPasswordValue(const QString& password) { wifiPassword_ = password; }
    QString getWIFIName() const { return wifiName_; }

    // The listed names, in the order they were first told.
    QStringList QLXDeviceName() const;

    // "WHOISQLX" and "startConnect".
    void masterDetected();
    void deviceStartConnect(const QString& name);

private:
    using Session = devices::FamilySession<conference::Setting>;
    struct Camera {
        std::shared_ptr<VXHIDDevice> device;
        std::unique_ptr<Session> session;
        QString name; // empty until the camera told it and it was listed
        std::uint64_t listedAt = 0;
    };
    void nameReplied(VXHIDDevice* device, const QString& name);
    void forget(VXHIDDevice* device);

    std::vector<Camera> cameras_;
    std::uint64_t listings_ = 0;
    QString wifiName_;
    QString wifiPassword_;
};
