#pragma once

#include "chipsdk/task/lea/LEAConnectionChangeTask.h"

namespace chipsdk {

// Connects the remote device at mAddress (LEAConnectionChangeTask). Record: code 15002.
class LEAConnectTask final : public LEAConnectionChangeTask {
public:
    explicit LEAConnectTask(int handle)
        : LEAConnectionChangeTask(handle, TaskEnum::LEA_CONNECT, "LEAConnectTask", 15002, 1)
    {
    }
};

} // namespace chipsdk
