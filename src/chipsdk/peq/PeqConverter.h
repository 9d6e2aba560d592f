#pragma once

#include "chipsdk/peq/CoefParamStruct.h"
#include "chipsdk/peq/EqPayload.h"
#include "chipsdk/peq/MarloEQPayload.h"
#include "chipsdk/peq/PeqData.h"
#include "chipsdk/peq/PeqUiDataStru.h"
#include "chipsdk/peq/PeqUiExtDataStru.h"

#include <cstdint>
#include <map>
#include <vector>

namespace chipsdk {

// Translates an equaliser between its forms on the way from the flat interface to the chip and
// back: EqPayload -> MarloEQPayload -> PeqUiDataStru -> coefficient sets (PeqData) -> the
// coefficient payload, and PeqUiDataStru -> MarloEQPayload for a stored user equaliser.
//
// Coefficient payload: number of records (16-bit), 00 00, then the CoefParamStruct records in
// rate-number order.
//
// Threads: stateless; every conversion is a pure function of its argument.
class PeqConverter {
public:
    // The UI record always holds at least this many bands.
    static constexpr std::size_t kUiBandCount = 10;

    // The enabled bands, in order; the master gain is not carried over.
    MarloEQPayload convertToEqPayload(const PeqUiDataStru& ui) const;
    // The flat record's band count is taken within 0 .. 10, its band slots.
    MarloEQPayload convertToEqPayload2(const EqPayload& record) const;
    // The first band-count parameters become enabled bands (bandwidth = frequency / Q), the rest
    // and the padding up to 10 disabled ones; the master gain is the left gain.
    PeqUiDataStru convertToEqUiDataStru(const MarloEQPayload& payload) const;
    PeqUiExtDataStru convertToEqUiExtDataStru(int categoryId, const MarloEQPayload& payload) const;
    std::vector<std::uint8_t> convertToEqCoefPayload(const std::map<PeqData::Rate, CoefParamStruct>& sets) const;
};

} // namespace chipsdk
