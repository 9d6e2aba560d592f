#include "platform/keys/KeyEventPoster.h"

#include "platform/core/PlatformLog.h"

#include <vector>

// Xlib defines macros (None, Bool, KeyPress...) that clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform {

struct KeyEventPoster::Connection {
    ::Display* handle = nullptr;
    ~Connection()
    {
        if (handle != nullptr) {
            XCloseDisplay(handle);
        }
    }
};

namespace {

KeySym keySymOf(KeyEventPoster::Key key)
{
    switch (key) {
        case KeyEventPoster::Key::Space:
            return XK_space;
        case KeyEventPoster::Key::A:
            return XK_a;
        case KeyEventPoster::Key::M:
            return XK_m;
    }
    return XK_space;
}

} // namespace

KeyEventPoster::KeyEventPoster(const QProcessEnvironment& environment)
{
    const bool wayland =
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) ==
            0;
    displayName_ = environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();
    // Under Wayland the DISPLAY of XWayland would reach X clients only: posting stays off there.
    supportedSession_ = !wayland && !displayName_.isEmpty();
}

KeyEventPoster::~KeyEventPoster() = default;

void KeyEventPoster::reportUnsupported(const QString& why)
{
    if (reportedUnsupported_) {
        return;
    }
    reportedUnsupported_ = true;
    PLATFORM_LOG(PlatformLogLevel::Warn, QLatin1String(kUnsupportedMessage) + QStringLiteral(": ") + why);
}

bool KeyEventPoster::openDisplay()
{
    if (display_) {
        return true;
    }
    ::Display* handle = XOpenDisplay(displayName_.constData());
    if (handle == nullptr) {
        return false;
    }
    auto connection = std::make_unique<Connection>();
    connection->handle = handle;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(handle, &eventBase, &errorBase, &major, &minor)) {
        return false;
    }
    display_ = std::move(connection);
    return true;
}

KeyEventPoster::Result KeyEventPoster::post(const Chord& chord)
{
    if (!supportedSession_) {
        reportUnsupported(displayName_.isEmpty() ? QStringLiteral("no X11 display")
                                                 : QStringLiteral("Wayland session"));
        return Result::Unsupported;
    }
    if (!openDisplay()) {
        reportUnsupported(QStringLiteral("the X display \"%1\" cannot be opened or has no XTest extension")
                              .arg(QString::fromLocal8Bit(displayName_)));
        return Result::Unsupported;
    }
    ::Display* handle = display_->handle;
    // Command in the shortcuts is Control on this desktop.
    std::vector<KeyCode> modifiers;
    if ((chord.modifiers & Control) != 0) {
        modifiers.push_back(XKeysymToKeycode(handle, XK_Control_L));
    }
    if ((chord.modifiers & Shift) != 0) {
        modifiers.push_back(XKeysymToKeycode(handle, XK_Shift_L));
    }
    const KeyCode key = XKeysymToKeycode(handle, keySymOf(chord.key));
    for (KeyCode code : modifiers) {
        if (code == 0) {
            PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("key posting: the keyboard map has no modifier key"));
            return Result::Failed;
        }
    }
    if (key == 0) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("key posting: the keyboard map has no key for the chord"));
        return Result::Failed;
    }
    for (KeyCode code : modifiers) {
        XTestFakeKeyEvent(handle, code, True, CurrentTime);
    }
    XTestFakeKeyEvent(handle, key, True, CurrentTime);
    XTestFakeKeyEvent(handle, key, False, CurrentTime);
    for (auto code = modifiers.rbegin(); code != modifiers.rend(); ++code) {
        XTestFakeKeyEvent(handle, *code, False, CurrentTime);
    }
    // Returns once the server has processed every event, so they are in the focused client's queue.
    XSync(handle, False);
    return Result::Posted;
}

} // namespace platform
