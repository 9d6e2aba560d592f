#pragma once

#include <QString>

#include <cstdio>
#include <functional>

namespace showcase {

// One line of the tools' own output (not the application's log), flushed at once so that it
// stands in order with what the run logs.
void printLine(FILE* stream, const QString& line);

// Real-time bounds of the tools only end a run that is stuck: a loaded machine takes many times an
// idle one's time. A page's own steps get the first, a camera page's first picture the second.
constexpr int kStuckLimitMs = 120000;
constexpr int kFirstPictureLimitMs = 30000;

// Runs what the main thread has to do now (its events, deferred deletions included); true when
// anything ran.
bool runPendingEvents();

// Runs the event loop (deferred deletions included) until `condition` holds; false once `limitMs`
// of real time have passed without it. It waits for events rather than spinning, and, with a
// ShowcaseIdleClock in force, moves the world's clock whenever the program has nothing to do.
bool spinUntil(const std::function<bool()>& condition, int limitMs = kStuckLimitMs);

} // namespace showcase
