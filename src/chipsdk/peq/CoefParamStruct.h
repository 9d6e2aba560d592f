#pragma once

#include <vector>

namespace chipsdk {

// The filter coefficients of one sample rate as the chip stores them: rate number (16-bit), word
// count (16-bit), then the 16-bit words, all least significant byte first (4 + 2 x count bytes).
// Several of them make the coefficient payload.
//
// Threads: a value; no shared state.
class CoefParamStruct {
public:
    CoefParamStruct() = default;
    CoefParamStruct(short rate, short count, std::vector<unsigned char> coefBytes);

    std::vector<unsigned char> getRaw() const;

private:
    std::vector<unsigned char> mRateBytes;
    std::vector<unsigned char> mCountBytes;
    std::vector<unsigned char> mCoefBytes;
};

} // namespace chipsdk
