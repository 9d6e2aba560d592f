#pragma once

#include "platform/network/NetworkReachability.h"

#include <QUrl>

#include <memory>

// Where the shared HTTP session sends its requests, from the deployment's service settings.
//
// Every address is a setting (services.json), never compiled in:
//   "cloudTestBaseURL"        base of relative requests in the test environment (plain HTTP allowed)
//   "cloudProductionBaseURL"  base of relative requests in production (HTTPS only)
//   "accountServiceBaseURL"   the account service, ending in "/vxuserauthdb"; its scheme, host and
//                             port receive the "Authorization" header
//   "feedbackServiceBaseURL"  the account service's feedback address (one for both environments);
//                             the only other origin that receives "Authorization"
//   "publicIPEchoURL"         the region probe's public-address echo (plain text reply) and
//   "ipGeolocationBaseURL"    its geolocation service; the probe sends the user's address to a
//                             third party, so it runs only when both are set
// Outside the test environment every one of them must be HTTPS; a plain-HTTP value is ignored
// with a log line.
struct VXNetworkConfiguration {
    static inline constexpr char kTestBaseUrlSetting[] = "cloudTestBaseURL";
    static inline constexpr char kProductionBaseUrlSetting[] = "cloudProductionBaseURL";
    static inline constexpr char kAccountServiceBaseUrlSetting[] = "accountServiceBaseURL";
    static inline constexpr char kFeedbackServiceBaseUrlSetting[] = "feedbackServiceBaseURL";
    static inline constexpr char kPublicIPEchoUrlSetting[] = "publicIPEchoURL";
    static inline constexpr char kGeolocationBaseUrlSetting[] = "ipGeolocationBaseURL";

    // Relative request paths resolve against it (it ends with "/"); empty when not configured.
    QUrl baseURL;
    // Scheme, host and port that receive "Authorization"; empty when not configured.
    QUrl authorizationOrigin;
    // The feedback address of the account service, which receives "Authorization" too; empty when
    // not configured.
    QUrl feedbackOrigin;
    // The test environment: plain HTTP is accepted for the addresses above.
    bool testEnvironment = false;
    QUrl publicIPEchoURL;
    QUrl geolocationBaseURL;
    // The reachability monitor; the system's when none is given.
    std::shared_ptr<platform::NetworkReachability> reachability;

    // The settings of the environment `testEnvironment` selects.
    static VXNetworkConfiguration fromServiceSettings(bool testEnvironment);
    // Whether `url` is an absolute address the client may use in that environment.
    static bool isAllowedAddress(const QUrl& url, bool testEnvironment);
};
