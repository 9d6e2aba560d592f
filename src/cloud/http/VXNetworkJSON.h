#pragma once

#include "cloud/http/VXNetworkError.h"

#include <QByteArray>
#include <QJsonDocument>

// A reply body as the JSON POST hands it over: the parsed JSON (an object or an array) when the
// body is JSON, and always the bytes themselves.
struct VXResponseObject {
    QJsonDocument json;
    QByteArray data;
    bool isJSON() const { return !json.isNull(); }
};

// The JSON object or array that non-empty bytes hold; a null document for empty bytes, bytes
// that are not JSON and a bare JSON scalar.
QJsonDocument VXNetworkJSONObjectFromResponseObject(const QByteArray& responseObject);

// `error` with the JSON of its failed reply's body (else of `responseObject`) attached under
// VXNetworkErrorResponseJSONKey; unchanged when neither is JSON.
VXNetworkError VXNetworkErrorByAddingResponseJSON(const VXNetworkError& error, const QByteArray& responseObject);
