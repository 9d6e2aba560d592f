// A reply of the account service as a log-in hands it on: the envelope parsed, and on code 200
// its "body"."userInfo" applied to the signed-in user record.
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/errors/VXError.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/core/UserDefaults.h"
#include "platform/keychain/Keychain.h"

#include <QMap>
#include <QTemporaryDir>

namespace {

// Keeps what is written in memory; never a real keyring.
class FuzzKeychain final : public platform::Keychain {
public:
    std::optional<QString> readPassword(const QString& key) override
    {
        return items.contains(key) ? std::optional<QString>(items.value(key)) : std::nullopt;
    }
    bool writePassword(const QString& key, const QString& secret) override
    {
        items.insert(key, secret);
        return true;
    }
    bool deletePassword(const QString& key) override
    {
        items.remove(key);
        return true;
    }
    QMap<QString, QString> items;
};

const char* const kPersistedKeys[] = {"account", "nickName", "mobile", "email", "userId",
                                      "country", "avatar",   "cname",  "token", "password"};

platform::UserDefaults& defaults()
{
    static QTemporaryDir* folder = new QTemporaryDir;
    static auto* store = new platform::UserDefaults(folder->filePath(QStringLiteral("fuzz.conf")));
    return *store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::coreApplication();
    for (const char* key : kPersistedKeys) {
        defaults().remove(QLatin1String(key));
    }
    auto keychain = std::make_shared<FuzzKeychain>();
    VXDevicePersonInfo record(&defaults(), keychain, QStringLiteral("FuzzKey8"));

    const QJsonDocument envelope = VXBusiness::handleResponseObject(fuzzsupport::toByteArray(data, size));
    FUZZ_REQUIRE(envelope.isNull() || envelope.isObject() || envelope.isArray());
    if (!envelope.isObject() || VXError::getErrorCode(envelope.object()) != VXBusiness::kSuccessCode) {
        return 0;
    }
    const QJsonValue userInfo =
        envelope.object().value(QLatin1String("body")).toObject().value(QLatin1String("userInfo"));
    if (!userInfo.isObject()) {
        return 0;
    }
    record.setValuesForKeysWithDictionary(userInfo.toObject());

    // Whatever the reply held, stored fields are non-empty texts and secrets stay out of the file.
    for (const char* key : kPersistedKeys) {
        const QString name = QLatin1String(key);
        if (defaults().contains(name)) {
            FUZZ_REQUIRE(name != QLatin1String("token") && name != QLatin1String("password"));
            FUZZ_REQUIRE(!defaults().stringForKey(name).isEmpty());
        }
    }
    for (const QString& secret : keychain->items) {
        FUZZ_REQUIRE(!secret.isEmpty());
    }
    return 0;
}
