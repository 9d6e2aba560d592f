#pragma once

#include "cloud/http/VXNetworkManager.h"

#include <QJsonDocument>
#include <QString>
#include <QUrl>

#include <optional>

namespace google::protobuf {
class MessageLite;
}

// The product catalogue's remote call: a protobuf request, serialised and Base64-encoded into a
// JSON body, POSTed to the service's one endpoint "/api/v1?rpc_method=<method>"; the reply is JSON
// with "error_code" (0 is success), "error_msg" and "data" (the Base64 of the reply message).
//
// The two service domains are settings the caller hands in (configureTestDomain()); the
// environment switch "KestrovaDebugOrRelease" picks one at every call. The call's own failures
// (-1 missing domain, method or message; -2 a message that cannot be serialised; -3 an unusable
// domain) come through the failure closure at once, in the domain "com.vocta.product-item", and
// nothing is sent. A plain-HTTP domain outside the test environment is refused by the session
// (VXNetworkError::kInsecureAddressRefused, at once, with a log line). Transport and HTTP failures come as the session
// reports them. A reply that is not JSON, or whose "error_code" is not 0, reaches the success closure: the caller
// judges it.
//
// Threads: main thread; closures run on the main thread.
class VXProductItemService {
public:
    static inline constexpr char kErrorDomain[] = "com.vocta.product-item";
    static inline constexpr char kEndpointPath[] = "/api/v1";
    static inline constexpr char kMethodQueryItem[] = "rpc_method";
    static inline constexpr char kHomePageMethod[] = "activity.kestrovaHomepage";
    static constexpr int kClientType = 4;
    // The service's domains, when the deployment names them (services.json).
    static inline constexpr char kTestDomainSetting[] = "productCatalogueTestDomain";
    static inline constexpr char kProductionDomainSetting[] = "productCatalogueProductionDomain";

    enum ErrorCode : int { kMissingArgument = -1, kNotSerializable = -2, kInvalidDomain = -3 };

    using Success = VXNetworkManager::JSONSuccess;
    using Failure = VXNetworkManager::Failure;

    // Keeps copies of both domains, replacing earlier ones.
    static void configureTestDomain(const QString& testDomain, const QString& productionDomain);
    // The same with the deployment's settings (empty where one is not set).
    static void configureFromServiceSettings();

    // Starts the call on the shared session; nullptr when it could not be started (the failure
    // closure has then run already).
    static VXNetworkTaskPtr requestWithRPCMethod(const QString& method, const google::protobuf::MessageLite* message,
                                                 Success success, Failure failure);
    static VXNetworkTaskPtr requestWithRPCMethod(VXNetworkManager& session, const QString& method,
                                                 const google::protobuf::MessageLite* message, Success success,
                                                 Failure failure);

    // The endpoint of `domain`: white space trimmed, a scheme put in front when it names none
    // ("https://", or "http://" in the test environment, whose service is plain HTTP), then
    // scheme, host and port kept with the path "/api/v1" and the single query item "rpc_method".
    // Null unless the scheme is http or https and there is a host. Whether the session may use
    // the address is the session's rule (VXNetworkManager::allowsAddress), applied when sending.
    static QUrl URLComponentsWithDomain(const QString& domain, const QString& method, bool testEnvironment = false);

    // Runs `failure` (if any) with no task and an error of the call's own domain.
    static void callFailure(const Failure& failure, int code, const QString& description);

    // Reads the reply message out of a successful reply ("error_code" 0 and "data" in Base64)
    // into `message`; false, with the reason in `error`, for anything else.
    static bool decodeReply(const VXResponseObject& reply, google::protobuf::MessageLite& message, QString* error);
    // Reads a reply message from its Base64 text (standard alphabet, decoded strictly: anything
    // outside it is refused) into `message`; false, with the reason in `error`, otherwise.
    static bool decodeMessage(const QString& base64, google::protobuf::MessageLite& message, QString* error);

    // The application version sent with every call.
    static QString clientVersion();
};

// The catalogue's locale code for the application's language type (0 follows the system).
QString VXProductItemRPCLanguage(int languageType);
// The locale code for a system language tag such as "pt-BR" (what type 0 uses).
QString VXProductItemRPCLanguageForSystemLanguage(const QString& languageTag);
