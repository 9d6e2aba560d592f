#pragma once

// What the account screens stand on in a test: a sandboxed home, an in-memory keyring, the virtual
// clock, the loopback account service behind the shared cloud session and account endpoints, the
// region probe answering from a test server, and a main window like the application's.
#include "cloud/account/VXBusiness.h"
#include "cloud/http/VXNetworkManager.h"
#include "cloud/image/ImageLoader.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "support/EventLoop.h"
#include "support/NetworkIdle.h"
#include "support/Sandbox.h"
#include "support/keychain/MemoryKeychain.h"
#include "support/server/LoopbackAccountService.h"
#include "support/server/TestHttpServer.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable failures for the texts the tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace accounttest {

inline const QString kPayloadKey = QStringLiteral("Kv7#qP2x");
inline const QString kEmail = QStringLiteral("ada@example.com");
inline const QString kPassword = QStringLiteral("secret-77");
inline const QString kPhone = QStringLiteral("13800138000");

class AccountUiFixture : public ::testing::Test {
protected:
    AccountUiFixture()
    {
        platform::Clock::setInstance(clock);
        platform::Keychain::setShared(keychain);
        // Log lines land in the sandbox, every level of them.
        VXLogger::resetSharedLoggerForTesting();
        VXLogger::sharedLogger()->setMinLevel(VXLogger::Debug);
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), true);
        VXLanguageManager::manager().reloadForTesting();
        EXPECT_TRUE(service.start());
        EXPECT_TRUE(web.start());
        web.route("GET", QStringLiteral("/ip"),
                  testsupport::TestHttpServer::Response::with(200, "203.0.113.7", "text/plain"));
        web.route("GET", QStringLiteral("/geo/203.0.113.7/json"),
                  testsupport::TestHttpServer::Response::with(200, R"({"country":"CN"})", "application/json"));
        settings = QJsonObject{{QLatin1String(VXAccountServiceSettings::kPayloadKeySetting), kPayloadKey},
                               {QLatin1String(VXAccountServiceSettings::kBaseUrlSetting), service.baseUrl()}};
        platform::ServiceSettings::instance().setValuesForTesting(settings);
        useSession(false);
        platform::UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
        window.resize(1138, 720);
        window.setCentralWidget(new QWidget);
        window.show();
        QApplication::setActiveWindow(&window);
        VXHostWindow::setMainWindow(&window);
        testsupport::processPendingEvents();
    }
    ~AccountUiFixture() override
    {
        VXHostWindow::setMainWindow(nullptr);
        delete window.takeCentralWidget();
        testsupport::processPendingEvents();
        platform::UrlOpener::setHandlerForTesting({});
        VXLogger::resetSharedLoggerForTesting();
        // The session, account client, user record, keyring, settings and clock belong to the
        // test's own application context and go with it.
    }

    // A fresh shared session; in the phone region the region probe has answered "CN" first.
    void useSession(bool phoneRegion)
    {
        VXNetworkConfiguration configuration;
        configuration.authorizationOrigin = QUrl(service.baseUrl());
        configuration.testEnvironment = true;
        if (phoneRegion) {
            configuration.publicIPEchoURL = web.url(QStringLiteral("/ip"));
            configuration.geolocationBaseURL = web.url(QStringLiteral("/geo"));
        }
        session = std::make_shared<VXNetworkManager>(configuration);
        VXNetworkManager::setSessionManager(session);
        freshAccountClient();
        if (phoneRegion) {
            EXPECT_TRUE(testsupport::processEventsUntil([this] { return session->inChina(); }));
        }
    }
    void setSetting(const char* key, const QString& value)
    {
        settings.insert(QLatin1String(key), value);
        platform::ServiceSettings::instance().setValuesForTesting(settings);
    }
    // Switches the interface language (type 1 to 10, 0 the system's).
    static void useLanguage(unsigned type)
    {
        platform::UserDefaults::standard().setValue(QLatin1String(VXLanguageTypeDefaultKey), static_cast<int>(type));
        VXLanguageManager::manager().reloadForTesting();
    }

    // The next use of VXBusiness::shared() makes a new client over the session and settings of now.
    static void freshAccountClient() { platform::AppContext::current().set<VXBusiness>(nullptr); }
    // The next use of the user record reads it back from storage, as at a new start.
    static void freshRecord() { platform::AppContext::current().set<VXDevicePersonInfo>(nullptr); }

    QWidget* content() { return window.centralWidget(); }
    VXDevicePersonInfo& record() { return VXDevicePersonInfo::sharedInstanced(); }

    // The toasts on screen, oldest first.
    QStringList toasts()
    {
        QStringList texts;
        for (VXSheetLabel* sheet : content()->findChildren<VXSheetLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            texts.append(sheet->textField()->text());
        }
        return texts;
    }
    bool overlayShown(QWidget* view) { return VXProgressHUD::HUDForView(view) != nullptr; }

    // Runs the event loop until `condition` holds (replies travel in real time).
    static void waitFor(const std::function<bool()>& condition)
    {
        ASSERT_TRUE(testsupport::processEventsUntil(condition));
        testsupport::processPendingEvents();
    }
    void advance(std::int64_t ms)
    {
        clock->advanceMs(ms);
        testsupport::processPendingEvents();
    }
    // Waits until every reply of the session has come in and been dealt with, and every picture load has come
    // back: what a click sent has reached the service by then, and nothing that follows a reply is still to run.
    // What a check that nothing was sent or shown waits for.
    void waitUntilQuiet()
    {
        ASSERT_TRUE(testsupport::waitForIdleNetwork(session->httpSession()));
        ASSERT_TRUE(testsupport::processEventsUntil(
            [] { return ImageLoader::shared().loadsInFlight() == 0 && ImageLoader::inOrder().loadsInFlight() == 0; }));
        testsupport::processPendingEvents();
    }

    // Every file below the sandboxed home, and the logger's lines, as one text.
    QString everythingWritten()
    {
        VXLogger::sharedLogger()->flush();
        QString text;
        QDirIterator files(sandbox.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly)) {
                text += QString::fromUtf8(file.readAll());
            }
        }
        return text;
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<testsupport::MemoryKeychain> keychain = std::make_shared<testsupport::MemoryKeychain>();
    testsupport::LoopbackAccountService service{kPayloadKey};
    testsupport::TestHttpServer web;
    QJsonObject settings;
    std::shared_ptr<VXNetworkManager> session;
    std::vector<QString> opened;
    QMainWindow window;
};

} // namespace accounttest
