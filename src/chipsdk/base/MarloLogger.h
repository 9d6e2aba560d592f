#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace chipsdk {

// The logger every SDK class calls. In this application it discards every line: SDK log texts are not part of
// the behaviour, and the registration of a log callback is accepted and ignored.
class MarloLogger {
public:
    using LogEnqueueCallback = void (*)(unsigned int level, const char* text);

    static MarloLogger& getInstance();

    void log(int handle, unsigned int level, const std::string& text);
    void d(int handle, const std::string& tag, const std::string& text);
    void setLogEnqueueCallback(int handle, LogEnqueueCallback callback);

    ~MarloLogger();
    MarloLogger(const MarloLogger&) = delete;
    MarloLogger& operator=(const MarloLogger&) = delete;

private:
    MarloLogger() = default;

    std::mutex mLock;
    std::vector<LogEnqueueCallback> mCallbacks; // stays empty: nothing is ever registered
};

} // namespace chipsdk
