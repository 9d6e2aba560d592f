/*
 * Tests account entries as chains of early returns, so the order of the tests decides which key
 * comes back when several entries are wrong. The reset chain runs the registration chain first, so
 * a change there reaches both, while login shares just the password length test with them. No
 * state is kept, and the keys are string literals that callers must not free.
 */
#include "account/legacy/VXLegacyAccountChecks.h"

#include "foundation/strings/VXUtils.h"

namespace {

bool passwordLengthFits(const QString& password)
{
    // Both bounds are inclusive: 6 and 20 characters pass, 5 and 21 fail.
    return password.size() >= VXLegacyAccountChecks::kMinPasswordLength &&
           password.size() <= VXLegacyAccountChecks::kMaxPasswordLength;
}

} // namespace

const char* VXLegacyAccountChecks::loginCheck(const QString& account, const QString& password)
{
    if (account.isEmpty() || password.isEmpty()) {
        return "AccountOrPasswordError";
    }
    if (!VXUtils::isNumber(account) && !VXUtils::isEmail(account)) {
        return "PleaseEnterCorrectMailbox";
    }
    if (!passwordLengthFits(password)) {
        return "PasswordLengthBetween";
    }
    return nullptr;
}

const char* VXLegacyAccountChecks::registrationCheck(const QString& account, const QString& password,
                                                     const QString& code)
{
    if (account.isEmpty() || password.isEmpty()) {
        return "AccountOrPasswordError";
    }
    const bool email = VXUtils::isEmail(account);
    const bool phone = VXUtils::isNumber(account);
    if (!email && !phone) {
        return "PleaseEnterYourPhoneNumberEmail";
    }
    // Unlike the password bounds, the limit itself is refused: 59 characters pass, 60 fail.
    if (email && account.size() >= kEmailLengthLimit) {
        return "Account is too long";
    }
    if (phone && account.size() >= kPhoneLengthLimit) {
        return "PleaseEnterCorrectMailbox";
    }
    if (!passwordLengthFits(password)) {
        return "PasswordLengthBetween";
    }
    if (password.contains(QLatin1Char(' '))) {
        return "PasswordCannotContainSpaces";
    }
    if (code.size() > kMaxCodeLength) {
        return "VerificationCodeTooLong";
    }
    return nullptr;
}

const char* VXLegacyAccountChecks::resetCheck(const QString& account, const QString& password, const QString& code,
                                              const QString& repeat)
{
    if (const char* failed = registrationCheck(account, password, code)) {
        return failed;
    }
    // An empty repeat needs no test of its own: the password is known to be non-empty here, so it
    // counts as a mismatch.
    return repeat == password ? nullptr : "PasswordNotMatch";
}
