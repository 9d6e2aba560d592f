#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/crypto/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using chipsdk::ByteUtility;
using chipsdk::Sha256;

namespace {

std::string hexDigest(const std::string& text)
{
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const auto digest = Sha256::digest(bytes);
    return ByteUtility::BytesToHexString(std::vector<std::uint8_t>(digest.begin(), digest.end()));
}

} // namespace

TEST(Sha256, KnownAnswers)
{
    struct Case {
        std::string message;
        std::string digest;
    };
    const Case cases[] = {
        {"", "0xE3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "0xBA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "0x248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {std::string(1000000, 'a'), "0xCDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexDigest(c.message), c.digest) << "message of " << c.message.size() << " bytes";
}

TEST(Sha256, EmptyRangeWithoutPointerIsTheEmptyDigest)
{
    EXPECT_EQ(Sha256::digest(nullptr, 0), Sha256::digest(std::vector<std::uint8_t>{}));
    EXPECT_THROW(Sha256::digest(nullptr, 1), std::invalid_argument);
}
