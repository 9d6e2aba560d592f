#pragma once

#include "cloud/http/VXNetworkManager.h"
#include "firmware/config/VXFWConfigModels.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The deployment's settings of the firmware-configuration service (services.json), one base URL
// and one signing key per environment, never compiled in:
//   "firmwareConfigTestBaseURL", "firmwareConfigProductionBaseURL"   (production: HTTPS only)
//   "firmwareConfigTestSigningKey", "firmwareConfigSigningKey"        (never logged)
struct VXFWConfigServiceSettings {
    static inline constexpr char kTestBaseUrlSetting[] = "firmwareConfigTestBaseURL";
    static inline constexpr char kProductionBaseUrlSetting[] = "firmwareConfigProductionBaseURL";
    static inline constexpr char kTestSigningKeySetting[] = "firmwareConfigTestSigningKey";
    static inline constexpr char kProductionSigningKeySetting[] = "firmwareConfigSigningKey";

    QString testBaseURL;
    QString productionBaseURL;
    QString testSigningKey;
    QString productionSigningKey;

    static VXFWConfigServiceSettings fromServiceSettings();
};

// Client of the firmware-configuration service (version 3 of its interface): from a device's USB
// product id to its model's firmware configuration, in two signed POSTs, first
// "<base>/v3/firmware/devices/<pid>" (whose reply names the model), then
// "<base>/v3/firmware/models/<name>".
//
// Every request body is {"content": 16 random alphanumerics, "timestamp": milliseconds since 1970
// as a JSON number, "signature": Base64 HMAC-SHA256 of content immediately followed by the
// timestamp's decimal digits, keyed with the environment's signing key}. The environment switch
// "KestrovaDebugOrRelease" is read for every request.
//
// Path arguments are percent-encoded as one path segment; "", "." and ".." are refused (a model
// name from a reply must not walk the service's paths), as is a base URL the environment does not
// allow. Such a request is not sent: the failure closure gets the HTTP client's "bad URL" error
// with no task.
//
// Errors of the single requests lie in "com.vocta.firmware.config", those of the chained fetch in
// "com.vocta.firmware.config.fetch"; transport failures and HTTP statuses outside 200 to 299 come
// as the HTTP client reports them. Nothing is cached or retried.
//
// Threads: call on the main thread; closures run on the main thread. The object is a small value
// (session and settings); a fetch keeps its own copy, so the caller need not keep it alive.
class VXFWConfigService {
public:
    static inline constexpr char kErrorDomain[] = "com.vocta.firmware.config";
    static inline constexpr char kFetchErrorDomain[] = "com.vocta.firmware.config.fetch";
    static inline constexpr char kFetchFailedDescription[] = "firmware config request failed";
    static constexpr int kContentLength = 16;

    using Success = VXNetworkManager::JSONSuccess;
    using Failure = VXNetworkManager::Failure;
    using DetailSuccess = std::function<void(const VXNetworkTaskPtr& task, const VXFWConfigDetailResponse& detail)>;

    VXFWConfigService(std::shared_ptr<VXNetworkManager> session, VXFWConfigServiceSettings settings);

    // {"content", "timestamp", "signature"} for one request; nullopt when no signature could be
    // made (no signing key for the current environment).
    std::optional<QJsonObject> generateSignature() const;

    VXNetworkTaskPtr getProductInfo(const QString& pid, Success success, Failure failure) const;
    VXNetworkTaskPtr getConfigDetail(const QString& name, Success success, Failure failure) const;
    // The two requests in a row; returns the device request's task, or nullptr when nothing was sent.
    VXNetworkTaskPtr fetchFirmwareConfigWithPid(const QString& pid, DetailSuccess success, Failure failure) const;

    // An error of the chained fetch ("firmware config request failed" when no description is given).
    static VXNetworkError fetchErrorWithCode(int code, const QString& description);
    static void callFetchFailure(const Failure& failure, const VXNetworkTaskPtr& task, int code,
                                 const QString& description);
    // The product id text callers pass: "0x" and four lower-case hexadecimal digits.
    static QString pidText(quint16 productId);

    // What the chained fetch makes of each reply: the device reply must be the envelope with "code"
    // 0 whose "data"."models" starts with an object carrying a non-empty "name"; the model reply the
    // envelope with "code" 0 and a "data" object. A reply that fails carries the fetch's code (never
    // 0) and description.
    struct ReplyCheck {
        QString modelName;                              // the device reply's
        std::optional<VXFWConfigDetailResponse> detail; // the model reply's
        int code = 0;
        QString description;
        bool ok() const { return code == 0; }
    };
    static ReplyCheck checkDeviceReply(const VXResponseObject& reply);
    static ReplyCheck checkModelReply(const VXResponseObject& reply);

private:
    VXNetworkTaskPtr post(const QString& endpoint, const QString& argument, const char* emptyDescription,
                          Success success, Failure failure) const;

    std::shared_ptr<VXNetworkManager> session_;
    VXFWConfigServiceSettings settings_;
};
