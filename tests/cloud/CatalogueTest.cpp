// The product catalogue's remote call: the endpoint built from a domain, locale codes, and calls
// against the loopback catalogue service with protobuf messages in Base64 inside JSON.
#include "cloud/catalogue/VXProductItemService.h"
#include "cloud/proto/ProductItem.pb.h"
#include "foundation/config/KestrovaConfig.h"
#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/LoopbackCatalogueService.h"

#include <gtest/gtest.h>

namespace {

using testsupport::LoopbackCatalogueService;
using testsupport::TestHttpServer;

// Each row is compared in fully encoded form. A domain that cannot be used gives an empty QUrl,
// which prints as an empty string and so matches the empty expectation.
TEST(ProductCatalogueEndpoint, DomainsBecomeTheServiceEndpoint)
{
    struct Case {
        const char* domain;
        const char* method;
        bool testEnvironment;
        const char* endpoint; // empty: unusable
    };
    const Case cases[] = {
        // A bare domain is HTTPS in production; only the test environment's service is plain HTTP.
        {"catalogue.example", "activity.kestrovaHomepage", false,
         "https://catalogue.example/api/v1?rpc_method=activity.kestrovaHomepage"},
        {"catalogue.example", "activity.kestrovaHomepage", true,
         "http://catalogue.example/api/v1?rpc_method=activity.kestrovaHomepage"},
        {"  https://catalogue.example:8443/some/path?x=1#top \n", "m", false,
         "https://catalogue.example:8443/api/v1?rpc_method=m"},
        {"HTTPS://Catalogue.Example", "m", false, "https://catalogue.example/api/v1?rpc_method=m"},
        {"10.0.0.5:8180", "a b&c=d+e#f", true, "http://10.0.0.5:8180/api/v1?rpc_method=a%20b%26c%3Dd%2Be%23f"},
        {"10.0.0.5:8180", "m", false, "https://10.0.0.5:8180/api/v1?rpc_method=m"},
        {"ftp://catalogue.example", "m", true, ""},
        {"file:///etc/passwd", "m", false, ""},
        {"   ", "m", false, ""},
        {"http://", "m", true, ""},
    };
    for (const Case& entry : cases) {
        const QUrl endpoint = VXProductItemService::URLComponentsWithDomain(
            QString::fromLatin1(entry.domain), QString::fromLatin1(entry.method), entry.testEnvironment);
        // The default form of QUrl::toString turns %20 back into a space, so FullyEncoded is
        // needed to see the escapes as they would be sent.
        EXPECT_EQ(endpoint.toString(QUrl::FullyEncoded), QString::fromLatin1(entry.endpoint))
            << entry.domain << (entry.testEnvironment ? " (test environment)" : " (production)");
    }
}

TEST(ProductCatalogueLocale, CodesByLanguageTypeAndSystemLanguage)
{
    // Types 1 to 10 have a code of their own. The numbers 11 and -1 stand for values outside that
    // range, which fall back to en_US.
    const std::pair<int, const char*> types[] = {{1, "zh_CN"}, {2, "zh_TW"},  {3, "en_US"},  {4, "ja_JP"},
                                                 {5, "de_DE"}, {6, "fr_FR"},  {7, "es_ES"},  {8, "it_IT"},
                                                 {9, "po_PO"}, {10, "ru_RU"}, {11, "en_US"}, {-1, "en_US"}};
    for (const auto& [type, code] : types) {
        EXPECT_EQ(VXProductItemRPCLanguage(type), QLatin1String(code)) << type;
    }
    // Chinese is decided by script or region: zh-Hant-TW, zh-TW and zh-HK give zh_TW, while
    // zh-Hans-CN gives zh_CN. For the other languages the first part of the tag is enough, so "de"
    // without a region works. An empty tag and a language with no code, such as nl-NL, give en_US.
    const std::pair<const char*, const char*> systems[] = {
        {"pt-BR", "po_PO"},      {"zh-Hant-TW", "zh_TW"}, {"zh-TW", "zh_TW"}, {"zh-HK", "zh_TW"},
        {"zh-Hans-CN", "zh_CN"}, {"ja-JP", "ja_JP"},      {"de", "de_DE"},    {"ru-RU", "ru_RU"},
        {"en-GB", "en_US"},      {"", "en_US"},           {"nl-NL", "en_US"},
    };
    for (const auto& [tag, code] : systems) {
        EXPECT_EQ(VXProductItemRPCLanguageForSystemLanguage(QLatin1String(tag)), QLatin1String(code)) << tag;
    }
}

// Two loopback servers stand side by side, service as the test domain and other as the production
// one, so the server that receives a request shows which environment the call chose. Each test
// begins in test mode.
class ProductCatalogue : public ::testing::Test {
protected:
    ProductCatalogue()
    {
        EXPECT_TRUE(service.start());
        EXPECT_TRUE(other.start());
        // The production side only has to count requests, so a bare JSON object is reply enough.
        other.route("POST", QStringLiteral("/api/v1"), TestHttpServer::Response::with(200, "{}", "application/json"));
        // The production address is given as a base URL with its scheme, because a bare domain
        // would become HTTPS outside test mode and never reach the loopback server.
        VXProductItemService::configureTestDomain(service.domain(), other.baseUrl());
        setTestMode(true);
    }
    // The domains are set through a static function and outlive the fixture. Clearing them keeps
    // the next test from calling servers that have already gone.
    ~ProductCatalogue() override { VXProductItemService::configureTestDomain(QString(), QString()); }

    static void setTestMode(bool on)
    {
        // The service looks up this preference itself, so a test can change environment between
        // two calls without building anything again.
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), on);
    }

    // What the two callbacks leave behind. Both optionals start empty, so has_value tells which
    // callback ran, and done tells whether either has run yet.
    struct Outcome {
        bool done = false;
        VXNetworkTaskPtr returned;
        std::optional<VXResponseObject> reply;
        std::optional<VXNetworkError> error;
    };
    // With wait the event loop runs until a callback has come. Without it the result is taken as
    // soon as requestWithRPCMethod returns, which lets a test prove that the callback ran inside
    // the call.
    Outcome call(const QString& method, const google::protobuf::MessageLite* message, bool wait = true)
    {
        // Both callbacks share ownership of the outcome, so one that comes after this method has
        // returned still writes to a live object.
        auto outcome = std::make_shared<Outcome>();
        outcome->returned = VXProductItemService::requestWithRPCMethod(
            session, method, message,
            [outcome](const VXNetworkTaskPtr&, const VXResponseObject& reply) {
                outcome->reply = reply;
                outcome->done = true;
            },
            [outcome](const VXNetworkTaskPtr&, const VXNetworkError& error) {
                outcome->error = error;
                outcome->done = true;
            });
        if (wait) {
            EXPECT_TRUE(testsupport::processEventsUntil([&] { return outcome->done; }));
        }
        // The caller gets a copy taken now; a callback that comes later does not change it.
        return *outcome;
    }

    // Members are built in this order and destroyed in reverse, so the sandbox is in place before
    // the servers, the session and the preference written in the constructor body, and it goes
    // last.
    testsupport::Sandbox sandbox;
    LoopbackCatalogueService service;
    TestHttpServer other;
    // The session keeps its test configuration even after setTestMode(false). That lets the plain
    // HTTP call to the production server through, which a session with the default configuration
    // refuses.
    VXNetworkManager session{testEnvironmentConfiguration()};

    static VXNetworkConfiguration testEnvironmentConfiguration()
    {
        VXNetworkConfiguration configuration;
        configuration.testEnvironment = true;
        return configuration;
    }
};

TEST_F(ProductCatalogue, HomePageCallCarriesTheRequestAndDecodesTheReply)
{
    KESTROVA::KestrovaHomePageReq request;
    // Type 9 gives po_PO, which differs from the en_US fallback, so finding it at the service
    // proves that the language really travelled.
    request.set_lang(VXProductItemRPCLanguage(9).toStdString());
    const Outcome outcome = call(QLatin1String(VXProductItemService::kHomePageMethod), &request);
    ASSERT_TRUE(outcome.reply.has_value());
    // The count comes before front(), which must not be called on an empty list.
    ASSERT_EQ(service.calls().size(), 1u);
    const auto sent = service.calls().front();
    EXPECT_EQ(sent.method, QLatin1String(VXProductItemService::kHomePageMethod));
    EXPECT_EQ(sent.lang, QStringLiteral("po_PO"));
    EXPECT_EQ(sent.body.value(QStringLiteral("client_type")).toInt(), 4);
    // The version and device name depend on the build and the machine, so only their JSON type is
    // checked.
    EXPECT_TRUE(sent.body.value(QStringLiteral("client_version")).isString());
    EXPECT_TRUE(sent.body.value(QStringLiteral("device_name")).isString());

    KESTROVA::KestrovaHomePageResp page;
    QString error;
    ASSERT_TRUE(VXProductItemService::decodeReply(*outcome.reply, page, &error)) << error.toStdString();
    ASSERT_EQ(page.list_size(), 1);
    // The language sent comes back inside the name, so this one value covers the whole round trip:
    // the message encoded, read by the service, answered and decoded here.
    EXPECT_EQ(page.list(0).name(), "Webcams po_PO");
    ASSERT_EQ(page.list(0).list_size(), 2);
    EXPECT_EQ(page.list(0).list(1).image_url(), "https://cdn.example/W2.png");
    EXPECT_EQ(page.list(0).list(1).link_url(), "https://www.example/W2");

    // The environment switch is read at every call.
    setTestMode(false);
    // The outcome is ignored on purpose, since the {} reply holds no page. What matters is where
    // the request went.
    call(QLatin1String(VXProductItemService::kHomePageMethod), &request);
    // The test service still has its one call from before, and the production server has gained
    // exactly one.
    EXPECT_EQ(service.calls().size(), 1u);
    EXPECT_EQ(other.requestCount(QStringLiteral("/api/v1")), 1);
}

TEST_F(ProductCatalogue, AnEmptyRequestIsSentAsAnEmptyBody)
{
    // A protobuf message with no field set serializes to zero bytes, and the Base64 of zero bytes
    // is empty text.
    KESTROVA::KestrovaHomePageReq empty;
    call(QLatin1String(VXProductItemService::kHomePageMethod), &empty);
    ASSERT_EQ(service.calls().size(), 1u);
    // The comparison is with a JSON string value because an absent req_body would give an
    // undefined value, which is not equal to it. Converting with toString would make the two look
    // alike.
    EXPECT_EQ(service.calls().front().body.value(QStringLiteral("req_body")), QJsonValue(QStringLiteral("")));
    // Zero bytes parse as a message with its fields at their defaults, so the service decodes the
    // request and sees an empty language.
    EXPECT_TRUE(service.calls().front().requestDecoded);
    EXPECT_EQ(service.calls().front().lang, QString());
}

TEST_F(ProductCatalogue, ServiceErrorsAndOddRepliesReachTheCallerToJudge)
{
    KESTROVA::KestrovaHomePageReq request;
    KESTROVA::KestrovaHomePageResp page;
    QString error;
    // An unknown method is still an answered call: it arrives through the success callback with
    // 404 in its JSON, and decodeReply is what turns it into a failure with the service's text.
    Outcome outcome = call(QStringLiteral("activity.unknown"), &request);
    ASSERT_TRUE(outcome.reply.has_value());
    EXPECT_EQ(outcome.reply->json.object().value(QStringLiteral("error_code")).toInt(), 404);
    EXPECT_FALSE(VXProductItemService::decodeReply(*outcome.reply, page, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("unknown method")));

    struct Case {
        const char* name;
        QByteArray body;
        QByteArray contentType;
    };
    // Each row breaks a different step of decodeReply. "/////w==" is valid Base64 for four 0xFF
    // bytes, a protobuf tag that never ends, so it passes the Base64 step and fails in the message
    // parser. The text "0" is not accepted for the number 0 in error_code.
    const Case cases[] = {
        {"not JSON", "<html>", "text/html"},
        {"data not Base64", R"({"error_code":0,"data":"***"})", "application/json"},
        {"data not the message", R"({"error_code":0,"data":"/////w=="})", "application/json"},
        {"no data", R"({"error_code":0})", "application/json"},
        {"code as text", R"({"error_code":"0","data":""})", "application/json"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The same path gets a canned reply on each pass, so the call itself stays unchanged and
        // only the answer differs.
        service.server().route("POST", QStringLiteral("/api/v1"),
                               TestHttpServer::Response::with(200, entry.body, entry.contentType));
        outcome = call(QLatin1String(VXProductItemService::kHomePageMethod), &request);
        ASSERT_TRUE(outcome.reply.has_value());
        // The raw bytes are kept in data even when they are not JSON, so a caller can still look
        // at what came.
        EXPECT_EQ(outcome.reply->data, entry.body);
        EXPECT_FALSE(VXProductItemService::decodeReply(*outcome.reply, page, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(ProductCatalogue, CallsThatCannotStartFailAtOnceWithoutARequest)
{
    KESTROVA::KestrovaHomePageReq request;
    struct Case {
        const char* name;
        QString testDomain;
        QString method;
        bool message;
        int code;
    };
    // An empty domain counts as a missing argument, but one of white space only is present and
    // then found unusable, so it gives kInvalidDomain. The ftp row shows that other schemes end
    // the same way.
    const Case cases[] = {
        {"no domain", QString(), QStringLiteral("m"), true, VXProductItemService::kMissingArgument},
        {"no method", service.domain(), QString(), true, VXProductItemService::kMissingArgument},
        {"no message", service.domain(), QStringLiteral("m"), false, VXProductItemService::kMissingArgument},
        {"not http", QStringLiteral("ftp://catalogue.example"), QStringLiteral("m"), true,
         VXProductItemService::kInvalidDomain},
        {"only white space", QStringLiteral("  \n"), QStringLiteral("m"), true, VXProductItemService::kInvalidDomain},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Test mode is on from the constructor, so only the first domain is used and the second
        // can stay empty.
        VXProductItemService::configureTestDomain(entry.testDomain, QString());
        // Waiting is turned off, because a pumped event loop would hide a callback that came late.
        const Outcome outcome = call(entry.method, entry.message ? &request : nullptr, false);
        EXPECT_TRUE(outcome.done) << "inside the call";
        // A call that never started has no task to hand back; the caller learns the reason from
        // the error callback alone.
        EXPECT_EQ(outcome.returned, nullptr);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->code, entry.code);
        EXPECT_EQ(outcome.error->domain, QLatin1String(VXProductItemService::kErrorDomain));
    }
    // Pending events run first, so a request that had been queued by mistake would get its chance
    // to show up in the count.
    testsupport::processPendingEvents();
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(ProductCatalogue, ProductionRefusesPlainHttpAndSendsNothing)
{
    KESTROVA::KestrovaHomePageReq request;
    // The default configuration leaves the test environment off, and this is the session that
    // refuses plain HTTP.
    VXNetworkManager production{VXNetworkConfiguration{}};
    setTestMode(false);
    // The scheme is written out because a bare domain would become HTTPS here, and the refusal of
    // plain HTTP would not be reached.
    VXProductItemService::configureTestDomain(QString(), QStringLiteral("http://") + service.domain());
    auto outcome = std::make_shared<Outcome>();
    // The request is spelled out instead of going through call(), which always uses the fixture's
    // test session.
    const VXNetworkTaskPtr task = VXProductItemService::requestWithRPCMethod(
        production, QLatin1String(VXProductItemService::kHomePageMethod), &request,
        [outcome](const VXNetworkTaskPtr&, const VXResponseObject& reply) {
            outcome->reply = reply;
            outcome->done = true;
        },
        [outcome](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            outcome->error = error;
            outcome->done = true;
        });
    EXPECT_EQ(task, nullptr);
    EXPECT_TRUE(outcome->done) << "refused inside the call";
    ASSERT_TRUE(outcome->error.has_value());
    // The code belongs to VXNetworkError and not to VXProductItemService: the address is a valid
    // endpoint, and it is turned down for being plain HTTP.
    EXPECT_EQ(outcome->error->code, VXNetworkError::kInsecureAddressRefused);
    testsupport::processPendingEvents();
    EXPECT_TRUE(service.calls().empty());
    EXPECT_FALSE(outcome->reply.has_value());
}

} // namespace
