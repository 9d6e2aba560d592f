#include "chipsdk/peq/PeqUiDataStru.h"

namespace chipsdk {

PeqUiDataStru::PeqUiDataStru(const std::vector<unsigned char>& raw)
{
    if (!raw.empty()) mLeadingByte = raw[0];
    if (raw.size() < kBandsOffset) return;
    mHeader.assign(raw.begin() + 1, raw.begin() + kBandsOffset);
    for (std::size_t start = kBandsOffset; raw.size() - start >= PeqBandInfo::kEntryLength;
         start += PeqBandInfo::kEntryLength) {
        const auto first = raw.begin() + static_cast<std::ptrdiff_t>(start);
        mBandList.emplace_back(std::vector<unsigned char>(first, first + PeqBandInfo::kEntryLength));
    }
}

std::vector<unsigned char> PeqUiDataStru::getRaw()
{
    if (mHeader.size() != kHeaderLength) mHeader.assign(kHeaderLength, 0);
    // Reserved up front: growing a one-byte vector by insert() trips a false -Warray-bounds in
    // GCC 12's vector code at -O3.
    std::vector<unsigned char> raw;
    raw.reserve(1 + mHeader.size() + mBandList.size() * PeqBandInfo::kEntryLength);
    raw.push_back(mLeadingByte);
    raw.insert(raw.end(), mHeader.begin(), mHeader.end());
    for (const auto& band : mBandList) {
        const auto entry = band.getRaw();
        raw.insert(raw.end(), entry.begin(), entry.end());
    }
    return raw;
}

} // namespace chipsdk
