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

void VXDevicePageRegistry::registerPage(std::initializer_list<std::uint64_t> types, const QString& className,
                                        Factory factory)
{
    for (std::uint64_t type : types) {
        if (type == 0 || type > kLastPageType) {
            VX_LOG_ERROR("page %s not registered for device type %llu", qPrintable(className),
                         static_cast<unsigned long long>(type));
            continue;
        }
        entries()[type] = Entry{className, factory};
    }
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
    try {
        return found->second.factory(context);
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
