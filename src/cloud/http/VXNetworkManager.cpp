/*
 * Brings GET, both POST forms and POSTJSON together in send(), which resolves the address, refuses
 * what the rules exclude, builds body and headers, and hands an exchange to
 * VXNetworkExchange::run() on the main thread. Address decisions go through configuration(), which
 * asks for the environment at each call, so base URL, plain-HTTP rule and token origins switch
 * together. The token is state of the session and is matched against the target of each request.
 * The region probe bypasses send(): it starts at creation, on its own access manager and without
 * the token.
 */
#include "cloud/http/VXNetworkManager.h"

#include "cloud/http/VXNetworkExchange.h"
#include "cloud/http/VXQueryString.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Parameters whose values carry credentials: a log line never shows them.
constexpr std::array<const char*, 8> kRedactedKeys = {"accountJson", "messageJson", "feedbackJson", "token",
                                                      "password",    "oldPassword", "newPassword",  "Authorization"};

// A value is hidden only when its key equals an entry exactly, letter case included, so a new
// credential parameter needs its own entry.
bool isRedactedKey(const QString& key)
{
    return std::any_of(kRedactedKeys.begin(), kRedactedKeys.end(),
                       [&key](const char* redacted) { return key == QLatin1String(redacted); });
}

bool isHttpOrHttps(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Shared by send() and the region probe, so it must not add the token; send() does that afterwards
// through applyHeaders().
QNetworkRequest baseRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect elsewhere would carry our headers to a host we did not choose.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Kestrova/%1").arg(QCoreApplication::applicationVersion()));
    return request;
}

// Runs `work` on the main thread: now when called there, else queued.
void onMainThread(std::function<void()> work)
{
    platform::DispatchQueue& main = platform::DispatchQueue::main();
    // On the main thread the request is thus under way before send() returns; from another thread
    // the caller gets the task first and the request starts later.
    if (main.isCurrent()) {
        work();
        return;
    }
    main.async(std::move(work));
}

} // namespace

// Both members hold the same configuration, so it does not matter which one configuration() picks.
// The flag is copied into the closure and stays fixed for the session's life.
VXNetworkManager::VXNetworkManager(VXNetworkConfiguration configuration, QObject* parent)
    : QObject(parent),
      testConfiguration_(configuration),
      productionConfiguration_(configuration),
      testEnvironmentNow_([test = configuration.testEnvironment] { return test; })
{
    startWatches();
}

// `configurationFor` is called once for each environment and not kept, so settings changed later
// do not reach this session; only the choice between the two results is made anew.
VXNetworkManager::VXNetworkManager(const ConfigurationFor& configurationFor, std::function<bool()> testEnvironmentNow,
                                   QObject* parent)
    : QObject(parent),
      testConfiguration_(configurationFor(true)),
      productionConfiguration_(configurationFor(false)),
      testEnvironmentNow_(std::move(testEnvironmentNow))
{
    // Each environment's rules go with its addresses, whatever the maker of the two said.
    testConfiguration_.testEnvironment = true;
    productionConfiguration_.testEnvironment = false;
    startWatches();
}

// Has to run last in the constructors: it calls configuration(), which needs both configurations
// and `testEnvironmentNow_` in place.
void VXNetworkManager::startWatches()
{
    // The header exists, empty, from the start.
    setToken(QStringLiteral(""));
    openLog(false);
    const VXNetworkConfiguration& now = configuration();
    // The second address is useful only with the answer of the first, so the probe needs both;
    // without them `inChina_` stays false.
    if (!now.publicIPEchoURL.isEmpty() && !now.geolocationBaseURL.isEmpty()) {
        QPointer<VXNetworkManager> self(this);
        fetchPublicIPWithCompletion(plainAccess_, now.publicIPEchoURL, now.geolocationBaseURL,
                                    [self](bool success, const QString& text) {
                                        // The text is a country only when `success` is true; on
                                        // failure it holds the reason. Any other outcome leaves
                                        // the flag at false, and nothing sets it back once it is
                                        // true.
                                        if (self && success && text == QLatin1String(kChinaCountryCode)) {
                                            self->inChina_ = true;
                                        }
                                    });
    }
}

const VXNetworkConfiguration& VXNetworkManager::configuration() const
{
    // The reference points to a member and lives as long as the session, but it does not follow
    // the switch: code that runs later has to call again.
    return testEnvironmentNow_() ? testConfiguration_ : productionConfiguration_;
}

VXNetworkManager::~VXNetworkManager() = default;

std::shared_ptr<VXNetworkManager> VXNetworkManager::sessionManager()
{
    // The environment switch is passed as a function, not as its present value, so the shared
    // session follows a change without being made again.
    return platform::AppContext::current().get<VXNetworkManager>([] {
        return std::make_shared<VXNetworkManager>(&VXNetworkConfiguration::fromServiceSettings,
                                                  &KestrovaConfig::isTestMode);
    });
}

void VXNetworkManager::setSessionManager(std::shared_ptr<VXNetworkManager> session)
{
    platform::AppContext::current().set<VXNetworkManager>(std::move(session));
}

void VXNetworkManager::setToken(const QString& token)
{
    // The text becomes the whole header value, with nothing put in front, so a scheme word that
    // the service expects has to be part of `token`.
    authorization_ = token;
}

bool VXNetworkManager::allowsAddress(const QUrl& url) const
{
    return VXNetworkConfiguration::isAllowedAddress(url, configuration().testEnvironment);
}

bool VXNetworkManager::carriesAuthorization(const QUrl& url) const
{
    if (authorization_.isEmpty() || !allowsAddress(url)) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    // Fills in a port that is not written out: under https an origin without a port and a URL with
    // port 443 both give 443 and match, while port 8443 does not.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    auto sameOrigin = [&](const QUrl& origin) {
        // An origin that is not configured matches nothing. The host has to be equal as a whole,
        // so a subdomain of the origin gets no token.
        return !origin.isEmpty() && scheme == origin.scheme().toLower() &&
               url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
               url.port(defaultPort) == origin.port(defaultPort);
    };
    return sameOrigin(configuration().authorizationOrigin) || sameOrigin(configuration().feedbackOrigin);
}

void VXNetworkManager::applyHeaders(QNetworkRequest& request) const
{
    // Decided while the request is being built, so a later setToken() does not change a request
    // that is already queued or sent.
    if (carriesAuthorization(request.url())) {
        request.setRawHeader(kAuthorizationHeader, authorization_.toUtf8());
    }
}

std::optional<QUrl> VXNetworkManager::resolve(const QString& URLString, bool relativeAllowed) const
{
    // Strict parsing refuses a malformed text, where QUrl's default mode would try to repair it
    // and might fetch something the caller did not write.
    const QUrl given(URLString, QUrl::StrictMode);
    if (!given.isValid() || URLString.isEmpty()) {
        return std::nullopt;
    }
    if (!given.isRelative()) {
        return given;
    }
    if (!relativeAllowed || configuration().baseURL.isEmpty()) {
        return std::nullopt;
    }
    // Follows the usual URL rules, so the base's final slash matters: "login" against a base path
    // of "/v1/" gives "/v1/login", but against "/v1" it gives "/login".
    return configuration().baseURL.resolved(given);
}

VXNetworkTaskPtr VXNetworkManager::send(const QString& URLString, bool relativeAllowed, const QByteArray& verb,
                                        const QVariantMap& parameters, BodyKind kind, const QJsonObject& json,
                                        const FormDataBuilder& formData,
                                        std::function<void(const VXNetworkTaskPtr&, const QByteArray&)> success,
                                        Failure failure)
{
    // A request that cannot be built fails later on the main thread, as a refused connection
    // would, so that callers see one order of events; the JSON POST reports it at once.
    auto refuse = [&](int code, const QString& description) -> VXNetworkTaskPtr {
        // A service the deployment left out is no fault; everything else is.
        if (code == VXNetworkError::kNotConfigured) {
            VX_LOG_INFO("request not sent: %s", qUtf8Printable(VXLogger::outsideText(description)));
        } else {
            VX_LOG_ERROR("request not sent: %s", qUtf8Printable(VXLogger::outsideText(description)));
        }
        const VXNetworkError error = VXNetworkError::make(code, description);
        // `failure` is captured by reference and still usable here, because refusals all happen
        // before it is moved into the exchange below. Closures must accept a null task, since a
        // refused request has none.
        if (kind == BodyKind::Json) {
            if (failure) {
                failure(nullptr, error);
            }
            return nullptr;
        }
        // Copies the closure and the error, as the queued work outlives this call.
        platform::DispatchQueue::main().async([failure, error] {
            if (failure) {
                failure(nullptr, error);
            }
        });
        return nullptr;
    };

    std::optional<QUrl> url = resolve(URLString, relativeAllowed);
    if (!url) {
        // A relative text without a base URL to resolve it means a missing setting. An empty text,
        // or a relative one given to the JSON POST, is the caller's mistake and counts as a bad
        // address.
        const bool relative = QUrl(URLString).isRelative() && !URLString.isEmpty();
        return relative && relativeAllowed && configuration().baseURL.isEmpty()
                   ? refuse(VXNetworkError::kNotConfigured, QStringLiteral("the service address is not configured"))
                   : refuse(VXNetworkError::kBadURL, QStringLiteral("not a usable address"));
    }
    // Comes before allowsAddress() so that another scheme, such as ftp, is reported as a bad
    // address and not as refused plain HTTP.
    if (!isHttpOrHttps(*url)) {
        return refuse(VXNetworkError::kBadURL, QStringLiteral("not an http or https address"));
    }
    // A reply over plain HTTP can be read and changed by anyone on the way; production replies
    // are trusted only over TLS.
    if (!allowsAddress(*url)) {
        // The description reaches both the log and the caller, so the address loses its user
        // information, path and query, where credentials could stand.
        return refuse(VXNetworkError::kInsecureAddressRefused,
                      QStringLiteral("plain HTTP is refused outside the test environment (%1)")
                          .arg(url->toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery)));
    }

    QByteArray body;
    QHttpMultiPart* multipart = nullptr;
    QString contentType;
    switch (kind) {
        case BodyKind::None:
            if (!parameters.isEmpty()) {
                // setQuery() replaces the whole query, so the text starts from what the address
                // already has: "a=1" there and parameters that encode to "b=2" give "a=1&b=2". A
                // key present in both places appears twice.
                QString query = url->query(QUrl::FullyEncoded);
                query +=
                    (query.isEmpty() ? QString() : QStringLiteral("&")) + VXQueryString::fromParameters(parameters);
                url->setQuery(query, QUrl::StrictMode);
            }
            break;
        case BodyKind::Form:
            body = VXQueryString::fromParameters(parameters).toUtf8();
            contentType = QStringLiteral("application/x-www-form-urlencoded");
            break;
        case BodyKind::Json:
            body = QJsonDocument(json).toJson(QJsonDocument::Compact);
            contentType = QStringLiteral("application/json");
            break;
        case BodyKind::Multipart: {
            VXMultipartFormData data;
            // The map is walked in key order, and these parts come before those of the builder. A
            // value that QVariant cannot turn into text, such as a nested map, becomes an empty
            // part.
            for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
                data.appendPartWithFormData(it.value().toString().toUtf8(), it.key());
            }
            if (formData) {
                formData(data);
            }
            // The builder returns nothing, so a part it could not add shows only in `data`; this
            // has to be checked after it ran and before anything is built.
            if (!data.error().isEmpty()) {
                return refuse(VXNetworkError::kRequestNotBuilt, data.error());
            }
            // The multipart has no parent until run() gives it one. A return added between here
            // and the closure below would have to delete it.
            multipart = data.build();
            break;
        }
    }

    QNetworkRequest request = baseRequest(*url);
    // Empty for a multipart body too: Qt then writes the header itself, with the boundary that
    // separates the parts.
    if (!contentType.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    }
    applyHeaders(request);

    VXNetworkExchange exchange;
    exchange.task = std::make_shared<VXNetworkTask>(*url);
    exchange.timeoutMs = kTimeoutMs;
    exchange.maxReplyBytes = kMaxReplyBytes;
    exchange.success = std::move(success);
    exchange.failure = std::move(failure);
    // Taken before the exchange is moved into the closure, because it is what the caller gets
    // back.
    const VXNetworkTaskPtr task = exchange.task;
    QPointer<VXNetworkManager> self(this);
    onMainThread([self, request, verb, body, multipart, exchange = std::move(exchange)]() mutable {
        // The session can be gone when queued work runs. The failure closure still has to run, so
        // that the request gets its one end, and the multipart has no other owner.
        if (!self) {
            delete multipart;
            VXNetworkExchange::deliverFailure(
                exchange, VXNetworkError::make(VXNetworkError::kCancelled, QStringLiteral("cancelled")));
            return;
        }
        VXNetworkExchange::run(self->access_, request, verb, body, multipart, std::move(exchange));
    });
    return task;
}

VXNetworkTaskPtr VXNetworkManager::GET(const QString& URLString, const QVariantMap& parameters, Success success,
                                       Failure failure)
{
    return send(URLString, true, "GET", parameters, BodyKind::None, {}, {}, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXNetworkManager::POST(const QString& URLString, const QVariantMap& parameters, Success success,
                                        Failure failure)
{
    return send(URLString, true, "POST", parameters, BodyKind::Form, {}, {}, std::move(success), std::move(failure));
}

VXNetworkTaskPtr VXNetworkManager::POST(const QString& URLString, const QVariantMap& parameters,
                                        const FormDataBuilder& formData, Success success, Failure failure)
{
    return send(URLString, true, "POST", parameters, BodyKind::Multipart, {}, formData, std::move(success),
                std::move(failure));
}

VXNetworkTaskPtr VXNetworkManager::POSTJSON(const QString& URLString, const QJsonObject& parameters,
                                            JSONSuccess success, Failure failure)
{
    // The parser's null document is not treated as a failure: a reply that passed the checks but
    // is not JSON still reaches `success`, with its bytes.
    auto parsed = [success = std::move(success)](const VXNetworkTaskPtr& task, const QByteArray& body) {
        if (success) {
            success(task, VXResponseObject{VXNetworkJSONObjectFromResponseObject(body), body});
        }
    };
    auto withJSON = [failure = std::move(failure)](const VXNetworkTaskPtr& task, const VXNetworkError& error) {
        if (failure) {
            // The error's own `responseData` is the only source of JSON here. A refused request
            // has no body, so its error passes through unchanged.
            failure(task, VXNetworkErrorByAddingResponseJSON(error, {}));
        }
    };
    // The `false` makes a relative text a bad address even when a base URL is configured.
    return send(URLString, false, "POST", {}, BodyKind::Json, parameters, {}, std::move(parsed), std::move(withJSON));
}

void VXNetworkManager::openLog(bool on)
{
    // Request dumps would carry payloads and headers; the switch stays off whatever is asked.
    (void)on;
    isOpenLog_ = false;
}

QString VXNetworkManager::logURL(const QString& URLString, const QVariant& parameters) const
{
    // Joined for reading, not resolved, and the values below are not encoded, so this text can
    // differ from the address that is really fetched.
    QString text = configuration().baseURL.toString() + URLString;
    if (parameters.typeId() != QMetaType::QVariantMap) {
        return text;
    }
    const QVariantMap map = parameters.toMap();
    QLatin1Char separator('?');
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString value = isRedactedKey(it.key()) ? QStringLiteral("<redacted>") : it.value().toString();
        // The first pair follows "?" and later ones "&", so "a" = 1 and "b" = 2 give "?a=1&b=2".
        text += separator + it.key() + QLatin1Char('=') + value;
        separator = QLatin1Char('&');
    }
    return text;
}

void VXNetworkManager::configReachabilityStatusChangeBlock(ReachabilityHandler handler)
{
    // A monitor supplied with the configuration takes precedence over the shared one. It is kept
    // in a member because networkReachabilityStatus() asks it too.
    reachability_ =
        configuration().reachability ? configuration().reachability : platform::NetworkReachability::shared();
    QPointer<VXNetworkManager> self(this);
    reachability_->startMonitoring([self, handler = std::move(handler)](std::int64_t status) {
        if (!self) {
            return;
        }
        // From the first report on, the stored status answers networkReachabilityStatus(). Both
        // members are set before the handler runs, so a handler that asks the session sees the new
        // status.
        self->isReachability_ = true;
        self->reachabilityStatus_ = status;
        if (handler) {
            handler(status);
        }
    });
}

std::int64_t VXNetworkManager::networkReachabilityStatus() const
{
    // Before the first report `reachabilityStatus_` holds only its initial value, so the monitor
    // is asked directly.
    if (isReachability_) {
        return reachabilityStatus_;
    }
    return reachability_ ? reachability_->currentStatus() : 0;
}

// Chains two requests: the echo reply gives the address, which becomes part of the second URL.
// Either request's failure ends the chain with the reason as text.
void VXNetworkManager::fetchPublicIPWithCompletion(QNetworkAccessManager& access, const QUrl& echoURL,
                                                   const QUrl& geolocationBaseURL, PublicIPCompletion completion)
{
    // Neither reply's status is judged: the address and the country are read from whatever came.
    auto plainGet = [&access](const QUrl& url, std::function<void(const QByteArray&)> done,
                              std::function<void(const QString&)> failed) {
        VXNetworkExchange exchange;
        exchange.task = std::make_shared<VXNetworkTask>(url);
        exchange.timeoutMs = kPlainTimeoutMs;
        exchange.maxReplyBytes = kMaxReplyBytes;
        exchange.judgeReply = false;
        exchange.success = [done = std::move(done)](const VXNetworkTaskPtr&, const QByteArray& body) { done(body); };
        exchange.failure = [failed = std::move(failed)](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            failed(error.localizedDescription);
        };
        VXNetworkExchange::run(access, baseRequest(url), "GET", {}, nullptr, std::move(exchange));
    };
    // Shared because the failure path of both requests and the final success need the same
    // closure. Each exchange ends once and the second starts only from the first's success, so it
    // runs once.
    auto shared = std::make_shared<PublicIPCompletion>(std::move(completion));
    auto fail = [shared](const QString& reason) {
        if (*shared) {
            (*shared)(false, reason);
        }
    };
    // `plainGet` holds a bare reference to `access`, and its copy is used again only after the
    // first reply. The guard tells whether the access manager still exists by then.
    QPointer<QNetworkAccessManager> guard(&access);
    plainGet(
        echoURL,
        [guard, geolocationBaseURL, shared, fail, plainGet](const QByteArray& body) {
            const QString address = QString::fromUtf8(body).trimmed();
            // The address goes into the next request's path: it must be an address and nothing more.
            const QHostAddress parsed(address);
            // An error page or an empty reply does not parse as an address and ends the probe
            // here, since the status was not judged.
            if (parsed.isNull() || !guard) {
                fail(QStringLiteral("the echo service did not answer with an address"));
                return;
            }
            QUrl geolocation = geolocationBaseURL;
            QString path = geolocation.path();
            // Lets the configured path end with or without slashes: "/geo/" and "/geo" both become
            // "/geo" before the address is added, so no double slash arises.
            while (path.endsWith(QLatin1Char('/'))) {
                path.chop(1);
            }
            // Uses the parsed address written out again, not the received text, so nothing else
            // from the echo reply gets into the path.
            geolocation.setPath(path + QLatin1Char('/') + parsed.toString() + QStringLiteral("/json"));
            plainGet(
                geolocation,
                [shared](const QByteArray& reply) {
                    const QJsonDocument json = VXNetworkJSONObjectFromResponseObject(reply);
                    // object() of a null document or an array is empty, so a reply without a
                    // usable country is still reported as a success, with an empty text.
                    const QJsonValue country = json.object().value(QLatin1String("country"));
                    if (*shared) {
                        (*shared)(true, country.isString() ? country.toString() : QStringLiteral(""));
                    }
                },
                fail);
        },
        fail);
}
