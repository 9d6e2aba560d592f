#include "pages/VXDevicePageRegistry.h"

#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailView.h"

#include <map>

namespace {

struct Entry {
    QString className;
    VXDevicePageRegistry::Factory factory;
};

std::map<std::uint64_t, Entry>& entries()
{
    static std::map<std::uint64_t, Entry> table;
    return table;
}

} // namespace

int VXDevicePageRegistry::registerPage(const QString& className, Factory factory)
{
    int served = 0;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (devices::isProductType(row.type) && className == QLatin1String(row.page)) {
            entries()[row.type] = Entry{className, factory};
            ++served;
        }
    }
    if (served == 0) {
        VX_LOG_ERROR("page %s not registered: no device type is served by it", qPrintable(className));
    }
    return served;
}

bool VXDevicePageRegistry::hasPage(std::uint64_t type)
{
    return entries().count(type) != 0;
}

VXDeviceDetailView* VXDevicePageRegistry::createPage(const Context& context)
{
    const auto found = entries().find(context.deviceType);
    if (found == entries().end() || !found->second.factory) {
        return VXDeviceDetailView::create<VXDeviceDetailView>(context.controller, context.deviceType);
    }
    Context completed = context;
    if (completed.product == nullptr) {
        completed.product = &devices::productRow(context.deviceType);
    }
    try {
        return found->second.factory(completed);
    } catch (const std::exception& error) {
        VX_LOG_ERROR("page %s failed to build: %s", qPrintable(found->second.className), error.what());
    } catch (...) {
        VX_LOG_ERROR("page %s failed to build", qPrintable(found->second.className));
    }
    return nullptr;
}

void VXDevicePageRegistry::resetForTesting()
{
    entries().clear();
}
