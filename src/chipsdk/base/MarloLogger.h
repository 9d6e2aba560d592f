#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace chipsdk {

// The logger every SDK class calls. In this application it discards every line: SDK log texts are not part of
// the behaviour, and the registration of a log callback is accepted and ignored. Faults the SDK cannot report
// otherwise (a reader thread that stopped on an exception) go to the fault sink the application installs, and
// nowhere without one; the SDK never writes to the console itself.
class MarloLogger {
public:
    using LogEnqueueCallback = void (*)(unsigned int level, const char* text);

    static MarloLogger& getInstance();

    void log(int handle, unsigned int level, const std::string& text);
    void d(int handle, const std::string& tag, const std::string& text);
    void setLogEnqueueCallback(int handle, LogEnqueueCallback callback);

    using FaultSink = std::function<void(const std::string& text)>;
    // Any thread; the sink is called on the thread of the fault.
    static void setFaultSink(FaultSink sink);
    void fault(const std::string& text);

    ~MarloLogger();
    MarloLogger(const MarloLogger&) = delete;
    MarloLogger& operator=(const MarloLogger&) = delete;

private:
    MarloLogger() = default;

    std::mutex mLock;
    std::vector<LogEnqueueCallback> mCallbacks; // stays empty: nothing is ever registered
    FaultSink mFaultSink;
};

} // namespace chipsdk
