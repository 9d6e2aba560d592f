#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <functional>
#include <optional>
#include <string>

namespace chipsdk {

// Reads the product-category text (NV key 0x1002) of the USB-attached device and turns it into the numbers by which
// the SDK chooses NV keys, firmware-update pacing and dongle handling: the chip-family and product-category
// numbers and the dongle link type of the device, and the firmware-update mode of the handle.
//
// The single-chip AB1585/AB1588 products and unknown texts are reported at once (code 9001, the category number as
// agent value): the task then drops the NVDM version query its creator queued behind it (skip type 10) and runs
// the query-action callback. For the other products the NVDM version query that follows reports instead, so this
// task clears its report flag.
class GetProductCategoryTask final : public SettingsTask {
public:
    // What a category text sets; an empty field leaves the item as it is.
    struct Category {
        const char* text;
        std::optional<int> chipFamily;
        std::optional<int> productCategory;
        std::optional<FotaMode> fotaMode;
        std::optional<int> dongleLinkType;
        bool reported; // false: the NVDM version query reports
    };

    explicit GetProductCategoryTask(int handle);
    ~GetProductCategoryTask() override;

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
    void registerHandleQueryActionCallback(std::function<void()> callback) { mQueryAction = std::move(callback); }

    // The entry of `text` (exact, first match), with the plain "BX1565" resolved by the connected device type;
    // the entry for unknown texts when none matches.
    static Category categoryOf(const std::string& text, int connectedDeviceType);

private:
    std::function<void()> mQueryAction;
};

} // namespace chipsdk
