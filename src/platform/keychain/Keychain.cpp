#include "platform/keychain/Keychain.h"

#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"
#include "platform/modules/BackendModule.h"

namespace platform {

namespace {

// The keyring while the backends are unavailable: as one that cannot be reached, nothing is read or kept.
class UnavailableKeychain : public Keychain {
public:
    std::optional<QString> readPassword(const QString&) override { return std::nullopt; }
    bool writePassword(const QString&, const QString&) override { return false; }
    bool deletePassword(const QString&) override { return false; }
    bool answersAtOnce() const override { return true; }
};

// The one queue every call of the process without waiting goes through, so that they are
// answered in the order they were made (a write before a read of the same item, also of two
// keyring objects).
platform::DispatchQueue& keyringQueue()
{
    // Kept to the end of the process: a call still waiting for the desktop must not hold the exit.
    static auto* const queue =
        new std::shared_ptr<DispatchQueue>(DispatchQueue::createSerial(QStringLiteral("keyring")));
    return **queue;
}

} // namespace

void Keychain::readPasswordLater(const QString& key, ReadAnswer answer)
{
    keyringQueue().async([self = shared_from_this(), key, answer = std::move(answer)]() mutable {
        std::optional<QString> secret = self->readPassword(key);
        if (answer) {
            DispatchQueue::main().async(
                [answer = std::move(answer), secret = std::move(secret)]() mutable { answer(std::move(secret)); });
        }
    });
}

void Keychain::writePasswordLater(const QString& key, const QString& secret, WriteAnswer answer)
{
    keyringQueue().async([self = shared_from_this(), key, secret, answer = std::move(answer)]() mutable {
        const bool done = self->writePassword(key, secret);
        if (answer) {
            DispatchQueue::main().async([answer = std::move(answer), done] { answer(done); });
        }
    });
}

void Keychain::deletePasswordLater(const QString& key, WriteAnswer answer)
{
    keyringQueue().async([self = shared_from_this(), key, answer = std::move(answer)]() mutable {
        const bool done = self->deletePassword(key);
        if (answer) {
            DispatchQueue::main().async([answer = std::move(answer), done] { answer(done); });
        }
    });
}

std::shared_ptr<Keychain> Keychain::shared()
{
    return AppContext::current().get<Keychain>([]() -> std::shared_ptr<Keychain> {
        if (const BackendTable* backends = BackendModule::table()) {
            return backends->createKeychain();
        }
        return std::make_shared<UnavailableKeychain>();
    });
}

void Keychain::setShared(std::shared_ptr<Keychain> keychain)
{
    AppContext::current().set<Keychain>(std::move(keychain));
}

} // namespace platform
