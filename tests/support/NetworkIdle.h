#pragma once

class QNetworkAccessManager;

namespace testsupport {

// Waits until no request of `access` is on its way: every reply has come in and its handler has run, and so has
// what that handler posted to the main thread (a handler that starts the next request of a chain is waited for
// too). The event a check that nothing followed a click or a reply waits for, in place of a pause: what the code
// under test sent has reached the stand-in server by then, and what came back has been dealt with. False when a
// reply stayed open for the whole bound of processEventsUntil.
//
// Threads: the main thread only.
bool waitForIdleNetwork(QNetworkAccessManager& access);

} // namespace testsupport
