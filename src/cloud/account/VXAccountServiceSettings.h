#pragma once

#include <QString>

#include <optional>

// The deployment's settings of the account service (services.json), never compiled in:
//   "accountServiceBaseURL"  the service's base, "https://<host>/vxuserauthdb" (plain HTTP only in
//                            the test environment)
//   "serverDesKey"           the payload key shared with the service: at least 8 characters, of
//                            which the first 8 are used; never logged
//   "feedbackServiceBaseURL" the service's feedback address, the same in both environments
// Without the first two the account endpoints answer "not configured"; without the key or the
// feedback address the feedback endpoint does (it never falls back to another address).
struct VXAccountServiceSettings {
    static inline constexpr char kBaseUrlSetting[] = "accountServiceBaseURL";
    static inline constexpr char kPayloadKeySetting[] = "serverDesKey";
    static inline constexpr char kFeedbackBaseUrlSetting[] = "feedbackServiceBaseURL";

    QString baseURL;
    std::optional<QString> payloadKey;
    QString feedbackBaseURL;

    bool isConfigured() const { return !baseURL.isEmpty() && payloadKey.has_value(); }
    bool isFeedbackConfigured() const { return !feedbackBaseURL.isEmpty() && payloadKey.has_value(); }

    static VXAccountServiceSettings fromServiceSettings(bool testEnvironment);
    // The payload key when one of at least 8 bytes is configured.
    static std::optional<QString> configuredPayloadKey();
};
