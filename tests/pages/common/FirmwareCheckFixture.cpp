/*
 * Puts a check's surroundings in place for a test: service settings that point the test
 * environment at a loopback server, a network session made from those settings, and a shown main
 * window registered as the host for pop-ups. Bodies handed to the serving helper become routes
 * under the test prefix, and the request counters look under the same prefix. Three process-wide
 * settings (service values, session manager, main window) are replaced on construction and reset
 * on destruction, so two fixtures must not be alive at once.
 */
#include "FirmwareCheckFixture.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/NetworkIdle.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace checktest {

FirmwareCheckFixture::FirmwareCheckFixture()
{
    EXPECT_TRUE(server.start());
    // The server has to be running before its base URL goes into the settings, and the settings
    // must be in place before the session below is built from them.
    platform::ServiceSettings::instance().setValuesForTesting(
        QJsonObject{{QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), server.baseUrl() + kTestPrefix},
                    {QLatin1String(VXNetworkConfiguration::kProductionBaseUrlSetting), kProductionBase}});
    // Both flags live in the shared user defaults, so they are set explicitly here instead of
    // relying on whatever value is there.
    setTestEnvironment(true);
    setUnlimited(false);
    session = std::make_shared<VXNetworkManager>(VXNetworkConfiguration::fromServiceSettings(true));
    VXNetworkManager::setSessionManager(session);
    window.resize(1138, 720);
    VXHostWindow::setMainWindow(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
}

FirmwareCheckFixture::~FirmwareCheckFixture()
{
    // Members are destroyed after this body has run, so the global pointer to the window is
    // cleared while the window still exists.
    VXHostWindow::setMainWindow(nullptr);
    VXNetworkManager::setSessionManager(nullptr);
    platform::ServiceSettings::instance().setValuesForTesting({});
}

VXUSBDevicePtr FirmwareCheckFixture::record(std::uint64_t type, std::uint16_t productId, const QString& version,
                                            const QString& serial, std::uint16_t vendorId)
{
    auto device = std::make_shared<VXUSBDevice>();
    device->setDeviceType(type);
    device->setVendor_id(vendorId);
    device->setProduct_id(productId);
    device->setVersion(version);
    device->setSerial_number(serial);
    return device;
}

QByteArray FirmwareCheckFixture::manifest(const QString& kernelVersion, const QStringList& kernelRules,
                                          const QStringList& appRules)
{
    QJsonObject object{{QStringLiteral("kernel_version"), kernelVersion},
                       {QStringLiteral("kernel_url"), QStringLiteral("https://files.invalid/fw.bin")}};
    // An empty list leaves its key out of the object altogether; it doesn't produce an empty
    // array.
    if (!kernelRules.isEmpty()) {
        object.insert(QStringLiteral("kernel_version_not_allow_upgrade"), QJsonArray::fromStringList(kernelRules));
    }
    if (!appRules.isEmpty()) {
        object.insert(QStringLiteral("macOS_app_version_not_allow_upgrade"), QJsonArray::fromStringList(appRules));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void FirmwareCheckFixture::serve(const QString& path, const QByteArray& body, int status, const QByteArray& contentType)
{
    // The prefix ends in a slash, so paths are given without a leading one:
    // "Held/device_upgrade.json" is served at "/test/Held/device_upgrade.json".
    server.route("GET", kTestPrefix + path, TestHttpServer::Response::with(status, body, contentType));
}

int FirmwareCheckFixture::requestsFor(const QString& path) const
{
    return server.requestCount(kTestPrefix + path);
}

int FirmwareCheckFixture::requests() const
{
    return static_cast<int>(server.requests().size());
}

void FirmwareCheckFixture::setTestEnvironment(bool on)
{
    platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), on);
}

void FirmwareCheckFixture::setUnlimited(bool on)
{
    platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kSupportUnlimitedUpgradeDefault), on);
}

bool FirmwareCheckFixture::waitFor(const std::function<bool()>& done)
{
    // A bound for replies that are expected, never a measure: a fetch from the loopback services
    // (signed configurations checked under the sanitizers) took more than five seconds on a busy
    // machine.
    return testsupport::processEventsUntil(done, 30000);
}

void FirmwareCheckFixture::settle()
{
    world.settle();
    testsupport::processPendingEvents();
}

bool FirmwareCheckFixture::waitForReplies()
{
    // The result is kept before settling, so the caller learns whether the network went idle,
    // while queued work is run in either case.
    const bool idle = testsupport::waitForIdleNetwork(session->httpSession());
    settle();
    return idle;
}

QList<VXAlertController*> FirmwareCheckFixture::alerts() const
{
    QList<VXAlertController*> shown;
    // The search covers all descendants of the window; alerts that exist but are hidden are left
    // out.
    for (VXAlertController* alert : window.findChildren<VXAlertController*>()) {
        if (alert->isVisible()) shown.append(alert);
    }
    return shown;
}

VXConfirmPopUpView* FirmwareCheckFixture::popUp() const
{
    for (VXConfirmPopUpView* view : window.findChildren<VXConfirmPopUpView*>()) {
        if (view->isVisible()) return view;
    }
    return nullptr;
}

QList<VXSheetLabel*> FirmwareCheckFixture::toasts() const
{
    // No visibility test here, unlike the two lookups above. To notice a new toast, compare the
    // count with one taken before the action.
    return window.findChildren<VXSheetLabel*>();
}

QString FirmwareCheckFixture::text(const char* key)
{
    return VXLanguageManager::manager().localStringbyKey(QString::fromLatin1(key));
}

} // namespace checktest
