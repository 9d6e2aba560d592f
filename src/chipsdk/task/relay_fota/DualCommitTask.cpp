#include "chipsdk/task/relay_fota/DualCommitTask.h"

namespace chipsdk {

DualCommitTask::DualCommitTask(int handle) : CommitStepTask(handle, "DualCommitTask") {}

} // namespace chipsdk
