#pragma once

// A sandboxed home, an in-memory keyring, the loopback account service and a session and
// endpoints pointed at it, with a fresh signed-in user record per test.
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "platform/core/AppContext.h"
#include "platform/core/ServiceSettings.h"
#include "platform/keychain/Keychain.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/keychain/MemoryKeychain.h"
#include "support/server/LoopbackAccountService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace cloudtest {

inline const QString kPayloadKey = QStringLiteral("Kv7#qP2x");

struct Reply {
    bool done = false;
    VXNetworkTaskPtr task;
    std::optional<QJsonDocument> envelope;
    std::optional<VXNetworkError> error;

    int code() const
    {
        return envelope && envelope->isObject()
                   ? envelope->object().value(QStringLiteral("head")).toObject().value(QStringLiteral("code")).toInt(-1)
                   : -1;
    }
    QJsonObject body() const
    {
        return envelope ? envelope->object().value(QStringLiteral("body")).toObject() : QJsonObject();
    }
};

class AccountFixture : public ::testing::Test {
protected:
    AccountFixture()
    {
        installServices();
        EXPECT_TRUE(service.start());
        VXNetworkConfiguration configuration;
        configuration.authorizationOrigin = QUrl(service.baseUrl());
        configuration.testEnvironment = true;
        session = std::make_shared<VXNetworkManager>(configuration);
        business = std::make_unique<VXBusiness>(
            session, VXAccountServiceSettings{service.baseUrl(), kPayloadKey, service.baseUrl()});
    }

    // The application starts again: a fresh context over the same keyring, settings and preferences.
    void newStart()
    {
        restartScope.reset();
        restartContext = std::make_unique<platform::AppContext>();
        restartScope = std::make_unique<platform::AppContext::Scope>(*restartContext);
        installServices();
    }
    void installServices()
    {
        platform::Keychain::setShared(keychain);
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{QLatin1String(VXAccountServiceSettings::kPayloadKeySetting), kPayloadKey}});
    }

    VXDevicePersonInfo& record() { return VXDevicePersonInfo::sharedInstanced(); }

    // Runs one endpoint call to its end.
    template <typename Call>
    Reply call(Call&& start)
    {
        auto reply = std::make_shared<Reply>();
        start(
            [reply](const VXNetworkTaskPtr& task, const QJsonDocument& envelope) {
                reply->task = task;
                reply->envelope = envelope;
                reply->done = true;
            },
            [reply](const VXNetworkTaskPtr& task, const VXNetworkError& error) {
                reply->task = task;
                reply->error = error;
                reply->done = true;
            });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return reply->done; }));
        testsupport::processPendingEvents();
        return *reply;
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<testsupport::MemoryKeychain> keychain = std::make_shared<testsupport::MemoryKeychain>();
    testsupport::LoopbackAccountService service{kPayloadKey};
    std::shared_ptr<VXNetworkManager> session;
    std::unique_ptr<VXBusiness> business;
    // The context of a new start (newStart), in force until the next one or the end of the test.
    std::unique_ptr<platform::AppContext> restartContext;
    std::unique_ptr<platform::AppContext::Scope> restartScope;
};

} // namespace cloudtest
