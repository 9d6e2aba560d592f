/*
 * Pins the legacy account checks with tables of inputs and the message key expected for each. A
 * check returns the key of the failure it reports, or nullptr when the input passes. Many rows sit
 * on either side of a limit, and some break two rules at once to fix which one is reported. Both
 * tests walk their table in a loop, so a new case is just a new row.
 */
#include "account/legacy/VXLegacyAccountChecks.h"

#include <gtest/gtest.h>

namespace {

QString repeated(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

// name@example.com padded to `length` characters.
QString email(int length)
{
    // The domain takes 12 characters, so email(60) is 48 letters and the domain. A length below 12
    // cannot be met.
    const QString domain = QStringLiteral("@example.com");
    return repeated('a', length - static_cast<int>(domain.size())) + domain;
}

// Login puts no upper limit on the accounts tried here: 25 digits and an 80 character address both
// pass. Passwords are held to 6 to 20 characters, shown by the rows with 5, 6, 20 and 21, and
// blanks inside them are accepted.
TEST(LegacyAccountChecks, LoginTakesDigitsOfAnyLengthOrAnEmailAndPasswordsWithBlanks)
{
    const struct {
        QString account;
        QString password;
        // The expected key, or nullptr where the login is to be accepted.
        const char* failed;
    } cases[] = {
        {QString(), QStringLiteral("secret1"), "AccountOrPasswordError"},
        {QStringLiteral("kay@example.com"), QString(), "AccountOrPasswordError"},
        {QStringLiteral("kay"), QStringLiteral("secret1"), "PleaseEnterCorrectMailbox"},
        {QStringLiteral("123 456"), QStringLiteral("secret1"), "PleaseEnterCorrectMailbox"},
        {repeated('7', 25), QStringLiteral("12345"), "PasswordLengthBetween"},
        {repeated('7', 25), repeated('p', 21), "PasswordLengthBetween"},
        {repeated('7', 25), repeated('p', 6), nullptr},
        {email(80), repeated('p', 20), nullptr},
        {QStringLiteral("kay@example.com"), QStringLiteral("my pass word"), nullptr},
    };
    for (const auto& c : cases) {
        const char* failed = VXLegacyAccountChecks::loginCheck(c.account, c.password);
        // EXPECT_STREQ takes null pointers: two nulls match, and a null never matches a key, so
        // accepted and refused rows need no separate branches.
        EXPECT_STREQ(failed, c.failed) << c.account.toStdString() << " / " << c.password.toStdString();
    }
}

// Stricter than login: 19 digits pass and 20 fail, a 59 character address passes and 60 fails, and
// a password with a blank is refused. "ab de" is both too short and has a blank, and the length
// key is expected, so length must be checked first. A code may be empty or 8 characters long, but
// not 9.
TEST(LegacyAccountChecks, RegistrationAndResetBoundAccountsPasswordsAndCodes)
{
    const QString digits19 = repeated('1', 19);
    const QString digits20 = repeated('1', 20);
    const QString email59 = email(59);
    const QString email60 = email(60);
    const struct {
        QString account;
        QString password;
        QString code;
        QString repeat;
        // Two expectations per row, because only the reset receives the repeat; a wrong repeat
        // leaves the registration at nullptr. In the other rows the repeat equals the password, so
        // that a mismatch cannot be what fails them.
        const char* registration;
        const char* reset;
    } cases[] = {
        {QString(),
         QStringLiteral("secret1"),
         {},
         QStringLiteral("secret1"),
         "AccountOrPasswordError",
         "AccountOrPasswordError"},
        {digits19, QString(), {}, {}, "AccountOrPasswordError", "AccountOrPasswordError"},
        {QStringLiteral("kay"),
         QStringLiteral("secret1"),
         {},
         QStringLiteral("secret1"),
         "PleaseEnterYourPhoneNumberEmail",
         "PleaseEnterYourPhoneNumberEmail"},
        {email59, QStringLiteral("secret1"), {}, QStringLiteral("secret1"), nullptr, nullptr},
        {email60,
         QStringLiteral("secret1"),
         {},
         QStringLiteral("secret1"),
         "Account is too long",
         "Account is too long"},
        {digits19, QStringLiteral("secret1"), {}, QStringLiteral("secret1"), nullptr, nullptr},
        {digits20,
         QStringLiteral("secret1"),
         {},
         QStringLiteral("secret1"),
         "PleaseEnterCorrectMailbox",
         "PleaseEnterCorrectMailbox"},
        {digits19,
         QStringLiteral("ab de"),
         {},
         QStringLiteral("ab de"),
         "PasswordLengthBetween",
         "PasswordLengthBetween"},
        {digits19, repeated('p', 21), {}, repeated('p', 21), "PasswordLengthBetween", "PasswordLengthBetween"},
        {digits19,
         QStringLiteral("abc defg"),
         {},
         QStringLiteral("abc defg"),
         "PasswordCannotContainSpaces",
         "PasswordCannotContainSpaces"},
        {digits19, QStringLiteral("secret1"), QStringLiteral("123456789"), QStringLiteral("secret1"),
         "VerificationCodeTooLong", "VerificationCodeTooLong"},
        {digits19, QStringLiteral("secret1"), QStringLiteral("12345678"), QStringLiteral("secret1"), nullptr, nullptr},
        // The repeat is the reset's last check: empty, another letter case, or a long one.
        {digits19, QStringLiteral("secret1"), {}, QString(), nullptr, "PasswordNotMatch"},
        {digits19, QStringLiteral("secret1"), {}, QStringLiteral("SECRET1"), nullptr, "PasswordNotMatch"},
        {digits19, QStringLiteral("secret1"), {}, repeated('x', 30), nullptr, "PasswordNotMatch"},
    };
    for (const auto& c : cases) {
        // Most rows share the same 19 digits, so the label carries all four inputs to tell which
        // row failed.
        const std::string label = c.account.toStdString() + " / " + c.password.toStdString() + " / " +
                                  c.code.toStdString() + " / " + c.repeat.toStdString();
        EXPECT_STREQ(VXLegacyAccountChecks::registrationCheck(c.account, c.password, c.code), c.registration) << label;
        EXPECT_STREQ(VXLegacyAccountChecks::resetCheck(c.account, c.password, c.code, c.repeat), c.reset) << label;
    }
}

} // namespace
