#include "chipsdk/base/MarloLogger.h"

namespace chipsdk {

MarloLogger& MarloLogger::getInstance()
{
    static MarloLogger instance;
    return instance;
}

void MarloLogger::log(int, unsigned int, const std::string&) {}

void MarloLogger::d(int, const std::string&, const std::string&) {}

void MarloLogger::setLogEnqueueCallback(int, LogEnqueueCallback) {}

MarloLogger::~MarloLogger()
{
    std::lock_guard<std::mutex> guard(mLock);
    for (LogEnqueueCallback& callback : mCallbacks) callback = nullptr;
    mCallbacks.clear();
}

} // namespace chipsdk
