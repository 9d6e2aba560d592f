#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Keychain;
class UserDefaults;
} // namespace platform

// The record of the signed-in account.
//
// Account fields live in the user defaults under their own names ("account", "nickName",
// "mobile", "email", "userId", "country", "avatar", "cname") and survive a restart; the choice to
// stay signed in is "VX_UserDefault_UserAutoLogin". The session token and the password kept for
// the automatic log-in live in the desktop keyring, never in a settings file; values that an
// earlier version left in the user defaults ("token", and "password" encrypted with the payload
// key) move to the keyring the first time they are read. Without a keyring they are kept for the
// running session only, so the automatic log-in at the next start does not run.
//
// The keyring may take seconds to answer (an unlock prompt waits for a person), and the record is
// the main thread's: there it asks a keyring that does not answer at once without waiting.
// loadSecrets() reads the token and the password into the record and says when they are there;
// until then they read as null. Setting one keeps it in the record at once and hands it to the
// keyring; whenSecretsKept() says whether the keyring kept what was handed to it. A keyring that
// answers at once (one in memory), and any thread but the main one, are asked directly.
//
// Setting a text field to a null or empty text removes it; a missing field reads as null.
//
// The profile members the profile update sends back ("gender", "birthday", "province", "city",
// "area", "profile") are stored too, each under "userProfile_" + its name, empty values included:
// after a restart a profile update must send what the service holds, never blanks in their place.
// A member the record never received reads as unknown (profileValue), and a log-in reply replaces
// all of them, so one account's profile never goes to another. The other fields of a log-in
// reply are kept in memory for the session.
//
// Signing out (attempDealloc) removes the token, the password, the avatar, the country and the
// stored profile members and starts a fresh record; the account name, user id and the rest stay
// stored.
//
// Threads: main thread (the record and its keys are the main thread's).
class VXDevicePersonInfo {
public:
    static inline constexpr char kAccountKey[] = "account";
    static inline constexpr char kNickNameKey[] = "nickName";
    static inline constexpr char kMobileKey[] = "mobile";
    static inline constexpr char kEmailKey[] = "email";
    static inline constexpr char kUserIdKey[] = "userId";
    static inline constexpr char kTokenKey[] = "token";
    static inline constexpr char kCountryKey[] = "country";
    static inline constexpr char kAvatarKey[] = "avatar";
    static inline constexpr char kCnameKey[] = "cname";
    static inline constexpr char kUserAutoLoginKey[] = "VX_UserDefault_UserAutoLogin";
    // The stored profile members: user-default key = prefix + member name.
    static inline constexpr char kProfileKeyPrefix[] = "userProfile_";
    static inline constexpr const char* kProfileMembers[] = {"gender", "birthday", "province",
                                                             "city",   "area",     "profile"};
    // Where an earlier version kept the encrypted password.
    static inline constexpr char kLegacyPasswordKey[] = "password";
    // Keyring items.
    static inline constexpr char kPasswordItem[] = "userPassword";
    static inline constexpr char kTokenItem[] = "token";

    // `defaults` null means the standard user defaults of the moment. The payload key decrypts a
    // password stored by an earlier version; without it such a value is left where it is.
    VXDevicePersonInfo(platform::UserDefaults* defaults, std::shared_ptr<platform::Keychain> keychain,
                       std::optional<QString> payloadKey);
    ~VXDevicePersonInfo();
    VXDevicePersonInfo(const VXDevicePersonInfo&) = delete;
    VXDevicePersonInfo& operator=(const VXDevicePersonInfo&) = delete;

    // The application's record (platform::AppContext), made on first use over the standard user
    // defaults, the desktop keyring and the configured payload key.
    static VXDevicePersonInfo& sharedInstanced();
    // Sign-out: clears the token, password, avatar and country, then drops the record.
    static void attempDealloc();

    QString account() const { return persisted(kAccountKey); }
    void setAccount(const QString& value) { setPersisted(kAccountKey, value); }
    QString nickName() const { return persisted(kNickNameKey); }
    void setNickName(const QString& value) { setPersisted(kNickNameKey, value); }
    QString mobile() const { return persisted(kMobileKey); }
    void setMobile(const QString& value) { setPersisted(kMobileKey, value); }
    QString email() const { return persisted(kEmailKey); }
    void setEmail(const QString& value) { setPersisted(kEmailKey, value); }
    QString userId() const { return persisted(kUserIdKey); }
    void setUserId(const QString& value) { setPersisted(kUserIdKey, value); }
    QString country() const { return persisted(kCountryKey); }
    void setCountry(const QString& value) { setPersisted(kCountryKey, value); }
    QString avatar() const { return persisted(kAvatarKey); }
    void setAvatar(const QString& value) { setPersisted(kAvatarKey, value); }
    QString cname() const { return persisted(kCnameKey); }
    // Only a text is stored; a value of any other kind removes the calling code.
    void setCname(const QJsonValue& value);
    void setCname(const QString& value) { setCname(value.isNull() ? QJsonValue() : QJsonValue(value)); }

    QString token();
    void setToken(const QString& value);
    QString userPassword();
    void setUserPassword(const QString& value);

    // False once the keyring has refused a token or password of this session (no keyring on this
    // desktop): the sign-in then lasts for this run only.
    bool remembersSecrets() const;
    // Runs `kept` (main thread) with remembersSecrets() once the keyring has answered every token and
    // password handed to it so far; at once when none waits for its answer.
    void whenSecretsKept(std::function<void(bool remembered)> kept);
    // Reads the token and the password from the keyring without waiting, once; `loaded` runs on the
    // main thread when they are in the record (at once when they are already).
    void loadSecrets(std::function<void()> loaded);
    bool secretsLoaded() const;

    bool userAutoLogin() const;
    void setUserAutoLogin(bool on);

    // Fields of the running session.
    bool isLoginSuccess() const { return isLoginSuccess_; }
    void setIsLoginSuccess(bool on) { isLoginSuccess_ = on; }
    bool needBindMobile() const { return needBindMobile_; }
    void setNeedBindMobile(bool on) { needBindMobile_ = on; }
    // The integer fields (activestatus, delstatus, misscount, registerWay, status, utype); 0 when unset.
    int integerValue(const QString& field) const { return integers_.value(field, 0); }
    // The text fields of the session (userName, userID, Id, ...) and the stored profile members;
    // null when unset.
    QString textValue(const QString& field) const;
    // A stored profile member as the service last gave it (empty included); nothing when the record
    // never received it.
    std::optional<QString> profileValue(const QString& member) const;
    void setProfileValue(const QString& member, const QString& value);

    // Copies every member of a log-in reply's "userInfo" whose name is exactly a field of the
    // record: JSON null clears the field, a number fills a text field with its digits, a decimal
    // text fills an integer field. Unknown members, and objects or arrays, are ignored.
    void setValuesForKeysWithDictionary(const QJsonObject& dictionary);
    void setValue(const QJsonValue& value, const QString& key);

private:
    QString persisted(const char* key) const;
    static bool isProfileMember(const QString& name);
    void clearProfile();
    void setPersisted(const char* key, const QString& value);
    // A keyring item with an in-memory copy for the session.
    QString secret(const char* item, std::optional<QString>& cache);
    void setSecret(const char* item, std::optional<QString>& cache, const QString& value);
    // Moves what an earlier version kept in the user defaults into the keyring.
    std::optional<QString> takeLegacyValue(const char* item);
    // Whether the keyring is asked without waiting (the main thread, a keyring that may be slow).
    bool asksLater() const;
    // Hands `value` to the keyring (an empty value deletes the item); `counts` makes a refusal
    // clear remembersSecrets().
    void keep(const char* item, const QString& value, bool counts);
    // The answer of a read of loadSecrets().
    void takeLoaded(const char* item, std::optional<QString> stored);

    struct SecretState;

    platform::UserDefaults& defaults() const;

    platform::UserDefaults* defaults_;
    std::shared_ptr<platform::Keychain> keychain_;
    std::optional<QString> payloadKey_;
    std::optional<QString> token_;
    std::optional<QString> password_;
    // What the keyring's late answers reach; it outlives the record.
    std::shared_ptr<SecretState> secrets_;
    bool isLoginSuccess_ = false;
    bool needBindMobile_ = false;
    QHash<QString, int> integers_;
    QHash<QString, QString> texts_;
};
