#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class VXUSBDevice;
struct VXUpgradeModel;

// What the home controller uses of the account client, the upgrade flow and the device notice.
// Each is installed by the part of the program that provides it; until then the home controller
// leaves the feature out (no log-in request, no overlay, no notice) and says so in the log.
//
// Threads: main thread; install before the first home controller is built.

// The signed-in user record and the password log-in of the account service.
class VXAutoLogInService {
public:
    struct StoredAccount {
        QString token;
        QString account;
        QString password;
        QString cname; // country calling code of a phone account; empty for an e-mail account
    };
    using Success = std::function<void(const QJsonObject& reply)>;
    using Failure = std::function<void(const QString& error)>;

    virtual ~VXAutoLogInService() = default;
    // Runs `ready` on the main thread once storedAccount() can answer without waiting for the
    // keyring (at once by default).
    virtual void whenStoredAccountReady(std::function<void()> ready) { ready(); }
    virtual StoredAccount storedAccount() = 0;
    // Sends the log-in without waiting; exactly one of the closures runs later, on the main thread.
    virtual void login(const QString& account, const QString& password, const QString& token, const QString& cname,
                       Success success, Failure failure) = 0;
    // An empty value removes the stored entry.
    virtual void setToken(const QString& token) = 0;
    virtual void setUserId(const QString& userId) = 0;
    virtual void setUserPassword(const QString& password) = 0;

    // What the automatic log-in makes of the service's reply: code 200 with a token stores the
    // token; code 200 without one keeps the old token (storing nothing would sign the user out);
    // any other code signs the stored account out (user id, password and token cleared).
    void takeLogInReply(const QJsonObject& reply);
};

// The incompatible-device notice calls back into its holder.
class VXCompatibleControllerDelegate {
public:
    virtual ~VXCompatibleControllerDelegate() = default;
    virtual void showCompatibleList() = 0;
};

// One set per application (platform::AppContext); the home controller takes it when it is built.
class VXHomeServices {
public:
    // Builds the upgrade overlay for a device and starts its download; returns its view.
    using UpgradeOverlayFactory = std::function<QWidget*(const std::shared_ptr<VXUSBDevice>& device,
                                                         const std::shared_ptr<VXUpgradeModel>& upgradeModel)>;
    // Builds the incompatible-device notice with its delegate; returns its view.
    using CompatibleNoticeFactory = std::function<QWidget*(VXCompatibleControllerDelegate* delegate)>;

    // The services of the application (platform::AppContext::current()).
    static VXHomeServices& shared();

    void setAutoLogInService(std::shared_ptr<VXAutoLogInService> service) { autoLogIn_ = std::move(service); }
    std::shared_ptr<VXAutoLogInService> autoLogInService() const { return autoLogIn_; }
    void setUpgradeOverlayFactory(UpgradeOverlayFactory factory) { upgradeOverlay_ = std::move(factory); }
    UpgradeOverlayFactory upgradeOverlayFactory() const { return upgradeOverlay_; }
    void setCompatibleNoticeFactory(CompatibleNoticeFactory factory) { compatibleNotice_ = std::move(factory); }
    CompatibleNoticeFactory compatibleNoticeFactory() const { return compatibleNotice_; }

private:
    std::shared_ptr<VXAutoLogInService> autoLogIn_;
    UpgradeOverlayFactory upgradeOverlay_;
    CompatibleNoticeFactory compatibleNotice_;
};
