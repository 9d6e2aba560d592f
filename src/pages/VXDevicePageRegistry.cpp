/*
 * Keeps one factory per page kind and turns a context into a page. Both registration overloads
 * fill factories_, and lookups go through the pageKind of a product row, so types that share a
 * kind share a factory. Pages leave createPage through withUpgradeHandler, which passes on the
 * handlers held at that moment; handlers set later do not reach pages already built.
 */
#include "pages/VXDevicePageRegistry.h"

#include "devices/core/ProductKinds.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailView.h"

#include "platform/core/AppContext.h"

VXDevicePageRegistry& VXDevicePageRegistry::shared()
{
    return *platform::AppContext::current().get<VXDevicePageRegistry>(
        [] { return std::make_shared<VXDevicePageRegistry>(); });
}

namespace {

// Type 0 and values past the table have the row of type 0, which no registered page serves.
const devices::ProductRow* servedRow(const devices::ProductRow& row)
{
    return devices::isProductType(row.type) ? &row : nullptr;
}

} // namespace

int VXDevicePageRegistry::registerPage(devices::PageKind kind, Factory factory)
{
    factories_[kind] = std::move(factory);
    // Counts the types, not the rows of other kinds: 0 means the factory is stored but no product
    // type leads to it.
    int served = 0;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (servedRow(row) != nullptr && row.pageKind == kind) {
            ++served;
        }
    }
    return served;
}

int VXDevicePageRegistry::registerPage(const QString& className, Factory factory)
{
    const std::optional<devices::PageKind> kind = devices::pageKindNamed(className.toStdString());
    if (!kind) {
        VX_LOG_ERROR("page %s not registered: no device type is served by it", qPrintable(className));
        return 0;
    }
    return registerPage(*kind, std::move(factory));
}

bool VXDevicePageRegistry::hasPage(std::uint64_t type) const
{
    const devices::ProductRow* row = servedRow(devices::productRow(type));
    return row != nullptr && factories_.count(row->pageKind) != 0;
}

VXDeviceDetailView* VXDevicePageRegistry::createPage(const Context& context) const
{
    Context completed = context;
    // Filled in from the type, so a factory can rely on the product being set.
    if (completed.product == nullptr) {
        completed.product = &devices::productRow(context.deviceType);
    }
    const devices::ProductRow* row = servedRow(*completed.product);
    const auto found = row != nullptr ? factories_.find(row->pageKind) : factories_.end();
    // An empty factory is treated like a missing one and gives the base page.
    if (found == factories_.end() || !found->second) {
        return withUpgradeHandler(VXDeviceDetailView::create<VXDeviceDetailView>(completed));
    }
    // The row is not null from here on, since a factory was found through it; the handlers below
    // use its page name.
    try {
        return withUpgradeHandler(found->second(completed));
    } catch (const std::exception& error) {
        VX_LOG_ERROR("page %s failed to build: %s", row->page, error.what());
    } catch (...) {
        VX_LOG_ERROR("page %s failed to build", row->page);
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
