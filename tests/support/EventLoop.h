#pragma once

#include <functional>

namespace testsupport {

// Processes Qt events until `condition` holds or `timeoutMs` of real time passes.
// Returns whether the condition held. Use it to let main-queue work and worker threads finish,
// never to measure time.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Processes the events that are pending now (and those they post, a few rounds deep).
void processPendingEvents();

} // namespace testsupport
