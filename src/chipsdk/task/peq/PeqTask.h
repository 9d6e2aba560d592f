#pragma once

#include "chipsdk/peq/PeqData.h"
#include "chipsdk/task/SettingsTask.h"

#include <cstdint>
#include <memory>

namespace chipsdk {

// What the equaliser tasks share: the handle's equaliser store (PeqDataMap), through which the tasks of a chain
// hand their findings on, and the status item the running-equaliser commands name: 11 for a directly attached
// device, 0 through a dongle.
class PeqTask : public SettingsTask {
protected:
    static constexpr uint16_t kDirectSubId = 11;

    PeqTask(int handle, TaskEnum taskEnum, const std::string& className, uint32_t code)
        : SettingsTask(handle, taskEnum, className, kHighPriority, code)
    {
    }

    std::shared_ptr<PeqData> peqData() const;
    uint16_t subId() const;
};

} // namespace chipsdk
