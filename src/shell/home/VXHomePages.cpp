#include "shell/home/VXHomePages.h"

#include "shell/home/VXPlaceholderPage.h"

#include <array>

namespace {

std::array<VXHomePages::Factory, VXHomePages::kTabCount>& factories()
{
    static std::array<VXHomePages::Factory, VXHomePages::kTabCount> table;
    return table;
}

bool validTab(int tab)
{
    return tab >= 0 && tab < VXHomePages::kTabCount;
}

} // namespace

void VXHomePages::registerPage(int tab, Factory factory)
{
    if (validTab(tab)) {
        factories()[static_cast<std::size_t>(tab)] = std::move(factory);
    }
}

bool VXHomePages::hasPage(int tab)
{
    return validTab(tab) && static_cast<bool>(factories()[static_cast<std::size_t>(tab)]);
}

QWidget* VXHomePages::createPage(int tab)
{
    if (hasPage(tab)) {
        if (QWidget* page = factories()[static_cast<std::size_t>(tab)]()) {
            return page;
        }
    }
    return new VXPlaceholderPage(tab);
}

void VXHomePages::resetForTesting()
{
    for (auto& factory : factories()) {
        factory = nullptr;
    }
}
