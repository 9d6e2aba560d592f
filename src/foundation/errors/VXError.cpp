/*
 * Turns an account-service reply into an integer code, and a code into a message in the user's
 * language. codeFromJson reads the code from the reply's head object; keyForCode looks it up in a
 * fixed table, and the resulting key goes to the installed lookup or, without one, to the language
 * manager. A reply without a head object or a code becomes kMissingCode, which has no table entry
 * and so ends as an empty message. The installed lookup is shared mutable state guarded by
 * localizerMutex.
 */
#include "foundation/errors/VXError.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/strings/VXUtils.h"

#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

struct CodeKey {
    int code;
    const char* key;
};

// Code 200 is success; the others name the failure the account service reports.
constexpr CodeKey kCodeTable[] = {
    {200, "STR_ERR_OK"},
    {300, "STR_ERR_FAILED"},
    {2030, "STR_ERR_FAILED"},
    {2004, "STR_ERR_INVALID_PARAM"},
    {2006, "PleaseEnterCorrectMailbox"},
    {2015, "STR_ERR_ACCOUNTORPASSWORD_WRONG"},
    {2017, "STR_ERR_ACCOUNTORPASSWORD_WRONG"},
    {2040, "STR_ERR_ACCOUNTORPASSWORD_WRONG"},
    {2016, "STR_ERR_ACCOUNT_EXISTED"},
    {2018, "STR_ERR_ACCOUNT_EXISTED"},
    {2027, "STR_ERR_ACCOUNT_EXISTED"},
    {2029, "STR_ERR_ACCOUNT_EXISTED"},
    {2019, "STR_ERR_EMAIL_EXISTED"},
    {2020, "STR_ERR_SENDSMS_FAILED"},
    {2021, "STR_ERR_SENDEMAIL_FAILED"},
    {2022, "STR_ERR_VERIFICATIONCODE_WRONG"},
    {2023, "STR_ERR_VERIFICATIONCODE_EXPIRED"},
    {2024, "STR_ERR_ACCOUNT_LOGGED_OTHER"},
    {2025, "STR_ERR_SENDSMS_LIMIT_CONTROL"},
    {2028, "Logoff_Tip_2"},
    {2660, "Card code not existed"},
    {2661, "Card already used"},
};

std::mutex localizerMutex;
// Returns a reference into shared state, so hold localizerMutex for as long as the reference is
// used.
VXError::Localizer& localizerSlot()
{
    static VXError::Localizer localizer;
    return localizer;
}

int codeFromJson(const QJsonValue& code)
{
    if (code.isDouble()) {
        const double value = code.toDouble();
        if (const std::optional<qint64> whole = VXUtils::wholeNumber(value)) {
            return static_cast<int>(std::clamp<qint64>(*whole, INT_MIN, INT_MAX));
        }
        // Beyond 64 bits: the nearest end of the range, still no success code. A fraction is no
        // code at all: 200.5 must not read as the success code 200.
        if (std::isfinite(value) && std::trunc(value) == value) {
            return value < 0 ? INT_MIN : INT_MAX;
        }
        return VXError::kMissingCode;
    }
    if (code.isString()) {
        return VXUtils::lenientInt(code.toString());
    }
    // true gives 1 and false gives 0; neither is in kCodeTable, so no message follows.
    if (code.isBool()) {
        return code.toBool() ? 1 : 0;
    }
    return VXError::kMissingCode;
}

} // namespace

int VXError::getErrorCode(const QJsonObject& reply)
{
    const QJsonValue head = reply.value(QLatin1String("head"));
    if (!head.isObject()) {
        return kMissingCode;
    }
    return codeFromJson(head.toObject().value(QLatin1String("code")));
}

int VXError::getErrorCode(const QVariantMap& reply)
{
    return getErrorCode(QJsonObject::fromVariantMap(reply));
}

QString VXError::keyForCode(int code)
{
    for (const auto& entry : kCodeTable) {
        if (entry.code == code) {
            return QString::fromUtf8(entry.key);
        }
    }
    return QString();
}

QString VXError::getErrorString(int code)
{
    Localizer localizer;
    {
        // Just the copy is made under the lock. The lookup runs after release, so it may itself
        // call setLocalizer without deadlocking.
        std::lock_guard lock(localizerMutex);
        localizer = localizerSlot();
    }
    return getErrorString(code, localizer);
}

QString VXError::getErrorString(int code, const Localizer& localizer)
{
    const QString key = keyForCode(code);
    if (key.isNull()) {
        return QStringLiteral("");
    }
    // An empty function object is allowed and selects the language manager, which hands back the
    // key itself when its table lacks it.
    return localizer ? localizer(key) : VXLanguageManager::manager().localStringbyKey(key);
}

void VXError::setLocalizer(Localizer localizer)
{
    std::lock_guard lock(localizerMutex);
    localizerSlot() = std::move(localizer);
}
