#include "platform/keychain/Keychain.h"

#include "platform/core/SharedInstance.h"
#include "platform/keychain/DesktopKeychain.h"

namespace platform {

namespace {

SharedInstance<Keychain>& holder()
{
    // Never destroyed: the keyring's worker thread must not be stopped after the application is gone.
    static auto* instance = new SharedInstance<Keychain>;
    return *instance;
}

} // namespace

std::shared_ptr<Keychain> Keychain::shared()
{
    return holder().get([] { return std::make_shared<DesktopKeychain>(); });
}

void Keychain::setShared(std::shared_ptr<Keychain> keychain)
{
    holder().set(std::move(keychain));
}

} // namespace platform
