#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace brimel {

// The library's diagnostic lines. They go to the system log under the ident "SPCA" at debug
// priority unless a sink is installed (tests collect them). Every line starts with its level and
// the library's source file and line ("DEBUG [BrimelCamera.cpp:120] "); no caller needs their
// content.
//
// Threads: any thread; the sink is swapped under a lock and called outside it.
using BrimelLogSink = std::function<void(const std::string& line)>;

void setBrimelLogSink(BrimelLogSink sink);
void writeBrimelLine(const std::string& line);
const char* brimelBaseName(const char* path);

// `format` starts with "DEBUG [%s:%d] " (or "ERROR [%s:%d] "), which the file and line fill.
template <typename... Arguments>
void brimelLog(const char* file, int line, const char* format, Arguments... arguments)
{
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(text, sizeof text, format, brimelBaseName(file), line, arguments...);
#pragma GCC diagnostic pop
    writeBrimelLine(text);
}

} // namespace brimel

#define BRIMEL_LOG(...) ::brimel::brimelLog(__FILE__, __LINE__, __VA_ARGS__)
