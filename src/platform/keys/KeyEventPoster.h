#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

#include <memory>

namespace platform {

// Types keyboard shortcuts into whichever application has the keyboard focus, as if the user had
// pressed them: each chord's modifiers go down, then its key goes down and up, then the modifiers
// come up again in reverse order, so no key is ever left logically pressed.
//
// Only an X11 session can do this (through the XTest extension). Under Wayland (WAYLAND_DISPLAY
// set or XDG_SESSION_TYPE "wayland") or without an X display every post returns Unsupported and the
// poster says once, in the log, that Kestrova cannot send keys to other applications on this
// desktop. It never falls back to XWayland's X server, which would reach X clients only.
//
// Keys come from the program's own fixed chords, never from outside data; nothing posts unless a
// caller holds a poster and asks for it.
//
// Threads: one thread at a time (the main thread in the application).
class KeyEventPoster {
public:
    enum class Key { Space, A, M };
    enum Modifier : unsigned { NoModifier = 0, Control = 1u << 0, Shift = 1u << 1 };
    struct Chord {
        Key key = Key::Space;
        unsigned modifiers = NoModifier;
    };
    enum class Result { Posted, Unsupported, Failed };

    static inline constexpr char kUnsupportedMessage[] =
        "Kestrova cannot send keys to other applications on this desktop (only an X11 session allows it)";

    // The poster for the session described by `environment` (DISPLAY, WAYLAND_DISPLAY,
    // XDG_SESSION_TYPE). The X display is opened on the first post.
    explicit KeyEventPoster(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~KeyEventPoster();
    KeyEventPoster(const KeyEventPoster&) = delete;
    KeyEventPoster& operator=(const KeyEventPoster&) = delete;

    // Whether the session is one where posting can work at all (an X11 display is named).
    bool isSupportedSession() const { return supportedSession_; }

    // Posts the chord and waits until the X server has taken every event.
    [[nodiscard]] Result post(const Chord& chord);

private:
    struct Connection;
    bool openDisplay();
    void reportUnsupported(const QString& why);

    bool supportedSession_ = false;
    QByteArray displayName_;
    std::unique_ptr<Connection> display_;
    bool reportedUnsupported_ = false;
};

} // namespace platform
