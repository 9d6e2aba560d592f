#include "pages/VXDevicePageRegistry.h"

#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailView.h"

#include "platform/core/AppContext.h"

VXDevicePageRegistry& VXDevicePageRegistry::shared()
{
    return *platform::AppContext::current().get<VXDevicePageRegistry>(
        [] { return std::make_shared<VXDevicePageRegistry>(); });
}

int VXDevicePageRegistry::registerPage(const QString& className, Factory factory)
{
    int served = 0;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (devices::isProductType(row.type) && className == QLatin1String(row.page)) {
            entries_[row.type] = Entry{className, factory};
            ++served;
        }
    }
    if (served == 0) {
        VX_LOG_ERROR("page %s not registered: no device type is served by it", qPrintable(className));
    }
    return served;
}

bool VXDevicePageRegistry::hasPage(std::uint64_t type) const
{
    return entries_.count(type) != 0;
}

VXDeviceDetailView* VXDevicePageRegistry::createPage(const Context& context) const
{
    const auto found = entries_.find(context.deviceType);
    if (found == entries_.end() || !found->second.factory) {
        return withUpgradeHandler(
            VXDeviceDetailView::create<VXDeviceDetailView>(context.controller, context.deviceType));
    }
    Context completed = context;
    if (completed.product == nullptr) {
        completed.product = &devices::productRow(context.deviceType);
    }
    try {
        return withUpgradeHandler(found->second.factory(completed));
    } catch (const std::exception& error) {
        VX_LOG_ERROR("page %s failed to build: %s", qPrintable(found->second.className), error.what());
    } catch (...) {
        VX_LOG_ERROR("page %s failed to build", qPrintable(found->second.className));
    }
    return nullptr;
}

VXDeviceDetailView* VXDevicePageRegistry::withUpgradeHandler(VXDeviceDetailView* page) const
{
    if (page != nullptr) {
        page->setUpgradeHandler(upgradeHandler_);
        page->setUpgradeShowing(upgradeShowing_);
    }
    return page;
}
