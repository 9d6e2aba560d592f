/*
 * Builds a self-contained world for each test: the constructor replaces shared platform state,
 * starts three loopback servers and creates the session and business objects that talk to them.
 * services() then packs these into the bundle a view is constructed with. It lends business and
 * images as raw pointers, so a view must be gone before the fixture is. The destructor resets the
 * language and the keychain, which are process-wide and would otherwise carry over into the next
 * test.
 */
#pragma once

// What every support-centre test stands on: a sandboxed home, the loopback catalogue and account
// services and a picture server on 127.0.0.1, a session in the test environment pointed at them,
// and the services handed to the views.
#include "cloud/account/VXBusiness.h"
#include "cloud/http/VXNetworkManager.h"
#include "cloud/image/ImageLoader.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/VXSupportServices.h"
#include "support/keychain/MemoryKeychain.h"
#include "support/server/LoopbackAccountService.h"
#include "support/server/LoopbackCatalogueService.h"
#include "support/server/TestHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace supporttest {

// Given both to the loopback account service and to the business settings, since the two ends have
// to hold the same key.
inline const QString kPayloadKey = QStringLiteral("Fb7#qP2x");
// Read by index together with kLanguageTypes, so an entry added here needs one at the same place
// there: index 3 pairs "ja" with 4.
inline const char* const kLanguageFolders[] = {"en", "zh-Hans", "zh-Hant", "ja", "de", "fr", "es", "it", "pt-BR", "ru"};
// The language type of each folder above.
inline const unsigned kLanguageTypes[] = {3, 1, 2, 4, 5, 6, 7, 8, 9, 10};

inline QByteArray png(const QColor& color, QSize size = QSize(72, 50))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The widgets of `type` inside `root`, in creation order.
template <typename Widget>
QList<Widget*> widgetsOf(QWidget* root)
{
    return root->findChildren<Widget*>();
}

class SupportFixture : public ::testing::Test {
protected:
    SupportFixture()
    {
        platform::Keychain::setShared(keychain);
        platform::ServiceSettings::instance().setValuesForTesting({});
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), true);
        // The servers start before the configuration is filled in, so the addresses below come
        // from servers that already listen.
        EXPECT_TRUE(catalogue.start());
        EXPECT_TRUE(pictures.start());
        EXPECT_TRUE(account.start());
        VXNetworkConfiguration configuration;
        configuration.testEnvironment = true;
        configuration.authorizationOrigin = QUrl(account.baseUrl());
        configuration.feedbackOrigin = QUrl(account.baseUrl());
        session = std::make_shared<VXNetworkManager>(configuration);
        business = std::make_unique<VXBusiness>(
            session, VXAccountServiceSettings{account.baseUrl(), kPayloadKey, account.baseUrl()});
    }
    ~SupportFixture() override
    {
        VXLanguageManager::manager().setLanguageByType(0);
        platform::Keychain::setShared(nullptr);
    }

    VXSupportServices services() const
    {
        VXSupportServices services;
        services.session = session;
        services.business = business.get();
        services.images = images.get();
        services.settings.catalogueTestDomain = catalogue.domain();
        return services;
    }

    // An address where nothing answers: the catalogue as it is without network.
    static QString closedDomain()
    {
        testsupport::TestHttpServer closed;
        EXPECT_TRUE(closed.start());
        const QString domain = QStringLiteral("127.0.0.1:%1").arg(closed.port());
        closed.stop();
        return domain;
    }

    QString pictureUrl(const QString& path) const { return pictures.baseUrl() + path; }

    // Declared first, so it is set up before the other members and torn down after them.
    testsupport::Sandbox sandbox;
    std::shared_ptr<testsupport::MemoryKeychain> keychain = std::make_shared<testsupport::MemoryKeychain>();
    testsupport::LoopbackCatalogueService catalogue;
    testsupport::TestHttpServer pictures;
    testsupport::LoopbackAccountService account{kPayloadKey};
    std::shared_ptr<VXNetworkManager> session;
    std::unique_ptr<VXBusiness> business;
    std::unique_ptr<ImageLoader> images = std::make_unique<ImageLoader>();
};

} // namespace supporttest
