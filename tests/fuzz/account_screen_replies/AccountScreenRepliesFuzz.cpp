// The account service's replies as the screens take them: a sign-in (password or code) stored in the user record,
// the log-in page's banner record turned into picture addresses, the automatic log-in's reply at start, and the
// avatar address of the user centre.
//
// Input: one byte picking the reply's reader, then the reply's body.
#include "account/login/VXTesselLoginViewModel.h"
#include "account/user/VXPersonInfoView.h"
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/errors/VXError.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "shell/home/VXHomeServices.h"

#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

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

// The stored account the automatic log-in signs in with, in memory.
class FuzzAutoLogIn final : public VXAutoLogInService {
public:
    StoredAccount storedAccount() override { return stored; }
    void login(const QString&, const QString&, const QString&, const QString&, Success, Failure) override {}
    void setToken(const QString& token) override { stored.token = token; }
    void setUserId(const QString& userId) override { this->userId = userId; }
    void setUserPassword(const QString& password) override { stored.password = password; }
    StoredAccount stored{.token = QStringLiteral("old-token"),
                         .account = QStringLiteral("fuzz@example.com"),
                         .password = QStringLiteral("secret1"),
                         .cname = QString()};
    QString userId = QStringLiteral("42");
};

platform::UserDefaults& defaults()
{
    static QTemporaryDir* folder = new QTemporaryDir;
    static auto* store = new platform::UserDefaults(folder->filePath(QStringLiteral("fuzz.conf")));
    return *store;
}

const char* const kPersistedKeys[] = {"account", "nickName", "mobile", "email", "userId",
                                      "country", "avatar",   "cname",  "token", "password"};

void signIn(const QJsonDocument& envelope, VXTesselLoginViewModel::LoginKind kind)
{
    for (const char* key : kPersistedKeys) defaults().remove(QLatin1String(key));
    VXDevicePersonInfo record(&defaults(), std::make_shared<FuzzKeychain>(), QStringLiteral("FuzzKey8"));
    VXTesselLoginViewModel::storeSignedInUser(record, envelope, kind, QStringLiteral("fuzz@example.com"),
                                              QStringLiteral("secret1"), QStringLiteral("86"));
    // The account is the one typed, whatever the reply says; a password log-in keeps the typed password.
    FUZZ_REQUIRE(record.account() == QStringLiteral("fuzz@example.com"));
    if (kind == VXTesselLoginViewModel::LoginKind::Password) {
        FUZZ_REQUIRE(record.userPassword() == QStringLiteral("secret1"));
    }
}

void banner(const QJsonDocument& envelope, int type)
{
    const QStringList urls = VXTesselLoginViewModel::bannerURLs(envelope, type);
    FUZZ_REQUIRE(urls.size() <= 3);
    for (const QString& address : urls) {
        // Whatever a picture's name holds, it stays the value of the one query item on the configured host.
        const QUrl url(address);
        FUZZ_REQUIRE(url.isValid());
        FUZZ_REQUIRE(url.scheme() == QStringLiteral("https") && url.host() == QStringLiteral("banner.example"));
        FUZZ_REQUIRE(url.path() == QLatin1String(VXTesselLoginViewModel::kBannerDownloadPath));
        FUZZ_REQUIRE(QUrlQuery(url).queryItems().size() == 1);
    }
}

void autoLogIn(const QJsonDocument& envelope)
{
    FuzzAutoLogIn service;
    const QJsonObject reply = envelope.object();
    service.takeLogInReply(reply);
    const QJsonValue token = reply.value(QLatin1String("body")).toObject().value(QLatin1String("token"));
    if (VXError::getErrorCode(reply) != 200) {
        // Refused: signed out.
        FUZZ_REQUIRE(service.stored.token.isEmpty() && service.stored.password.isEmpty() && service.userId.isEmpty());
    } else if (token.isString() && !token.toString().isEmpty()) {
        FUZZ_REQUIRE(service.stored.token == token.toString());
        FUZZ_REQUIRE(service.stored.password == QStringLiteral("secret1"));
    } else {
        // A successful reply without a token signs nobody out.
        FUZZ_REQUIRE(service.stored.token == QStringLiteral("old-token"));
    }
}

void avatar(const QJsonDocument& envelope)
{
    const QString address = VXPersonInfoView::avatarAddressOf(envelope);
    const QJsonValue value =
        envelope.object().value(QLatin1String("body")).toObject().value(QLatin1String("avatarUrl"));
    FUZZ_REQUIRE(address == (value.isString() ? value.toString() : QString()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::coreApplication();
    static const bool configured = [] {
        platform::ServiceSettings::instance().setValuesForTesting(
            {{QLatin1String(VXTesselLoginViewModel::kBannerImageBaseUrlSetting),
              QStringLiteral("https://banner.example/")}});
        return true;
    }();
    (void)configured;

    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t reader = input.takeByte() % 6;
    const QJsonDocument envelope = VXBusiness::handleResponseObject(fuzzsupport::toByteArray(input.takeRest()));
    switch (reader) {
        case 0:
            signIn(envelope, VXTesselLoginViewModel::LoginKind::Password);
            break;
        case 1:
            signIn(envelope, VXTesselLoginViewModel::LoginKind::Code);
            break;
        case 2:
        case 3:
            banner(envelope, reader - 2);
            break;
        case 4:
            autoLogIn(envelope);
            break;
        default:
            avatar(envelope);
            break;
    }
    return 0;
}
