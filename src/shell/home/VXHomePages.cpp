#include "shell/home/VXHomePages.h"

#include "platform/core/AppContext.h"
#include "shell/home/VXPlaceholderPage.h"

namespace {

bool validTab(int tab)
{
    return tab >= 0 && tab < VXHomePages::kTabCount;
}

} // namespace

VXHomePages& VXHomePages::shared()
{
    return *platform::AppContext::current().get<VXHomePages>([] { return std::make_shared<VXHomePages>(); });
}

void VXHomePages::registerPage(int tab, Factory factory)
{
    if (validTab(tab)) {
        factories_[static_cast<std::size_t>(tab)] = std::move(factory);
    }
}

bool VXHomePages::hasPage(int tab) const
{
    return validTab(tab) && static_cast<bool>(factories_[static_cast<std::size_t>(tab)]);
}

QWidget* VXHomePages::createPage(int tab) const
{
    if (hasPage(tab)) {
        if (QWidget* page = factories_[static_cast<std::size_t>(tab)]()) {
            return page;
        }
    }
    return new VXPlaceholderPage(tab);
}
