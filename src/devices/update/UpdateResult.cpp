#include "devices/update/UpdateResult.h"

namespace firmware {

const char* phaseName(Phase phase)
{
    switch (phase) {
        case Phase::Check:
            return "check";
        case Phase::Prepare:
            return "prepare";
        case Phase::Detach:
            return "detach";
        case Phase::Write:
            return "write";
        case Phase::Attach:
            return "attach";
        case Phase::Reload:
            return "reload";
        case Phase::Cleanup:
            return "cleanup";
    }
    return "unknown";
}

} // namespace firmware
