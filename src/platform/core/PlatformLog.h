#pragma once

#include <QString>

#include <functional>

namespace platform {

enum class PlatformLogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// The platform layer sits below the application's logger, so it logs through this hook.
// The logger installs itself as the sink at start; until then lines go to standard error.
using PlatformLogSink = std::function<void(PlatformLogLevel level, const char* file, int line, const QString& message)>;

void setPlatformLogSink(PlatformLogSink sink);
void platformLog(PlatformLogLevel level, const char* file, int line, const QString& message);

} // namespace platform

#define PLATFORM_LOG(level, message) ::platform::platformLog((level), __FILE__, __LINE__, (message))
