#include "pages/upgrade/VXUpgradeViewRegistry.h"

#include "platform/core/AppContext.h"

VXUpgradeViewRegistry& VXUpgradeViewRegistry::shared()
{
    return *platform::AppContext::current().get<VXUpgradeViewRegistry>(
        [] { return std::make_shared<VXUpgradeViewRegistry>(); });
}

void VXUpgradeViewRegistry::registerUpgradeView(const QString& className, ViewMaker maker)
{
    std::lock_guard lock(mutex_);
    makers_[className] = std::move(maker);
}

bool VXUpgradeViewRegistry::hasUpgradeView(const QString& className) const
{
    std::lock_guard lock(mutex_);
    return makers_.count(className) != 0;
}

VXUpgradeViewRegistry::ViewMaker VXUpgradeViewRegistry::maker(const QString& className) const
{
    std::lock_guard lock(mutex_);
    const auto found = makers_.find(className);
    return found != makers_.end() ? found->second : ViewMaker{};
}

QStringList VXUpgradeViewRegistry::classNames() const
{
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const auto& [name, maker] : makers_) {
        names.append(name);
    }
    return names;
}
