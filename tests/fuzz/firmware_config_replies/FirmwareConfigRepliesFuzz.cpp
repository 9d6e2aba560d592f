// The firmware-configuration service's two replies as the chained fetch judges them (VXFWConfigService's reply
// checks): the device reply that names the model, and the model reply whose "data" becomes the configuration.
// Whatever the service answers, a reply either passes with what the next step needs or fails with the fetch's
// code (never 0) and a description.
#include "cloud/http/VXNetworkJSON.h"
#include "firmware/config/VXFWConfigService.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = fuzzsupport::toByteArray(data, size);
    const VXResponseObject reply{VXNetworkJSONObjectFromResponseObject(body), body};

    const VXFWConfigService::ReplyCheck device = VXFWConfigService::checkDeviceReply(reply);
    if (device.ok()) {
        FUZZ_REQUIRE(!device.modelName.isEmpty());
        FUZZ_REQUIRE(device.description.isEmpty());
    } else {
        FUZZ_REQUIRE(device.code != 0 && !device.description.isEmpty());
        FUZZ_REQUIRE(device.modelName.isEmpty());
    }

    const VXFWConfigService::ReplyCheck model = VXFWConfigService::checkModelReply(reply);
    if (model.ok()) {
        FUZZ_REQUIRE(model.detail.has_value());
    } else {
        FUZZ_REQUIRE(model.code != 0 && !model.description.isEmpty());
        FUZZ_REQUIRE(!model.detail);
    }
    return 0;
}
