#pragma once

#include "platform/keys/KeyEventPoster.h"

// Types the shortcuts of other applications into whichever one has the keyboard focus: a press of
// the space bar, and the mute shortcuts of Zoom and of Microsoft's calling application. Command
// in their shortcuts is Control on this desktop. Each key goes down and comes up again, modifiers
// last, so nothing is left held.
//
// Nothing in the application calls these; a caller that wants them hands in the poster, so no key
// is ever posted without an explicit request, and never because of data from a server.
//
// Threads: the poster's.
class VXAnalogkeyboard {
public:
    VXAnalogkeyboard() = delete;

    static platform::KeyEventPoster::Result sendSpace(platform::KeyEventPoster& poster);
    // Control-Shift-A.
    static platform::KeyEventPoster::Result muteZoom(platform::KeyEventPoster& poster);
    // Control-Shift-M.
    static platform::KeyEventPoster::Result muteMicrosoftPhoneApp(platform::KeyEventPoster& poster);
};
