#include "cloud/user/VXDevicePersonInfo.h"

#include "cloud/account/VXAccountServiceSettings.h"
#include "cloud/crypto/VXDes.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/strings/VXUtils.h"
#include "platform/core/AppContext.h"
#include "platform/core/UserDefaults.h"
#include "platform/keychain/Keychain.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Every field a log-in reply may fill, by its exact name.
enum class FieldKind {
    PersistedText,
    Cname,
    Token,
    Password,
    AutoLogin,
    SessionBool,
    SessionInteger,
    SessionText,
    ProfileText
};

struct Field {
    const char* name;
    FieldKind kind;
};

constexpr Field kFields[] = {
    {"account", FieldKind::PersistedText},
    {"nickName", FieldKind::PersistedText},
    {"mobile", FieldKind::PersistedText},
    {"email", FieldKind::PersistedText},
    {"userId", FieldKind::PersistedText},
    {"country", FieldKind::PersistedText},
    {"avatar", FieldKind::PersistedText},
    {"cname", FieldKind::Cname},
    {"token", FieldKind::Token},
    {"userPassword", FieldKind::Password},
    {"userAutoLogin", FieldKind::AutoLogin},
    {"isLoginSuccess", FieldKind::SessionBool},
    {"needBindMobile", FieldKind::SessionBool},
    {"activestatus", FieldKind::SessionInteger},
    {"delstatus", FieldKind::SessionInteger},
    {"misscount", FieldKind::SessionInteger},
    {"registerWay", FieldKind::SessionInteger},
    {"status", FieldKind::SessionInteger},
    {"utype", FieldKind::SessionInteger},
    {"userName", FieldKind::SessionText},
    {"password", FieldKind::SessionText},
    {"userID", FieldKind::SessionText},
    {"activeCode", FieldKind::SessionText},
    {"area", FieldKind::ProfileText},
    {"birthday", FieldKind::ProfileText},
    {"city", FieldKind::ProfileText},
    {"gender", FieldKind::ProfileText},
    {"cid", FieldKind::SessionText},
    {"companyname", FieldKind::SessionText},
    {"createDate", FieldKind::SessionText},
    {"Id", FieldKind::SessionText},
    {"notify", FieldKind::SessionText},
    {"possy", FieldKind::SessionText},
    {"profile", FieldKind::ProfileText},
    {"province", FieldKind::ProfileText},
    {"registersource", FieldKind::SessionText},
    {"scale", FieldKind::SessionText},
    {"sig", FieldKind::SessionText},
    {"yzxname", FieldKind::SessionText},
    {"yzxpwd", FieldKind::SessionText},
};

const Field* findField(const QString& name)
{
    const auto found = std::find_if(std::begin(kFields), std::end(kFields),
                                    [&name](const Field& field) { return name == QLatin1String(field.name); });
    return found == std::end(kFields) ? nullptr : found;
}

// A reply value as text: texts as they are, numbers as their digits, null as the empty text.
QString textOf(const QJsonValue& value)
{
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Double:
            // A whole number keeps all its digits (a phone number is sent as a number by some
            // servers).
            return VXUtils::numberText(value.toDouble());
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        default:
            return QStringLiteral("");
    }
}

int integerOf(const QJsonValue& value)
{
    switch (value.type()) {
        case QJsonValue::Double:
            return static_cast<int>(std::clamp(value.toDouble(), -2147483648.0, 2147483647.0));
        case QJsonValue::String:
            return VXUtils::lenientInt(value.toString());
        case QJsonValue::Bool:
            return value.toBool() ? 1 : 0;
        default:
            return 0;
    }
}

} // namespace

struct VXDevicePersonInfo::SecretState {
    // Null once the record is gone: late answers then change nothing.
    VXDevicePersonInfo* record = nullptr;
    bool remembers = true;
    int waitingAnswers = 0;
    std::vector<std::function<void(bool)>> whenKept;
    enum class Load { NotAsked, Asking, Done };
    Load load = Load::NotAsked;
    int readsWaiting = 0;
    std::vector<std::function<void()>> whenLoaded;

    void answered()
    {
        if (--waitingAnswers > 0) {
            return;
        }
        for (auto& kept : std::exchange(whenKept, {})) {
            kept(remembers);
        }
    }
};

VXDevicePersonInfo::VXDevicePersonInfo(platform::UserDefaults* defaults, std::shared_ptr<platform::Keychain> keychain,
                                       std::optional<QString> payloadKey)
    : defaults_(defaults),
      keychain_(std::move(keychain)),
      payloadKey_(std::move(payloadKey)),
      secrets_(std::make_shared<SecretState>())
{
    secrets_->record = this;
}

VXDevicePersonInfo::~VXDevicePersonInfo()
{
    secrets_->record = nullptr;
}

bool VXDevicePersonInfo::remembersSecrets() const
{
    return secrets_->remembers;
}

void VXDevicePersonInfo::whenSecretsKept(std::function<void(bool remembered)> kept)
{
    if (!kept) {
        return;
    }
    if (secrets_->waitingAnswers == 0) {
        kept(secrets_->remembers);
        return;
    }
    secrets_->whenKept.push_back(std::move(kept));
}

bool VXDevicePersonInfo::secretsLoaded() const
{
    return secrets_->load == SecretState::Load::Done || (token_ && password_);
}

void VXDevicePersonInfo::loadSecrets(std::function<void()> loaded)
{
    if (secretsLoaded()) {
        secrets_->load = SecretState::Load::Done;
        if (loaded) {
            loaded();
        }
        return;
    }
    if (loaded) {
        secrets_->whenLoaded.push_back(std::move(loaded));
    }
    if (secrets_->load == SecretState::Load::Asking) {
        return;
    }
    secrets_->load = SecretState::Load::Asking;
    const auto finish = [](const std::shared_ptr<SecretState>& state) {
        state->load = SecretState::Load::Done;
        for (auto& done : std::exchange(state->whenLoaded, {})) {
            done();
        }
    };
    if (!asksLater()) {
        (void)token();
        (void)userPassword();
        finish(secrets_);
        return;
    }
    for (const char* item : {kTokenItem, kPasswordItem}) {
        ++secrets_->readsWaiting;
        keychain_->readPasswordLater(QLatin1String(item),
                                     [state = secrets_, item, finish](std::optional<QString> stored) {
                                         if (state->record != nullptr) {
                                             state->record->takeLoaded(item, std::move(stored));
                                         }
                                         if (--state->readsWaiting == 0) {
                                             finish(state);
                                         }
                                     });
    }
}

void VXDevicePersonInfo::takeLoaded(const char* item, std::optional<QString> stored)
{
    std::optional<QString>& cache = item == kTokenItem ? token_ : password_;
    if (cache) {
        return; // set while the keyring was asked: the newer value stands
    }
    if (!stored || stored->isEmpty()) {
        stored = takeLegacyValue(item);
    }
    cache = stored && !stored->isEmpty() ? *stored : QString();
}

bool VXDevicePersonInfo::asksLater() const
{
    const QCoreApplication* application = QCoreApplication::instance();
    return keychain_ && !keychain_->answersAtOnce() && application != nullptr &&
           QThread::currentThread() == application->thread();
}

void VXDevicePersonInfo::keep(const char* item, const QString& value, bool counts)
{
    if (!keychain_) {
        secrets_->remembers = secrets_->remembers && !counts;
        return;
    }
    if (!asksLater()) {
        // A failure is logged by the keyring.
        const bool done = value.isEmpty() ? keychain_->deletePassword(QLatin1String(item))
                                          : keychain_->writePassword(QLatin1String(item), value);
        secrets_->remembers = secrets_->remembers && (done || !counts);
        return;
    }
    ++secrets_->waitingAnswers;
    auto answer = [state = secrets_, counts](bool done) {
        state->remembers = state->remembers && (done || !counts);
        state->answered();
    };
    if (value.isEmpty()) {
        keychain_->deletePasswordLater(QLatin1String(item), std::move(answer));
    } else {
        keychain_->writePasswordLater(QLatin1String(item), value, std::move(answer));
    }
}

VXDevicePersonInfo& VXDevicePersonInfo::sharedInstanced()
{
    return *platform::AppContext::current().get<VXDevicePersonInfo>([] {
        return std::make_shared<VXDevicePersonInfo>(nullptr, platform::Keychain::shared(),
                                                    VXAccountServiceSettings::configuredPayloadKey());
    });
}

void VXDevicePersonInfo::attempDealloc()
{
    VXDevicePersonInfo& current = sharedInstanced();
    current.setAvatar(QString());
    current.setCountry(QString());
    current.setUserPassword(QString());
    current.setToken(QString());
    current.clearProfile();
    platform::AppContext::current().set<VXDevicePersonInfo>(nullptr);
}

platform::UserDefaults& VXDevicePersonInfo::defaults() const
{
    return defaults_ != nullptr ? *defaults_ : platform::UserDefaults::standard();
}

QString VXDevicePersonInfo::persisted(const char* key) const
{
    const QString name = QLatin1String(key);
    if (!defaults().contains(name)) {
        return {};
    }
    return defaults().stringForKey(name);
}

void VXDevicePersonInfo::setPersisted(const char* key, const QString& value)
{
    const QString name = QLatin1String(key);
    if (value.isEmpty()) {
        defaults().remove(name);
    } else {
        defaults().setValue(name, value);
    }
    defaults().synchronize();
}

bool VXDevicePersonInfo::isProfileMember(const QString& name)
{
    return std::any_of(std::begin(kProfileMembers), std::end(kProfileMembers),
                       [&name](const char* member) { return name == QLatin1String(member); });
}

QString VXDevicePersonInfo::textValue(const QString& field) const
{
    if (isProfileMember(field)) {
        return profileValue(field).value_or(QString());
    }
    return texts_.value(field);
}

std::optional<QString> VXDevicePersonInfo::profileValue(const QString& member) const
{
    const QString key = QLatin1String(kProfileKeyPrefix) + member;
    if (!isProfileMember(member) || !defaults().contains(key)) {
        return std::nullopt;
    }
    return defaults().stringForKey(key);
}

void VXDevicePersonInfo::setProfileValue(const QString& member, const QString& value)
{
    if (!isProfileMember(member)) {
        return;
    }
    // Kept even when empty: an empty member is one the service holds as empty, not an unknown one.
    defaults().setValue(QLatin1String(kProfileKeyPrefix) + member, value.isNull() ? QStringLiteral("") : value);
    defaults().synchronize();
}

void VXDevicePersonInfo::clearProfile()
{
    for (const char* member : kProfileMembers) {
        defaults().remove(QLatin1String(kProfileKeyPrefix) + QLatin1String(member));
    }
    defaults().synchronize();
}

void VXDevicePersonInfo::setCname(const QJsonValue& value)
{
    setPersisted(kCnameKey, value.isString() ? value.toString() : QString());
}

bool VXDevicePersonInfo::userAutoLogin() const
{
    return defaults().boolForKey(QLatin1String(kUserAutoLoginKey));
}

void VXDevicePersonInfo::setUserAutoLogin(bool on)
{
    defaults().setBool(QLatin1String(kUserAutoLoginKey), on);
    defaults().synchronize();
}

QString VXDevicePersonInfo::token()
{
    return secret(kTokenItem, token_);
}

void VXDevicePersonInfo::setToken(const QString& value)
{
    setSecret(kTokenItem, token_, value);
}

QString VXDevicePersonInfo::userPassword()
{
    return secret(kPasswordItem, password_);
}

void VXDevicePersonInfo::setUserPassword(const QString& value)
{
    setSecret(kPasswordItem, password_, value);
}

QString VXDevicePersonInfo::secret(const char* item, std::optional<QString>& cache)
{
    if (cache) {
        return *cache;
    }
    if (asksLater()) {
        // Unknown until the keyring answers; the window does not wait for it.
        loadSecrets({});
        return QString();
    }
    std::optional<QString> stored = keychain_ ? keychain_->readPassword(QLatin1String(item)) : std::nullopt;
    if (!stored || stored->isEmpty()) {
        stored = takeLegacyValue(item);
    }
    cache = stored && !stored->isEmpty() ? *stored : QString();
    return *cache;
}

void VXDevicePersonInfo::setSecret(const char* item, std::optional<QString>& cache, const QString& value)
{
    // A value of an earlier version must not come back after this one is set or cleared.
    const QString legacyKey = QLatin1String(item == kTokenItem ? kTokenKey : kLegacyPasswordKey);
    if (defaults().contains(legacyKey)) {
        defaults().remove(legacyKey);
        defaults().synchronize();
    }
    if (value.isEmpty()) {
        cache = QString();
        keep(item, QString(), false);
        return;
    }
    cache = value;
    // Without a keyring the value lasts for this session only; the keyring logs why.
    keep(item, value, true);
}

std::optional<QString> VXDevicePersonInfo::takeLegacyValue(const char* item)
{
    const bool isToken = item == kTokenItem;
    const QString legacyKey = QLatin1String(isToken ? kTokenKey : kLegacyPasswordKey);
    if (!defaults().contains(legacyKey)) {
        return std::nullopt;
    }
    const QString stored = defaults().stringForKey(legacyKey);
    QString value;
    if (isToken) {
        value = stored;
    } else {
        if (!payloadKey_) {
            return std::nullopt; // cannot be read yet; kept for when the key is configured
        }
        value = VXDes::decrypt(stored, *payloadKey_);
    }
    defaults().remove(legacyKey);
    defaults().synchronize();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    keep(item, value, false);
    return value;
}

void VXDevicePersonInfo::setValuesForKeysWithDictionary(const QJsonObject& dictionary)
{
    // A log-in reply describes the whole profile of the account that signed in: members it leaves
    // out are unknown from now on, not the previous account's.
    clearProfile();
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        setValue(it.value(), it.key());
    }
}

void VXDevicePersonInfo::setValue(const QJsonValue& value, const QString& key)
{
    const Field* field = findField(key);
    if (field == nullptr || value.isUndefined() || value.isObject() || value.isArray()) {
        return;
    }
    switch (field->kind) {
        case FieldKind::PersistedText:
            setPersisted(field->name, textOf(value));
            return;
        case FieldKind::Cname:
            setCname(value);
            return;
        case FieldKind::Token:
            setToken(textOf(value));
            return;
        case FieldKind::Password:
            setUserPassword(textOf(value));
            return;
        case FieldKind::AutoLogin:
            setUserAutoLogin(KestrovaConfig::booleanReading(value).value_or(false));
            return;
        case FieldKind::SessionBool: {
            const bool on = KestrovaConfig::booleanReading(value).value_or(false);
            (QLatin1String(field->name) == QLatin1String("isLoginSuccess") ? isLoginSuccess_ : needBindMobile_) = on;
            return;
        }
        case FieldKind::SessionInteger:
            integers_.insert(key, integerOf(value));
            return;
        case FieldKind::SessionText:
            texts_.insert(key, textOf(value));
            return;
        case FieldKind::ProfileText:
            setProfileValue(key, textOf(value));
            return;
    }
}
