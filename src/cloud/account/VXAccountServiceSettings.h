#pragma once

#include <QString>

#include <optional>

// The deployment's settings of the account service (services.json), never compiled in:
//   "accountServiceBaseURL"  the service's base, "https://<host>/vxuserauthdb" (plain HTTP only in
//                            the test environment)
//   "serverDesKey"           the payload key shared with the service: at least 8 characters, of
//                            which the first 8 are used; never logged
// Without either the account endpoints answer "not configured".
struct VXAccountServiceSettings {
    static inline constexpr char kBaseUrlSetting[] = "accountServiceBaseURL";
    static inline constexpr char kPayloadKeySetting[] = "serverDesKey";

    QString baseURL;
    std::optional<QString> payloadKey;

    bool isConfigured() const { return !baseURL.isEmpty() && payloadKey.has_value(); }

    static VXAccountServiceSettings fromServiceSettings(bool testEnvironment);
    // The payload key when one of at least 8 bytes is configured.
    static std::optional<QString> configuredPayloadKey();
};
