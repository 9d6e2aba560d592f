#pragma once

#include "chipsdk/task/lea/LEAConnectionChangeTask.h"

namespace chipsdk {

// Disconnects the remote device at mAddress (LEAConnectionChangeTask with flag 0). Record: code 15003.
class LEADisconnectTask final : public LEAConnectionChangeTask {
public:
    explicit LEADisconnectTask(int handle)
        : LEAConnectionChangeTask(handle, TaskEnum::LEA_DISCONNECT, "LEADisconnectTask", 15003, 0)
    {
    }
};

} // namespace chipsdk
