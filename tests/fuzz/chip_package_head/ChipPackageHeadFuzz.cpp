#include "chipsdk/control/FotaPackageHead.h"
#include "fuzz/support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A firmware package's first bytes as the header reader sees them: whatever the input, the reader stays inside
// the block and the record, keeps the leading block, and leaves both texts ended by a NUL in their fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    chipsdk::FOTA_PACKAGE_HEAD head;
    std::memset(&head, 0x5A, sizeof(head));
    chipsdk::FotaPackageHeadReader::parse(data, size, head);
    for (std::size_t index = 0; index < sizeof(head.leadingBlock); ++index)
        FUZZ_REQUIRE(head.leadingBlock[index] == (index < size ? data[index] : 0));
    FUZZ_REQUIRE(head.reserved == 0x5A);
    const bool descriptionEnds = std::memchr(head.description, 0, sizeof(head.description)) != nullptr;
    const bool kindEnds = std::memchr(head.productKind, 0, sizeof(head.productKind)) != nullptr;
    // A text field is either untouched (0x5A) or holds a NUL-ended text.
    FUZZ_REQUIRE(descriptionEnds || head.description[0] == 0x5A);
    FUZZ_REQUIRE(kindEnds || head.productKind[0] == 0x5A);
    return 0;
}
