/*
 * Parses reply bodies and attaches the result to errors, with a null document as the one sign for
 * "no JSON" that both functions share.
 */
#include "cloud/http/VXNetworkJSON.h"

QJsonDocument VXNetworkJSONObjectFromResponseObject(const QByteArray& responseObject)
{
    if (responseObject.isEmpty()) {
        return {};
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(responseObject, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return {};
    }
    return document;
}

VXNetworkError VXNetworkErrorByAddingResponseJSON(const VXNetworkError& error, const QByteArray& responseObject)
{
    QJsonDocument json = VXNetworkJSONObjectFromResponseObject(error.responseData);
    if (json.isNull()) {
        json = VXNetworkJSONObjectFromResponseObject(responseObject);
    }
    if (json.isNull()) {
        return error;
    }
    VXNetworkError withJSON = error;
    // An object is stored as a map and an array as a list; a value already under the key is
    // replaced.
    withJSON.userInfo.insert(QString::fromLatin1(VXNetworkErrorResponseJSONKey), json.toVariant());
    return withJSON;
}
