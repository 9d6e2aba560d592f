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

void MarloLogger::setFaultSink(FaultSink sink)
{
    MarloLogger& logger = getInstance();
    std::lock_guard<std::mutex> guard(logger.mLock);
    logger.mFaultSink = std::move(sink);
}

void MarloLogger::fault(const std::string& text)
{
    FaultSink sink;
    {
        std::lock_guard<std::mutex> guard(mLock);
        sink = mFaultSink;
    }
    if (sink) sink(text);
}

MarloLogger::~MarloLogger()
{
    std::lock_guard<std::mutex> guard(mLock);
    for (LogEnqueueCallback& callback : mCallbacks) callback = nullptr;
    mCallbacks.clear();
}

} // namespace chipsdk
