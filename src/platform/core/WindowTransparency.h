#pragma once

namespace platform {

// Whether the parts of a window left transparent show what lies beneath it. They do under a
// compositing manager, on Wayland and off screen; on an X server without one (plain X desktops,
// Xvfb, many remote sessions) they show black, and a window that is not a rectangle needs a shape
// mask instead. On X the answer is asked of the server each time (a compositor may start or stop
// while the application runs): one round trip.
//
// Threads: main thread (it uses the application's display connection).
class WindowTransparency {
public:
    static bool shows();
};

} // namespace platform
