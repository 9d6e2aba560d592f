#pragma once

#include <functional>

namespace testsupport {

// Processes Qt events until `condition` holds or `timeoutMs` of real time passes.
// Returns whether the condition held. Use it to let main-queue work and worker threads finish,
// never to measure time. The default bound only ends a wait that will never end: on a machine
// running the suite in parallel beside builds, a worker thread can take several seconds to get
// its turn (a camera session's restart took more than 5 s under ASan there). A check that
// something does not happen passes its own short bound.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
// Processes the events that are pending now (and those they post, a few rounds deep).
void processPendingEvents();
// Whether the main thread goes on handling its events while something holds it up elsewhere (a
// service that has not answered): processes events until `meanwhile` holds and a timer has fired
// `ticks` times since the call. Nothing is timed: a main thread blocked in a call never gets there.
bool handlesEventsUntil(const std::function<bool()>& meanwhile, int ticks = 20);

} // namespace testsupport
