#pragma once

#include "cloud/http/VXMultipartFormData.h"
#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkError.h"
#include "cloud/http/VXNetworkJSON.h"
#include "cloud/http/VXNetworkTask.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QVariant>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QNetworkRequest;

// The application's one HTTP client: every call to the maker's servers goes through it (account
// endpoints, product catalogue, firmware configuration, manifests); upgrade views run their
// downloads on its access manager (httpSession()).
//
// Requests ignore any local cache and fail after 15 s of the platform clock. Replies are handed
// over unparsed, and only when the status is 200 to 299 and a non-empty body has one of the
// accepted content types; anything else (a transport error, the time-out, another status or
// content type) runs the failure closure with the reply's body attached to the error. Exactly
// one closure runs per request, on the main thread, also when the request is cancelled.
//
// The environment switch ("KestrovaDebugOrRelease") is read for every request: relative URL
// texts resolve against the base URL of the environment of the moment, absolute ones are used
// unchanged. Only https addresses are fetched, and plain http ones while the test environment is
// on; any other address is refused with a log line, and nothing is sent (allowsAddress() is that
// rule, for callers that build addresses of their own). A session made from one configuration
// keeps that configuration's environment.
//
// The "Authorization" header is the session's state: setToken() sets it, and from then on it goes
// with every request to the account service's own scheme, host and port, or to those of its
// feedback address (HTTPS, or plain HTTP in the test environment), and with no other request, so
// that a token never leaks to manifest, catalogue or third-party hosts.
//
// At creation the session starts the region probe when the deployment configured it: the public
// address from an echo service, then its country from a geolocation service; `inChina` is true
// when that country is "CN".
//
// Threads: main thread. Calls from another thread are queued to the main thread (the returned
// task is then cancellable once it runs there); closures always run on the main thread.
class VXNetworkManager : public QObject {
    Q_OBJECT
public:
    using Success = std::function<void(const VXNetworkTaskPtr& task, const QByteArray& responseObject)>;
    using JSONSuccess = std::function<void(const VXNetworkTaskPtr& task, const VXResponseObject& responseObject)>;
    using Failure = std::function<void(const VXNetworkTaskPtr& task, const VXNetworkError& error)>;
    using FormDataBuilder = std::function<void(VXMultipartFormData& formData)>;
    using ReachabilityHandler = std::function<void(std::int64_t status)>;
    using PublicIPCompletion = std::function<void(bool success, const QString& text)>;

    static constexpr std::int64_t kTimeoutMs = 15000;
    // The platform's own default for plain requests (the region probe).
    static constexpr std::int64_t kPlainTimeoutMs = 60000;
    // Largest reply body the session accepts.
    static constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;
    static inline constexpr std::array<const char*, 8> kAcceptableContentTypes = {
        "application/html", "application/xml",          "text/html",      "text/xml", "text/plain",
        "application/json", "application/octet-stream", "application/zip"};
    static inline constexpr char kAuthorizationHeader[] = "Authorization";
    static inline constexpr char kChinaCountryCode[] = "CN";

    // The configuration of an environment (true: the test environment).
    using ConfigurationFor = std::function<VXNetworkConfiguration(bool testEnvironment)>;

    // A session that always uses `configuration`.
    explicit VXNetworkManager(VXNetworkConfiguration configuration, QObject* parent = nullptr);
    // A session that asks `testEnvironmentNow` at each request which of the two environments'
    // configurations applies. The region probe runs once, with the addresses of the environment of
    // the session's making.
    VXNetworkManager(const ConfigurationFor& configurationFor, std::function<bool()> testEnvironmentNow,
                     QObject* parent = nullptr);
    ~VXNetworkManager() override;

    // The shared session, made on first use from the service settings and the environment switch.
    static std::shared_ptr<VXNetworkManager> sessionManager();
    // Tests install their own session (nullptr: the next call makes a fresh one).
    static void setSessionManager(std::shared_ptr<VXNetworkManager> session);

    // The configuration of the environment of the moment.
    const VXNetworkConfiguration& configuration() const;
    QNetworkAccessManager& httpSession() { return access_; }

    // The "Authorization" value; a null or empty text sends no header (an empty value is
    // meaningless to the service, and the session starts with it).
    void setToken(const QString& token);
    // The one rule for absolute addresses: https, or plain http in the test environment, with a host.
    bool allowsAddress(const QUrl& url) const;
    // Whether a request to `url` carries the "Authorization" header.
    bool carriesAuthorization(const QUrl& url) const;

    VXNetworkTaskPtr GET(const QString& URLString, const QVariantMap& parameters, Success success, Failure failure);
    // A form-encoded POST ("application/x-www-form-urlencoded").
    VXNetworkTaskPtr POST(const QString& URLString, const QVariantMap& parameters, Success success, Failure failure);
    // A "multipart/form-data" POST: the parameters as text parts, then what `formData` appends.
    VXNetworkTaskPtr POST(const QString& URLString, const QVariantMap& parameters, const FormDataBuilder& formData,
                          Success success, Failure failure);
    // A POST with a JSON body to an absolute URL; the reply is handed over parsed when it is JSON.
    // Returns nullptr, after running the failure closure at once, when the request cannot be built.
    VXNetworkTaskPtr POSTJSON(const QString& URLString, const QJsonObject& parameters, JSONSuccess success,
                              Failure failure);

    // Diagnostic logging stays off: this only clears the switch.
    void openLog(bool on);
    bool isOpenLog() const { return isOpenLog_; }
    // The request line the log would write: base URL, URL text and "?key=value&..." for a
    // dictionary, with the values of credential-carrying keys replaced by "<redacted>".
    QString logURL(const QString& URLString, const QVariant& parameters) const;

    void configReachabilityStatusChangeBlock(ReachabilityHandler handler);
    bool isReachability() const { return isReachability_; }
    std::int64_t networkReachabilityStatus() const;
    // True unless the network is known to be unreachable.
    bool connectionRequired() const { return networkReachabilityStatus() != 0; }

    bool inChina() const { return inChina_.load(); }
    // The region probe: the public address from `echoURL`, then the "country" of
    // `geolocationBaseURL` + "/" + address + "/json". Runs on `access` without the session's headers.
    static void fetchPublicIPWithCompletion(QNetworkAccessManager& access, const QUrl& echoURL,
                                            const QUrl& geolocationBaseURL, PublicIPCompletion completion);

private:
    enum class BodyKind { None, Form, Json, Multipart };
    struct Outgoing;

    VXNetworkTaskPtr send(const QString& URLString, bool relativeAllowed, const QByteArray& verb,
                          const QVariantMap& parameters, BodyKind kind, const QJsonObject& json,
                          const FormDataBuilder& formData,
                          std::function<void(const VXNetworkTaskPtr&, const QByteArray&)> success, Failure failure);
    std::optional<QUrl> resolve(const QString& URLString, bool relativeAllowed) const;
    void applyHeaders(QNetworkRequest& request) const;

    void startWatches();

    VXNetworkConfiguration testConfiguration_;
    VXNetworkConfiguration productionConfiguration_;
    std::function<bool()> testEnvironmentNow_;
    QNetworkAccessManager access_;
    QNetworkAccessManager plainAccess_;
    QString authorization_;
    bool isOpenLog_ = false;
    bool isReachability_ = false;
    std::int64_t reachabilityStatus_ = 0;
    std::shared_ptr<platform::NetworkReachability> reachability_;
    std::atomic_bool inChina_{false};
};
