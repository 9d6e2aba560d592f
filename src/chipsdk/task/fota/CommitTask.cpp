#include "chipsdk/task/fota/CommitTask.h"

namespace chipsdk {

CommitTask::CommitTask(int handle) : CommitStepTask(handle, "CommitTask") {}

} // namespace chipsdk
