#include "chipsdk/records/exception_dump/LogDumpDataMap.h"

namespace chipsdk {

LogDumpDataMap* LogDumpDataMap::getInstance()
{
    static LogDumpDataMap instance;
    return &instance;
}

} // namespace chipsdk
