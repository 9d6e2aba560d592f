// The firmware-configuration service's signed two-step fetch, against the loopback service that
// checks every signature with its own key.
#include "firmware/config/VXFWConfigService.h"
#include "foundation/config/KestrovaConfig.h"
#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/LoopbackFirmwareConfigService.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::LoopbackFirmwareConfigService;
using testsupport::TestHttpServer;

// The product id as it appears in the device URL: lower case with its leading zero. The last test
// expects pidText(0x0A1F) to give this same text.
const QString kPid = QStringLiteral("0x0a1f");

// The second entry is well formed whatever the first one is. A client that skipped a bad first
// entry and went on to "other" would therefore miss the -4 and -5 errors the table below expects.
QJsonObject devicesReply(const QJsonValue& firstModel)
{
    return LoopbackFirmwareConfigService::success(
        {{QStringLiteral("models"),
          QJsonArray{firstModel, QJsonObject{{QStringLiteral("name"), QStringLiteral("other")}}}}});
}

QJsonObject model(const QString& name)
{
    return {{QStringLiteral("name"), name}};
}

// Besides the regular fields, the reply carries forms the mapping has to cope with: a platform
// without rules, ranges with only one bound, a number among the serial numbers, a plain text in
// the firmware list, a flag sent as 1, and an unknown key "extra". The first test checks what is
// left of most of these.
const QByteArray kDetail = R"({
    "device": {"pid": "0x0a1f", "model": "W31", "hardware_version": "B"},
    "platforms": [{"platform": "macOS", "rules": {"allow_ranges": [{"min": "1.0"}], "deny_ranges": [{"min": "1.2.0", "max": "1.2.5"}],
                   "force_ranges": [{"max": "0.9"}]}},
                  {"platform": "windows"}],
    "release_date": "2026-11-30", "config_version": "7", "total_size": 1048576,
    "gray_release": {"enabled": 1, "sns": ["SN-A", 5], "percentage": 12.5},
    "firmwares": [{"group": 2, "group_name": "kernel", "version": "2.3.4",
                   "group_rules": {"deny_ranges": [{"max": "1.0"}]},
                   "list": [{"name": "main", "url": "https://fw.example/main.bin", "md5": "ABCDEF", "size": 4096,
                             "remark": "r", "original_filename": "main_2.3.4.bin", "rules": {}}, "skipped"]}],
    "force_upgrade": 0, "display_version": "2.3.4", "release_notes": "Fixes", "extra": true
})";

// Members are built before the constructor body runs, so the sandbox already exists when the body
// writes the user default. Each test gets its own servers and session, which is why calls and
// requests can be counted from zero.
class FirmwareConfigService : public ::testing::Test {
protected:
    // The checks are EXPECT because GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow.
    FirmwareConfigService()
    {
        EXPECT_TRUE(service.start());
        EXPECT_TRUE(production.start());
        setTestMode(true);
    }

    // The client looks this default up when it works, not when it is built: the last test flips it
    // between two calls on one client and expects a different key. A test that switches it off
    // must switch it on again before it relies on the test base.
    static void setTestMode(bool on)
    {
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), on);
    }

    // The values are positional: test base, production base, test key, production key. The slash
    // added to the test base makes the client join base and path without doubling it, since the
    // tests expect targets that start with a single "/v3".
    VXFWConfigServiceSettings settings() const
    {
        // Production must be HTTPS, so the plain loopback address serves as the test base only;
        // the production base names a second loopback server that a request must never reach.
        return {service.baseUrl() + QStringLiteral("/"), production.baseUrl(),
                QString::fromLatin1(LoopbackFirmwareConfigService::kSigningKey), QStringLiteral("production-key")};
    }

    // "returned" is the task the call handed back, "task" the one passed to the callback. After a
    // full fetch they differ: the first belongs to the device request, the second to the model
    // request. Either "detail" or "error" is set, depending on which callback ran.
    struct Outcome {
        bool done = false;
        VXNetworkTaskPtr returned;
        VXNetworkTaskPtr task;
        std::optional<VXFWConfigDetailResponse> detail;
        std::optional<VXNetworkError> error;
    };
    // The callbacks share ownership of the outcome, so one that arrives after the wait has been
    // given up still writes to live memory. The client is a local that lives until the wait is
    // over.
    Outcome fetch(const QString& pid, const VXFWConfigServiceSettings& using_)
    {
        auto outcome = std::make_shared<Outcome>();
        const VXFWConfigService client(session, using_);
        outcome->returned = client.fetchFirmwareConfigWithPid(
            pid,
            [outcome](const VXNetworkTaskPtr& task, const VXFWConfigDetailResponse& detail) {
                outcome->task = task;
                outcome->detail = detail;
                outcome->done = true;
            },
            [outcome](const VXNetworkTaskPtr& task, const VXNetworkError& error) {
                outcome->task = task;
                outcome->error = error;
                outcome->done = true;
            });
        // ASSERT cannot be used in a function that returns a value. If the wait fails, the outcome
        // comes back with neither detail nor error, so a test has to check has_value() before it
        // reads one.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return outcome->done; }));
        return *outcome;
    }
    Outcome fetch(const QString& pid = kPid) { return fetch(pid, settings()); }

    testsupport::Sandbox sandbox;
    LoopbackFirmwareConfigService service;
    LoopbackFirmwareConfigService production;
    // The loopback services speak plain HTTP, which only a test-environment session fetches.
    std::shared_ptr<VXNetworkManager> session = std::make_shared<VXNetworkManager>([] {
        VXNetworkConfiguration configuration;
        configuration.testEnvironment = true;
        return configuration;
    }());
};

// The listed model is "W31 Pro" while the detail itself says "W31". The space shows that the name
// is escaped in the URL, and the difference shows that the second request takes its name from the
// device reply.
TEST_F(FirmwareConfigService, SignedTwoStepFetchMapsTheDetail)
{
    service.answerDevice(kPid, LoopbackFirmwareConfigService::json(devicesReply(model(QStringLiteral("W31 Pro")))));
    service.answerModel(QStringLiteral("W31 Pro"),
                        LoopbackFirmwareConfigService::json(
                            LoopbackFirmwareConfigService::success(QJsonDocument::fromJson(kDetail).object())));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.detail.has_value()) << (outcome.error ? outcome.error->localizedDescription.toStdString() : "");

    const auto calls = service.calls();
    ASSERT_EQ(calls.size(), 2u);
    // The target is the request as sent, with the space as %20. QUrl::path() further down gives
    // the decoded form, so the same request reads "W31 Pro" there.
    EXPECT_EQ(calls[0].target, QStringLiteral("/v3/firmware/devices/0x0a1f"));
    EXPECT_EQ(calls[1].target, QStringLiteral("/v3/firmware/models/W31%20Pro"));
    for (const auto& call : calls) {
        EXPECT_TRUE(call.signatureValid);
        EXPECT_TRUE(call.body.value(QStringLiteral("timestamp")).isDouble()); // a number, not a text
    }
    // Each step signs for itself: the signed content of the first request is not used again for
    // the second.
    EXPECT_NE(calls[0].body.value(QStringLiteral("content")), calls[1].body.value(QStringLiteral("content")));
    EXPECT_EQ(outcome.returned->url().path(), QStringLiteral("/v3/firmware/devices/0x0a1f"));
    EXPECT_EQ(outcome.task->url().path(), QStringLiteral("/v3/firmware/models/W31 Pro"));

    const VXFWConfigDetailResponse& detail = *outcome.detail;
    ASSERT_TRUE(detail.device.has_value());
    EXPECT_EQ(detail.device->model, QStringLiteral("W31"));
    EXPECT_EQ(detail.device->hardware_version, QStringLiteral("B"));
    ASSERT_EQ(detail.platforms.size(), 2u);
    EXPECT_EQ(detail.platforms[0].platform, QStringLiteral("macOS"));
    ASSERT_EQ(detail.platforms[0].rules.denyRanges.size(), 1u);
    EXPECT_EQ(detail.platforms[0].rules.denyRanges[0].min, QStringLiteral("1.2.0"));
    EXPECT_EQ(detail.platforms[0].rules.denyRanges[0].max, QStringLiteral("1.2.5"));
    // A bound the reply leaves out becomes an empty text; the range itself is kept.
    EXPECT_TRUE(detail.platforms[0].rules.allowRanges[0].max.isEmpty());
    EXPECT_EQ(detail.platforms[0].rules.forceRanges[0].max, QStringLiteral("0.9"));
    // The windows platform has no "rules" at all. It stays in the list, with empty ranges.
    EXPECT_TRUE(detail.platforms[1].rules.denyRanges.empty());
    EXPECT_EQ(detail.releaseDate, QStringLiteral("2026-11-30"));
    EXPECT_EQ(detail.configVersion, QStringLiteral("7"));
    EXPECT_EQ(detail.totalSize, 1048576);
    ASSERT_TRUE(detail.grayRelease.has_value());
    EXPECT_TRUE(detail.grayRelease->enabled);
    // Of ["SN-A", 5] only the text survives; the number is dropped, not turned into "5".
    EXPECT_EQ(detail.grayRelease->sns, QStringList{QStringLiteral("SN-A")});
    EXPECT_EQ(detail.grayRelease->percentage, 12.5);
    ASSERT_EQ(detail.firmwares.size(), 1u);
    const VXFWConfigFirmwareGroup& group = detail.firmwares[0];
    EXPECT_EQ(group.group, 2);
    EXPECT_EQ(group.groupName, QStringLiteral("kernel"));
    EXPECT_EQ(group.version, QStringLiteral("2.3.4"));
    EXPECT_EQ(group.groupRules.denyRanges[0].max, QStringLiteral("1.0"));
    // The list held an object and the text "skipped". The text is left out without failing the
    // group.
    ASSERT_EQ(group.list.size(), 1u);
    EXPECT_EQ(group.list[0].url, QStringLiteral("https://fw.example/main.bin"));
    EXPECT_EQ(group.list[0].md5, QStringLiteral("ABCDEF"));
    EXPECT_EQ(group.list[0].size, 4096);
    EXPECT_EQ(group.list[0].originalFilename, QStringLiteral("main_2.3.4.bin"));
    EXPECT_EQ(detail.forceUpgrade, 0);
    EXPECT_EQ(detail.displayVersion, QStringLiteral("2.3.4"));
    EXPECT_EQ(detail.releaseNotes, QStringLiteral("Fixes"));
    EXPECT_TRUE(production.calls().empty());
}

// A non-zero code from the service is passed on as it is, while replies that cannot be used get a
// negative code of the client's own. A reply without a usable code gives -7 in the first step and
// -8 in the second. The service's "msg" becomes the description if it has text: {"code": 5, "msg":
// ""} still ends with code 5, but with the step's default description.
TEST_F(FirmwareConfigService, UnusableRepliesEndTheFetchWithTheirCode)
{
    const QString name = QStringLiteral("W31");
    // An empty "model" means the fetch has to end with the device reply. The same field then
    // decides whether a model route is set, whether one or two calls are expected, and which task
    // the error must carry.
    struct Case {
        const char* what;
        TestHttpServer::Response device;
        std::optional<TestHttpServer::Response> model;
        int code;
        const char* description;
    };
    const auto json = LoopbackFirmwareConfigService::json;
    const auto ok = LoopbackFirmwareConfigService::success;
    const Case cases[] = {
        {"code 5 with msg", json({{"code", 5}, {"msg", "device unknown"}}), {}, 5, "device unknown"},
        {"code 5 without msg", json({{"code", 5}}), {}, 5, "get product info failed"},
        {"code 5 empty msg", json({{"code", 5}, {"msg", ""}}), {}, 5, "get product info failed"},
        {"no code", json({{"msg", "hello"}, {"data", QJsonObject()}}), {}, -7, "hello"},
        {"not JSON",
         TestHttpServer::Response::with(200, "<html>maintenance</html>", "text/html"),
         {},
         -7,
         "get product info failed"},
        {"JSON array",
         TestHttpServer::Response::with(200, "[1,2]", "application/json"),
         {},
         -7,
         "get product info failed"},
        {"no models", json(ok({})), {}, -3, "firmware models is empty"},
        {"models not a list", json(ok({{"models", "W31"}})), {}, -3, "firmware models is empty"},
        {"empty models", json(ok({{"models", QJsonArray()}})), {}, -3, "firmware models is empty"},
        {"first model a text", json(ok({{"models", QJsonArray{"W31"}}})), {}, -4, "firmware model data is invalid"},
        {"empty name", json(devicesReply(model(""))), {}, -5, "firmware model name is empty"},
        {"name a number", json(devicesReply(QJsonObject{{"name", 31}})), {}, -5, "firmware model name is empty"},
        {"model reply without data", json(devicesReply(model(name))), json({{"code", 0}}), -6,
         "firmware config detail is invalid"},
        {"model data a list", json(devicesReply(model(name))), json({{"code", 0}, {"data", QJsonArray()}}), -6,
         "firmware config detail is invalid"},
        {"model reply code", json(devicesReply(model(name))), json({{"code", 12}}), 12,
         "get firmware config detail failed"},
        {"model reply not JSON", json(devicesReply(model(name))),
         TestHttpServer::Response::with(200, "oops", "text/plain"), -8, "get firmware config detail failed"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Without this, a model route set for one row would still answer in the next.
        service.server().clearRoutes();
        service.answerDevice(kPid, entry.device);
        if (entry.model) {
            service.answerModel(name, *entry.model);
        }
        // Counted as a difference, so calls logged for earlier rows do not matter.
        const std::size_t before = service.calls().size();
        const Outcome outcome = fetch();
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->domain, QLatin1String(VXFWConfigService::kFetchErrorDomain));
        EXPECT_EQ(outcome.error->code, entry.code);
        EXPECT_EQ(outcome.error->localizedDescription, QLatin1String(entry.description));
        EXPECT_EQ(service.calls().size() - before, entry.model ? 2u : 1u);
        ASSERT_TRUE(outcome.task);
        // The error comes with the task of the step that failed: the model request if the fetch
        // got that far, otherwise the device request.
        EXPECT_EQ(outcome.task->url().path().startsWith(QLatin1String("/v3/firmware/models/")),
                  entry.model.has_value());
    }

    // An empty data object is a detail with nothing in it.
    service.answerModel(name, json(ok({})));
    service.answerDevice(kPid, json(devicesReply(model(name))));
    // The counterpart of the -6 rows: missing data or a list is refused, but an empty object is
    // accepted and leaves the optional parts unset.
    const Outcome empty = fetch();
    ASSERT_TRUE(empty.detail.has_value());
    EXPECT_FALSE(empty.detail->device.has_value());
    EXPECT_TRUE(empty.detail->platforms.empty());
    EXPECT_FALSE(empty.detail->grayRelease.has_value());
}

// The body would pass as a success, code 0 with a data object, so the test shows that the HTTP
// status decides before the body is looked at. The error keeps the network client's domain and is
// not rewrapped in the fetch's own.
TEST_F(FirmwareConfigService, HttpFailureOfTheModelRequestIsTheClientsError)
{
    service.answerDevice(kPid, LoopbackFirmwareConfigService::json(devicesReply(model(QStringLiteral("W31")))));
    service.answerModel(QStringLiteral("W31"),
                        TestHttpServer::Response::with(500, R"({"code":0,"data":{}})", "application/json"));
    const Outcome outcome = fetch();
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->domain, QLatin1String(VXNetworkError::kDomain));
    EXPECT_EQ(outcome.error->statusCode, 500);
    ASSERT_TRUE(outcome.task);
    EXPECT_EQ(outcome.task->url().path(), QStringLiteral("/v3/firmware/models/W31"));
}

// The name comes from a reply and goes into a URL, so its separators must be escaped:
// "../../admin" is sent as "..%2F..%2Fadmin". The percent sign is escaped too, so "%2e%2e" goes
// out as "%252e%252e" and decodes to the same text, not to "..". The names "." and ".." hold
// nothing to escape and would act as path steps, so they are refused.
TEST_F(FirmwareConfigService, HostileModelNamesStayOnePathSegment)
{
    struct Case {
        const char* name;
        const char* target; // nullptr: nothing sent
    };
    const Case cases[] = {
        {"../../admin", "/v3/firmware/models/..%2F..%2Fadmin"},
        {"a/b?c=d#e", "/v3/firmware/models/a%2Fb%3Fc%3Dd%23e"},
        {"%2e%2e", "/v3/firmware/models/%252e%252e"},
        {"..", nullptr},
        {".", nullptr},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString name = QString::fromLatin1(entry.name);
        service.server().clearRoutes();
        // The checks below compare absolute counts, so the requests of the previous name have to
        // go first.
        service.server().clearRequests();
        service.answerDevice(kPid, LoopbackFirmwareConfigService::json(devicesReply(model(name))));
        service.answerModel(name, LoopbackFirmwareConfigService::json(LoopbackFirmwareConfigService::success({})));
        const Outcome outcome = fetch();
        const auto requests = service.server().requests();
        if (entry.target) {
            EXPECT_TRUE(outcome.detail.has_value());
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[1].target, QLatin1String(entry.target));
            // Decoded once, the path gives back exactly the name the device reply held.
            EXPECT_EQ(requests[1].path, QLatin1String(LoopbackFirmwareConfigService::kModelsPath) + name);
        } else {
            ASSERT_TRUE(outcome.error.has_value());
            EXPECT_EQ(outcome.error->code, VXNetworkError::kBadURL);
            EXPECT_FALSE(outcome.task);
            // The one request is the device lookup that delivered the name. The refusal comes
            // before a model task exists, hence the null task.
            EXPECT_EQ(requests.size(), 1u);
        }
    }
}

// Nothing in this test clears the request logs, so the two checks at its end cover each attempt
// made in it.
TEST_F(FirmwareConfigService, RequestsThatCannotBeMadeAreNotSent)
{
    // An empty product id fails at once, before the call returns.
    Outcome empty;
    const VXFWConfigService client(session, settings());
    // Capturing the local by reference works because the callback runs before the call returns,
    // and no event loop is run here. The success callback is null since this path must not reach
    // it.
    empty.returned = client.fetchFirmwareConfigWithPid(QString(), nullptr,
                                                       [&](const VXNetworkTaskPtr& task, const VXNetworkError& error) {
                                                           empty.task = task;
                                                           empty.error = error;
                                                           empty.done = true;
                                                       });
    ASSERT_TRUE(empty.done);
    EXPECT_FALSE(empty.returned);
    EXPECT_EQ(empty.error->domain, QLatin1String(VXFWConfigService::kFetchErrorDomain));
    EXPECT_EQ(empty.error->code, -1);
    EXPECT_EQ(empty.error->localizedDescription, QStringLiteral("pid is empty"));

    std::optional<VXNetworkError> single;
    // The second step called on its own reports under kErrorDomain, whereas the empty pid above
    // came under kFetchErrorDomain. The missing key below also keeps kErrorDomain, although it
    // passes through the whole fetch.
    EXPECT_FALSE(client.getConfigDetail(QString(), nullptr,
                                        [&](const VXNetworkTaskPtr&, const VXNetworkError& error) { single = error; }));
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->domain, QLatin1String(VXFWConfigService::kErrorDomain));
    EXPECT_EQ(single->localizedDescription, QStringLiteral("name is empty"));

    // No signing key for the environment: -2, nothing sent.
    VXFWConfigServiceSettings unsigned_ = settings();
    // Only the test key is removed. The production key is still there, so the -2 also shows that
    // the client does not fall back on it.
    unsigned_.testSigningKey.clear();
    const Outcome noKey = fetch(kPid, unsigned_);
    ASSERT_TRUE(noKey.error.has_value());
    EXPECT_EQ(noKey.error->domain, QLatin1String(VXFWConfigService::kErrorDomain));
    EXPECT_EQ(noKey.error->code, -2);
    EXPECT_EQ(noKey.error->localizedDescription, QStringLiteral("firmware request signature failed"));

    // Production refuses a plain-HTTP base; an unconfigured base sends nothing either.
    setTestMode(false);
    // The production base is a plain-HTTP loopback address here. It is refused even though the
    // session is set up for the test environment.
    const Outcome plain = fetch();
    ASSERT_TRUE(plain.error.has_value());
    EXPECT_EQ(plain.error->code, VXNetworkError::kBadURL);
    setTestMode(true);
    // Test mode is on again, so the emptied test base is the one in use, and the production base
    // that is still set must not take its place.
    VXFWConfigServiceSettings unconfigured = settings();
    unconfigured.testBaseURL.clear();
    EXPECT_EQ(fetch(kPid, unconfigured).error->code, VXNetworkError::kBadURL);

    EXPECT_TRUE(service.server().requests().empty());
    EXPECT_TRUE(production.server().requests().empty());
}

// One client signs three times, so the changes come from the signing itself and from the stored
// mode, not from new settings.
TEST_F(FirmwareConfigService, SignaturesDifferEveryTimeAndUseTheEnvironmentsKey)
{
    const VXFWConfigService client(session, settings());
    const std::optional<QJsonObject> first = client.generateSignature();
    const std::optional<QJsonObject> second = client.generateSignature();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->value(QStringLiteral("content")), second->value(QStringLiteral("content")));
    EXPECT_NE(first->value(QStringLiteral("signature")), second->value(QStringLiteral("signature")));
    const QString key = QString::fromLatin1(LoopbackFirmwareConfigService::kSigningKey);
    EXPECT_TRUE(LoopbackFirmwareConfigService::isSigned(*first, key));
    EXPECT_EQ(first->value(QStringLiteral("signature")).toString().size(), 44);

    setTestMode(false);
    // This local hides the fixture's server of the same name for the rest of the test.
    const std::optional<QJsonObject> production = client.generateSignature();
    ASSERT_TRUE(production);
    // Both directions are checked: the signature must fail with the test key and pass with the
    // production key, so a check that accepted everything would be noticed.
    EXPECT_FALSE(LoopbackFirmwareConfigService::isSigned(*production, key));
    EXPECT_TRUE(LoopbackFirmwareConfigService::isSigned(*production, QStringLiteral("production-key")));
    EXPECT_EQ(VXFWConfigService::pidText(0x0A1F), kPid);
}

} // namespace
