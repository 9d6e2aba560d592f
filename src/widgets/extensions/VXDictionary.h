#pragma once

#include <QString>
#include <QVariantMap>

// Small tools for the dictionaries that clients send and read.
class VXDictionary {
public:
    // The dictionary as JSON text without line breaks (the indentation and the blank after each
    // colon stay). A null string when a value cannot be written as JSON.
    static QString convertToJSONData(const QVariantMap& dictionary);
    // The value for `key` as text; the empty text (never null) when it is missing or null.
    static QString stringForKey(const QVariantMap& dictionary, const QString& key);
};
