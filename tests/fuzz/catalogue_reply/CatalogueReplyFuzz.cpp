// A reply of the product-catalogue service: JSON whose "data" carries the Base64 of the home-page
// message, read as the catalogue page reads it; and the same bytes as the cached Base64 text.
#include "cloud/catalogue/VXProductItemService.h"
#include "cloud/proto/ProductItem.pb.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = fuzzsupport::toByteArray(data, size);
    // The same bytes as the cached Base64 text the support centre reads back at start.
    KESTROVA::KestrovaHomePageResp cached;
    QString cacheError;
    if (!VXProductItemService::decodeMessage(QString::fromUtf8(body), cached, &cacheError)) {
        FUZZ_REQUIRE(!cacheError.isEmpty());
    }
    const VXResponseObject reply{VXNetworkJSONObjectFromResponseObject(body), body};
    KESTROVA::KestrovaHomePageResp page;
    QString error;
    if (!VXProductItemService::decodeReply(reply, page, &error)) {
        FUZZ_REQUIRE(!error.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(reply.isJSON());
    // What decoded encodes again to a message that decodes to the same catalogue.
    std::string again;
    FUZZ_REQUIRE(page.SerializeToString(&again));
    KESTROVA::KestrovaHomePageResp reread;
    FUZZ_REQUIRE(reread.ParseFromString(again));
    FUZZ_REQUIRE(reread.list_size() == page.list_size());
    for (int category = 0; category < page.list_size(); ++category) {
        FUZZ_REQUIRE(reread.list(category).list_size() == page.list(category).list_size());
    }
    return 0;
}
