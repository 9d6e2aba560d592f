#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The user-information key under which a failed reply's JSON body is attached to its error.
inline constexpr char VXNetworkErrorResponseJSONKey[] = "VXNetworkErrorResponseJSONKey";

// Why a request of the cloud client failed. The codes of the transport follow the platform's URL
// error codes (a time-out is -1001 and so on) so that callers and logs read them the same way;
// services with their own failures use their own domain and codes.
struct VXNetworkError {
    static inline constexpr char kDomain[] = "VXNetworkErrorDomain";

    enum Code : int {
        kUnknown = -1,
        kCancelled = -999,
        kBadURL = -1000,
        kTimedOut = -1001,
        kCannotFindHost = -1003,
        kCannotConnectToHost = -1004,
        kNetworkConnectionLost = -1005,
        kBadServerResponse = -1011, // an HTTP status outside 200 to 299
        kSecureConnectionFailed = -1200,
        kUnacceptableContentType = -1016,
        kInsecureAddressRefused = -1022, // plain HTTP outside the test environment
        kNotConfigured = -2000,          // the deployment's settings do not name the service or its key
        kRequestNotBuilt = -2001,        // the request could not be made (a payload too long, a file missing)
        kReplyTooLarge = -2002,
    };

    QString domain = QString::fromLatin1(kDomain);
    int code = kUnknown;
    QString localizedDescription;
    // The HTTP status when the server answered, else 0.
    int statusCode = 0;
    // The body of a failed reply, as the server sent it.
    QByteArray responseData;
    QVariantMap userInfo;

    static VXNetworkError make(int code, const QString& description,
                               const QString& domain = QString::fromLatin1(kDomain))
    {
        VXNetworkError error;
        error.domain = domain;
        error.code = code;
        error.localizedDescription = description;
        return error;
    }
};
