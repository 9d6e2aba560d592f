#include "platform/keychain/Keychain.h"

#include "platform/core/AppContext.h"
#include "platform/keychain/DesktopKeychain.h"

namespace platform {

std::shared_ptr<Keychain> Keychain::shared()
{
    return AppContext::current().get<Keychain>([] { return std::make_shared<DesktopKeychain>(); });
}

void Keychain::setShared(std::shared_ptr<Keychain> keychain)
{
    AppContext::current().set<Keychain>(std::move(keychain));
}

} // namespace platform
