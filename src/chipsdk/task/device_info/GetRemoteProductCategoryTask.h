#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <string>

namespace chipsdk {

// Reads the product-category text and the NVDM version of the device behind a dongle and stores its chip-family
// and product-category numbers: on the handle's own device in LE Audio connection mode, otherwise on the remote
// device 0x80 of the handle's local device, which it registers in the local device's remote-device table. A
// family with an NVDM layout moves to its newer number when the NVDM version is above 1. Record: code 5002, agent
// value 3.0.
class GetRemoteProductCategoryTask final : public SettingsTask {
public:
    explicit GetRemoteProductCategoryTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // The text of hex digit pairs after "0x", one character per pair; a single trailing digit is ignored.
    static std::string convertToProductCategory(const std::string& hexText);
    // The chip-family and product-category numbers of a remote category text at an NVDM version.
    static std::pair<int, int> numbersOf(const std::string& text, int nvdmVersion);
};

} // namespace chipsdk
