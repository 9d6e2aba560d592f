#pragma once

#include <QString>

#include <cstdio>
#include <functional>

namespace showcase {

// One line of the tools' own output (not the application's log), flushed at once so that it
// stands in order with what the run logs.
void printLine(FILE* stream, const QString& line);

// Runs the event loop (deferred deletions included) until `condition` holds; false once `limitMs`
// of real time have passed without it.
bool spinUntil(const std::function<bool()>& condition, int limitMs);

} // namespace showcase
