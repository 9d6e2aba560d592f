#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// Result codes of the account service's replies and their messages. Every reply is a JSON
// envelope whose object "head" carries the result code "code".
//
// Messages come from the localisation tables: each known code maps to a key, and the key is
// turned into text in the user's language by the language manager (or by a lookup installed
// with setLocalizer, which takes precedence).
//
// Threads: every member may be called from any thread; install the lookup at start-up.
class VXError {
public:
    using Localizer = std::function<QString(const QString& key)>;

    static inline constexpr int kMissingCode = -99;

    // reply["head"]["code"] as an integer: a JSON number, or a numeric string read the lenient
    // way. -99 when there is no head, no code, or the code is neither a number nor a string.
    static int getErrorCode(const QJsonObject& reply);
    static int getErrorCode(const QVariantMap& reply);

    // The localisation key of a result code; a null QString for a code not in the table.
    static QString keyForCode(int code);
    // The localised message of a result code; the empty string for a code not in the table.
    static QString getErrorString(int code);
    static QString getErrorString(int code, const Localizer& localizer);

    static void setLocalizer(Localizer localizer);
};
