#pragma once

#include <QString>

#include <cstdint>
#include <span>

// The manifest addresses of the page-side firmware check: a path per server environment, and the
// ordered rule lists (a row may hold for a product id) the holders' address tables are made of.
namespace pages {

// The manifest's path below the test and the production manifest server; both null: no address.
struct ManifestPaths {
    const char* test = nullptr;
    const char* production = nullptr;

    bool isEmpty() const { return test == nullptr && production == nullptr; }
    // The path of the chosen environment; empty when the table names none.
    QString path(bool testEnvironment) const;
};

// One row of an address table. It holds for a device whose type is one of `types` and, when the
// row names a product id, whose product id is that one (or whose type is `orType`). The rows are
// tried in their order and each row that holds replaces what an earlier one gave.
struct ManifestAddressRow {
    std::uint64_t types[3] = {0, 0, 0};
    std::uint16_t productId = 0; // 0: any product id
    std::uint64_t orType = 0;    // 0: none
    ManifestPaths paths;

    bool holds(std::uint64_t type, std::uint16_t productId) const;
};

// The paths of the last row that holds, or `fallback` when none does.
ManifestPaths resolveManifestPaths(std::span<const ManifestAddressRow> rows, ManifestPaths fallback, std::uint64_t type,
                                   std::uint16_t productId);

} // namespace pages
