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

// Lengths around the padding's edges: the length field fits after the tail (55), just does not
// (56, 63), a whole block (64) and its neighbours, and the same one block further on.
TEST(Sha256, LengthsAroundThePaddingEdges)
{
    struct Case {
        std::size_t length;
        std::string digest;
    };
    const Case cases[] = {
        {55, "0xE7313D333C272E639F790978283F9EB392E843D0F29B7016828BB1DAA4AAC70B"},
        {56, "0x4324D65F3C103567F5589C710BC08F8523F929A9272E3AF36FC968E52ABC6C27"},
        {63, "0x81C80242132F230C3BD41B3E63BBCFF16107339549214A99614FF26664625055"},
        {64, "0x39E3D7B6B5D075D37D053AD89B24B41BEF4F3C29760C84447CAB3F3BE1882241"},
        {65, "0xAACCA6FF74FDBB296D165A45CECFA04E5127BC008770FBBDD48006F2D2FAE95E"},
        {119, "0x9CE7368E4DAF32341631B492E80359DC9F594B48453CD0DD5BF0B19279CC177E"},
        {120, "0x7836B787757E95E58B3CA5AEC90B1B004E8DEBA1E50E9675AF9CABF1A13A04B5"},
        {128, "0xD2742F1F4AC6BB7CA2B239EE18402BA8B3F9F8E652D2A72973C2B9BA11C08CF6"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes(c.length);
        for (std::size_t index = 0; index < c.length; ++index) bytes[index] = static_cast<std::uint8_t>(index * 7 + 3);
        const auto digest = Sha256::digest(bytes);
        EXPECT_EQ(ByteUtility::BytesToHexString(std::vector<std::uint8_t>(digest.begin(), digest.end())), c.digest)
            << c.length << " bytes";
    }
}

TEST(Sha256, EmptyRangeWithoutPointerIsTheEmptyDigest)
{
    EXPECT_EQ(Sha256::digest(nullptr, 0), Sha256::digest(std::vector<std::uint8_t>{}));
    EXPECT_THROW(Sha256::digest(nullptr, 1), std::invalid_argument);
}
