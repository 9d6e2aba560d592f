#pragma once

#include <QString>

// The entry checks of the earlier login, registration and password-reset pages. Each returns the
// localisation key of the first check that fails, in the order the page runs them, or nullptr
// when everything passes. Lengths count UTF-16 code units.
//
// The login page takes any run of digits or an e-mail address and a password of 6 to 20
// characters, blanks included. Registration and reset also bound the account (e-mail addresses
// below 60 characters, phone numbers below 20 digits), refuse blanks in the password and codes
// longer than 8 (an empty code passes); reset finally wants the repeat to equal the password.
//
// Threads: any.
class VXLegacyAccountChecks {
public:
    static constexpr qsizetype kMinPasswordLength = 6;
    static constexpr qsizetype kMaxPasswordLength = 20;
    static constexpr qsizetype kEmailLengthLimit = 60;
    static constexpr qsizetype kPhoneLengthLimit = 20;
    static constexpr qsizetype kMaxCodeLength = 8;

    static const char* loginCheck(const QString& account, const QString& password);
    static const char* registrationCheck(const QString& account, const QString& password, const QString& code);
    static const char* resetCheck(const QString& account, const QString& password, const QString& code,
                                  const QString& repeat);
};
