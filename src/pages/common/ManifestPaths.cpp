#include "pages/common/ManifestPaths.h"

#include <algorithm>

namespace pages {

QString ManifestPaths::path(bool testEnvironment) const
{
    const char* chosen = testEnvironment ? test : production;
    return chosen != nullptr ? QString::fromLatin1(chosen) : QString();
}

bool ManifestAddressRow::holds(std::uint64_t type, std::uint16_t id) const
{
    if (std::find(std::begin(types), std::end(types), type) == std::end(types) || type == 0) {
        return false;
    }
    return productId == 0 || productId == id || (orType != 0 && type == orType);
}

ManifestPaths resolveManifestPaths(std::span<const ManifestAddressRow> rows, ManifestPaths fallback, std::uint64_t type,
                                   std::uint16_t productId)
{
    ManifestPaths paths = fallback;
    for (const ManifestAddressRow& row : rows) {
        if (row.holds(type, productId)) {
            paths = row.paths;
        }
    }
    return paths;
}

} // namespace pages
