#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace devices {

// A family's page facts, one row per device type: what its pages do differently per model (the
// rows of a panel, the manifest path per environment, version gates, name limits, refused and
// forced upgrade types). Each family keeps its own table in pages/<family>/<Family>Models.h, next
// to the pages that read it, instead of columns of the product table or type numbers in code:
//
//   struct SpeakerphoneModel { int nameLimit = 20; const char* manifestPath = nullptr; };
//   constexpr devices::ModelRow<SpeakerphoneModel> kSpeakerphoneModels[] = {
//       {71, {.nameLimit = 20, .manifestPath = "/q17/manifest.json"}},
//   };
//   const SpeakerphoneModel& model = devices::modelOf(std::span(kSpeakerphoneModels), type);
//
// The camera panels keep their per-model tables the same way, which is why this sits below both.
// A type appears once per table, and only types whose product row belongs to the family (a test
// over every family's table checks both).
template <typename Facts>
struct ModelRow {
    std::uint64_t type = 0;
    Facts facts{};
};

// The facts of `type`; nullptr when the table has no row for it.
template <typename Facts>
const Facts* findModel(std::span<const ModelRow<Facts>> rows, std::uint64_t type)
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [type](const ModelRow<Facts>& row) { return row.type == type; });
    return found != rows.end() ? &found->facts : nullptr;
}

// The facts of `type`, or the facts a default-made row gives for a type the table does not list.
template <typename Facts>
const Facts& modelOf(std::span<const ModelRow<Facts>> rows, std::uint64_t type)
{
    static const Facts none{};
    const Facts* facts = findModel(rows, type);
    return facts != nullptr ? *facts : none;
}

// The types a table lists, in its order.
template <typename Facts>
std::vector<std::uint64_t> modelTypes(std::span<const ModelRow<Facts>> rows)
{
    std::vector<std::uint64_t> types;
    types.reserve(rows.size());
    for (const ModelRow<Facts>& row : rows) {
        types.push_back(row.type);
    }
    return types;
}

} // namespace devices
