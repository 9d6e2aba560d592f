#pragma once

#include <QString>
#include <QVariantMap>

// Parameters as a query string or form body: "key=value" pairs joined by "&", keys in sorted
// order, a nested dictionary as "key[sub]=value", a list as "key[]=value" per element, true and
// false as 1 and 0, a null value as the bare key. Keys and values are percent-encoded except for
// letters, digits, "-._~" and the "/" and "?" that a query may hold.
//
// Threads: pure; any thread.
class VXQueryString {
public:
    static QString fromParameters(const QVariantMap& parameters);
    // One "key=value" pair (or the bare key), encoded as above.
    static QString pair(const QString& key, const QVariant& value);
};
