#include "pages/upgrade/VXUpgradeViewRegistry.h"

#include "devices/core/ProductKinds.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/AppContext.h"

VXUpgradeViewRegistry& VXUpgradeViewRegistry::shared()
{
    return *platform::AppContext::current().get<VXUpgradeViewRegistry>(
        [] { return std::make_shared<VXUpgradeViewRegistry>(); });
}

void VXUpgradeViewRegistry::registerUpgradeView(devices::UpgradeViewKind kind, ViewMaker maker)
{
    std::lock_guard lock(mutex_);
    makers_[kind] = std::move(maker);
}

bool VXUpgradeViewRegistry::hasUpgradeView(devices::UpgradeViewKind kind) const
{
    std::lock_guard lock(mutex_);
    return makers_.count(kind) != 0;
}

VXUpgradeViewRegistry::ViewMaker VXUpgradeViewRegistry::maker(devices::UpgradeViewKind kind) const
{
    std::lock_guard lock(mutex_);
    const auto found = makers_.find(kind);
    return found != makers_.end() ? found->second : ViewMaker{};
}

void VXUpgradeViewRegistry::registerUpgradeView(const QString& className, ViewMaker maker)
{
    const std::optional<devices::UpgradeViewKind> kind = devices::upgradeViewKindNamed(className.toStdString());
    if (!kind) {
        VX_LOG_ERROR("upgrade view %s not registered: it is no upgrade window of this build", qPrintable(className));
        return;
    }
    registerUpgradeView(*kind, std::move(maker));
}

bool VXUpgradeViewRegistry::hasUpgradeView(const QString& className) const
{
    const std::optional<devices::UpgradeViewKind> kind = devices::upgradeViewKindNamed(className.toStdString());
    return kind && hasUpgradeView(*kind);
}

QStringList VXUpgradeViewRegistry::classNames() const
{
    QStringList names;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [kind, maker] : makers_) {
            names.append(QString::fromLatin1(devices::nameOf(kind)));
        }
    }
    names.sort();
    return names;
}
