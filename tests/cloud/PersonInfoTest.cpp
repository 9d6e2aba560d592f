// The signed-in user record: its user-defaults keys, the keyring items, log-in replies applied to
// it, sign-out, and values that earlier versions stored.
#include "AccountFixture.h"

#include "cloud/crypto/VXDes.h"
#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QJsonArray>

namespace {

using cloudtest::AccountFixture;

// Drives the user record through its setters, getters and log-in replies, then checks each result
// in the place that holds it: the user defaults, the raw settings file, or the items in the
// fixture's keychain. A typical test writes through record(), reads back through the matching
// getter and then looks at the store itself. newStart() comes between writing and reading where a
// test asks what survives a restart. Old values and the keychain's reachability have to be set up
// before the record is used, because the first read or write already acts on them.
class PersonInfo : public AccountFixture {
protected:
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    bool stored(const char* key) { return defaults().contains(QLatin1String(key)); }
    // Searches are made over the raw bytes, so a secret shows up whatever key it was written
    // under. A file that cannot be opened gives an empty array.
    QByteArray settingsFile()
    {
        QFile file(defaults().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PersonInfo, TextFieldsLiveUnderTheirKeysAndEmptyRemovesThem)
{
    using Setter = void (VXDevicePersonInfo::*)(const QString&);
    using Getter = QString (VXDevicePersonInfo::*)() const;
    // Pointers to members let one loop put the same checks to each text field. A new field needs
    // one more row with its key, setter and getter.
    struct Case {
        const char* key;
        Setter set;
        Getter get;
    };
    const Case cases[] = {
        {"account", &VXDevicePersonInfo::setAccount, &VXDevicePersonInfo::account},
        {"nickName", &VXDevicePersonInfo::setNickName, &VXDevicePersonInfo::nickName},
        {"mobile", &VXDevicePersonInfo::setMobile, &VXDevicePersonInfo::mobile},
        {"email", &VXDevicePersonInfo::setEmail, &VXDevicePersonInfo::email},
        {"userId", &VXDevicePersonInfo::setUserId, &VXDevicePersonInfo::userId},
        {"country", &VXDevicePersonInfo::setCountry, &VXDevicePersonInfo::country},
        {"avatar", &VXDevicePersonInfo::setAvatar, &VXDevicePersonInfo::avatar},
        {"cname", &VXDevicePersonInfo::setCname, &VXDevicePersonInfo::cname},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.key);
        // A field without a stored value reads as a null string, which isNull() tells apart from
        // an empty one.
        EXPECT_TRUE((record().*entry.get)().isNull());
        (record().*entry.set)(QStringLiteral("value-1"));
        // Reads the store directly before asking the getter: a setter and getter that shared a
        // wrong key would still agree with each other.
        EXPECT_EQ(defaults().stringForKey(QLatin1String(entry.key)), QStringLiteral("value-1"));
        EXPECT_EQ((record().*entry.get)(), QStringLiteral("value-1"));
        (record().*entry.set)(QStringLiteral(""));
        // The literal "" is empty but not null, so this shows that emptiness alone removes the key
        // and brings the getter back to null.
        EXPECT_FALSE(stored(entry.key));
        EXPECT_TRUE((record().*entry.get)().isNull());
    }
    record().setUserAutoLogin(true);
    // The flag is kept as "1". A stored bool would come out of toString() as "true" and fail here.
    EXPECT_EQ(defaults().value(QLatin1String(VXDevicePersonInfo::kUserAutoLoginKey)).toString(), QStringLiteral("1"));
    EXPECT_TRUE(record().userAutoLogin());
}

TEST_F(PersonInfo, TokenAndPasswordLiveInTheKeyringOnly)
{
    record().setToken(QStringLiteral("tok-1"));
    record().setUserPassword(QStringLiteral("pa55word"));
    EXPECT_EQ(keychain->items().value(QStringLiteral("token")), QStringLiteral("tok-1"));
    EXPECT_EQ(keychain->items().value(QStringLiteral("userPassword")), QStringLiteral("pa55word"));
    EXPECT_FALSE(settingsFile().contains("tok-1"));
    EXPECT_FALSE(settingsFile().contains("pa55word"));

    newStart(); // a new start reads them back
    EXPECT_EQ(record().token(), QStringLiteral("tok-1"));
    EXPECT_EQ(record().userPassword(), QStringLiteral("pa55word"));
    // Setting an empty token deletes the keyring item instead of keeping an empty one, so both the
    // getter and the item list are checked.
    record().setToken(QStringLiteral(""));
    EXPECT_TRUE(record().token().isNull());
    EXPECT_FALSE(keychain->items().contains(QStringLiteral("token")));
}

TEST_F(PersonInfo, WithoutAKeyringSecretsLastOneSessionAndNeverReachAFile)
{
    // The keyring goes away before the first write, so the setters have to cope without it from
    // the start.
    keychain->setReachable(false);
    record().setToken(QStringLiteral("tok-1"));
    record().setUserPassword(QStringLiteral("pa55word"));
    // The getter still answers, because the record holds the secret for as long as the session
    // lasts.
    EXPECT_EQ(record().token(), QStringLiteral("tok-1"));
    EXPECT_FALSE(settingsFile().contains("pa55word"));
    newStart();
    EXPECT_TRUE(record().userPassword().isNull()) << "so no automatic log-in at the next start";
}

TEST_F(PersonInfo, LogInRepliesFillKnownFieldsOnly)
{
    // Both fields get a value first, so the reply's null nickName and numeric cname can be seen to
    // clear something that was there.
    record().setNickName(QStringLiteral("old"));
    record().setCname(QStringLiteral("86"));
    record().setValuesForKeysWithDictionary(QJsonObject{
        {QStringLiteral("nickName"), QJsonValue::Null},
        {QStringLiteral("email"), QStringLiteral("a@b.c")},
        {QStringLiteral("mobile"), 13800000000.0},
        {QStringLiteral("cname"), 86},
        {QStringLiteral("userID"), QStringLiteral("u-7")},
        {QStringLiteral("id"), QStringLiteral("lower")},
        {QStringLiteral("Id"), QStringLiteral("upper")},
        {QStringLiteral("status"), QStringLiteral("3 active")},
        {QStringLiteral("utype"), 2},
        {QStringLiteral("isLoginSuccess"), true},
        {QStringLiteral("avatar"), QJsonObject{{QStringLiteral("url"), QStringLiteral("x")}}},
        {QStringLiteral("country"), QJsonArray{1}},
        {QStringLiteral("unknownMember"), QStringLiteral("ignored")},
    });
    EXPECT_FALSE(stored("nickName")) << "null removes the stored value";
    EXPECT_EQ(record().email(), QStringLiteral("a@b.c"));
    EXPECT_EQ(record().mobile(), QStringLiteral("13800000000")) << "a number fills a text field with its digits";
    EXPECT_FALSE(stored("cname")) << "only a text is a calling code";
    EXPECT_TRUE(record().userId().isNull()) << "\"userID\" is a session field, not the stored user id";
    EXPECT_EQ(record().textValue(QStringLiteral("userID")), QStringLiteral("u-7"));
    // The reply has both "id" and "Id". Names are matched by case, so "Id" gives "upper" and is
    // not overwritten by "lower".
    EXPECT_EQ(record().textValue(QStringLiteral("Id")), QStringLiteral("upper"));
    // The leading digits count and the rest is ignored: "3 active" gives 3, where a strict
    // conversion of the whole text would give 0.
    EXPECT_EQ(record().integerValue(QStringLiteral("status")), 3);
    EXPECT_EQ(record().integerValue(QStringLiteral("utype")), 2);
    EXPECT_TRUE(record().isLoginSuccess());
    EXPECT_TRUE(record().avatar().isNull()) << "objects and arrays are not texts";
    EXPECT_TRUE(record().country().isNull());
}

TEST_F(PersonInfo, NumbersBecomeTextWithoutLosingDigitsAtAnySize)
{
    struct Case {
        double number;
        const char* text;
    };
    // JSON numbers arrive as doubles. -2^63 still fits a signed 64-bit integer and keeps its exact
    // digits. 2^63 does not, so it gets the shortest digits that identify the double, filled up
    // with zeros. No size may switch to exponent form such as 1.38e+23.
    const Case cases[] = {
        {13800000000.0, "13800000000"},
        {-42.0, "-42"},
        {2.5, "2.5"},
        {9223372036854775808.0, "9223372036854776000"}, // 2^63, one past the 64-bit range: its shortest digits
        {-9223372036854775808.0, "-9223372036854775808"},
        {138000000000000000000000.0, "138000000000000000000000"},
    };
    for (const Case& entry : cases) {
        record().setValuesForKeysWithDictionary(QJsonObject{{QStringLiteral("mobile"), entry.number}});
        EXPECT_EQ(record().mobile(), QString::fromLatin1(entry.text)) << entry.number;
    }
}

TEST_F(PersonInfo, SignOutKeepsTheAccountNameButNotTheCredentials)
{
    record().setAccount(QStringLiteral("a@b.c"));
    record().setUserId(QStringLiteral("42"));
    record().setToken(QStringLiteral("tok"));
    record().setAvatar(QStringLiteral("https://cdn/x.png"));
    record().setCountry(QStringLiteral("DE"));
    record().setUserPassword(QStringLiteral("pw"));
    record().setIsLoginSuccess(true);
    // The call is static and takes no record, so the checks below ask record() again instead of
    // holding a reference across it.
    VXDevicePersonInfo::attempDealloc();
    EXPECT_EQ(record().account(), QStringLiteral("a@b.c"));
    EXPECT_EQ(record().userId(), QStringLiteral("42"));
    EXPECT_TRUE(record().token().isNull());
    EXPECT_TRUE(record().avatar().isNull());
    EXPECT_TRUE(record().country().isNull());
    EXPECT_TRUE(record().userPassword().isNull());
    EXPECT_FALSE(record().isLoginSuccess());
    // The getters could be null just because memory was cleared. An empty keyring shows that the
    // saved token and password went too.
    EXPECT_TRUE(keychain->items().isEmpty());
}

TEST_F(PersonInfo, ValuesOfEarlierVersionsMoveToTheKeyring)
{
    // Old values are planted before the record is asked for them, because reading is what starts
    // the move. The password was stored encrypted, the token as plain text.
    defaults().setValue(QStringLiteral("password"), VXDes::encrypt(QStringLiteral("old-pw"), cloudtest::kPayloadKey));
    defaults().setValue(QStringLiteral("token"), QStringLiteral("old-token"));
    EXPECT_EQ(record().userPassword(), QStringLiteral("old-pw"));
    EXPECT_EQ(record().token(), QStringLiteral("old-token"));
    // Reading has moved both values: the old entries are gone, and the password's item is now
    // named "userPassword" instead of "password".
    EXPECT_FALSE(stored("password"));
    EXPECT_FALSE(stored("token"));
    EXPECT_EQ(keychain->items().value(QStringLiteral("userPassword")), QStringLiteral("old-pw"));
    EXPECT_EQ(keychain->items().value(QStringLiteral("token")), QStringLiteral("old-token"));

    // A value that does not decrypt is dropped.
    keychain->setReachable(true);
    (void)keychain->deletePassword(QStringLiteral("userPassword"));
    // The keyring item was deleted above, so after this start the unreadable entry in the defaults
    // is all the getter can find.
    newStart();
    defaults().setValue(QStringLiteral("password"), QStringLiteral("NOTCIPHER"));
    EXPECT_TRUE(record().userPassword().isNull());
    EXPECT_FALSE(stored("password"));

    // Without the payload key it cannot be read yet, and stays for when the key is configured.
    VXDevicePersonInfo unkeyed(nullptr, keychain, std::nullopt);
    defaults().setValue(QStringLiteral("password"), VXDes::encrypt(QStringLiteral("old-pw"), cloudtest::kPayloadKey));
    // Without a key the getter gives null but leaves the entry alone. Dropping it, as above, is
    // for a value that was tried with a key and failed.
    EXPECT_TRUE(unkeyed.userPassword().isNull());
    EXPECT_TRUE(stored("password"));
}

} // namespace
