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

} // namespace testsupport
