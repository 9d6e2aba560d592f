#include "platform/keychain/Keychain.h"

#include "platform/core/AppContext.h"
#include "platform/modules/BackendModule.h"

namespace platform {

namespace {

// The keyring while the backends are unavailable: as one that cannot be reached, nothing is read or kept.
class UnavailableKeychain : public Keychain {
public:
    std::optional<QString> readPassword(const QString&) override { return std::nullopt; }
    bool writePassword(const QString&, const QString&) override { return false; }
    bool deletePassword(const QString&) override { return false; }
};

} // namespace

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
