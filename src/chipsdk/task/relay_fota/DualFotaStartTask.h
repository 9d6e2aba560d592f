#pragma once

#include "chipsdk/command/fota/RcpFotaStart.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>

namespace chipsdk {

// The start command on its own, to the attached device; the pair's runs send their start inside the information
// query instead. Default record.
//
// Threads: as MarloBaseTask.
class DualFotaStartTask final : public OneFotaPacketTask<RcpFotaStart> {
public:
    explicit DualFotaStartTask(int handle);

private:
    void configure(RcpFotaStart& packet) override { packet.mDual = false; }
};

} // namespace chipsdk
