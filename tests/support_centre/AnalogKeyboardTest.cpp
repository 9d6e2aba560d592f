/*
 * Runs the keyboard shortcuts against a private Xvfb and compares the key events a focused window
 * receives with the expected ones. The server is started once and shared by the tests, while each
 * test opens its own connection and window. A KeyEventPoster gets its session from an environment
 * built by the test, so the same shortcuts can also be tried where posting is unsupported.
 * receivedKeys() empties the event queue, which lets each case in a loop start with nothing left
 * over.
 */
#include "support/VXAnalogkeyboard.h"

#include "platform/core/PlatformLog.h"
#include "platform/keys/KeyEventPoster.h"

#include "support/daemon/TestDaemon.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Xlib's macros clash with Qt and GoogleTest names: it comes last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using platform::KeyEventPoster;

// A private X server for the test binary, and a small client window with the keyboard focus that
// records the key events it receives.
class KeyPosting : public ::testing::Test {
protected:
    // In X, the state of a key event holds the modifiers as they were just before it. The press of
    // Control therefore carries 0, and its release carries ControlMask.
    struct KeyEvent {
        bool press = false;
        KeySym keysym = 0;
        unsigned state = 0;
    };

    // A failure here leaves displayName_ empty instead of failing on the spot, and SetUp() then
    // fails each test with a message.
    static void SetUpTestSuite()
    {
        server_ = new QProcess;
        testsupport::endWithTestProcess(*server_);
        // -displayfd: the server picks a free display number and writes it to its standard output.
        // -noreset: the server stays up between the tests' clients instead of restarting.
        server_->start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
        QByteArray number;
        // The number may arrive in pieces, so reading goes on until the newline shows that it is
        // complete. A wait of ten seconds without output ends the loop.
        while (!number.contains('\n') && server_->waitForReadyRead(10000)) {
            number += server_->readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            return;
        }
        displayName_ = ":" + number.trimmed();
        QString reason;
        // The number alone does not prove that clients can connect, so the server's socket is
        // awaited as well. Display 5 has the socket /tmp/.X11-unix/X5.
        if (!testsupport::waitForDaemonSocket(
                *server_, QStringLiteral("Xvfb"),
                QStringLiteral("/tmp/.X11-unix/X") + QString::fromLatin1(number.trimmed()), 10000, &reason)) {
            displayName_.clear();
        }
    }

    static void TearDownTestSuite()
    {
        testsupport::stopDaemon(*server_, 5000);
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(displayName_.isEmpty()) << "the private X server did not start";
        client_ = XOpenDisplay(displayName_.constData());
        ASSERT_NE(client_, nullptr);
        window_ = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(client_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(client_, window_);
        XEvent event;
        // X refuses the focus to a window that is not viewable, so the window has to be mapped
        // first. StructureNotifyMask above is what makes MapNotify arrive here.
        do {
            XNextEvent(client_, &event);
        } while (event.type != MapNotify);
        XSetInputFocus(client_, window_, RevertToParent, CurrentTime);
        // Sends the buffered requests and waits for the server to handle them. Without it, keys
        // posted through another connection could arrive before the window has the focus.
        XSync(client_, False);
    }

    void TearDown() override
    {
        // TearDown() also runs when SetUp() stopped early, and then there may be no connection.
        // Closing the connection also destroys the window on the server.
        if (client_ != nullptr) {
            XCloseDisplay(client_);
        }
    }

    QProcessEnvironment x11Environment() const
    {
        // Starts empty rather than as a copy of the system's environment, so a WAYLAND_DISPLAY of
        // the desktop running the tests cannot get in.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(displayName_));
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        return environment;
    }

    // The key events that reached the window so far.
    std::vector<KeyEvent> receivedKeys()
    {
        // The poster waited for the server, so a round trip here brings every event it caused.
        XSync(client_, False);
        std::vector<KeyEvent> keys;
        // Other events, such as those from mapping the window, are taken off the queue and
        // dropped.
        while (XPending(client_) > 0) {
            XEvent event;
            XNextEvent(client_, &event);
            if (event.type == KeyPress || event.type == KeyRelease) {
                // Group 0 and level 0 give the keysym of the key without modifiers. The A key is
                // XK_a even while Shift is down, which is why the expected lists name lower-case
                // letters.
                keys.push_back(
                    {event.type == KeyPress, XkbKeycodeToKeysym(client_, event.xkey.keycode, 0, 0), event.xkey.state});
            }
        }
        return keys;
    }

    // Whether any key is still down on the server.
    bool anyKeyDown()
    {
        char keys[32] = {};
        // The server fills 32 bytes with one bit for each of 256 keycodes, so a byte other than 0
        // means that at least one key is down.
        XQueryKeymap(client_, keys);
        for (char byte : keys) {
            if (byte != 0) {
                return true;
            }
        }
        return false;
    }

    static QProcess* server_;
    static QByteArray displayName_;
    ::Display* client_ = nullptr;
    Window window_ = 0;
};

QProcess* KeyPosting::server_ = nullptr;
QByteArray KeyPosting::displayName_;

TEST_F(KeyPosting, EachShortcutIsPressedAndReleasedWithItsModifiers)
{
    KeyEventPoster poster(x11Environment());
    ASSERT_TRUE(poster.isSupportedSession());

    struct Case {
        const char* name;
        KeyEventPoster::Result (*shortcut)(KeyEventPoster&);
        std::vector<KeyEvent> expected;
    };
    // The state while both modifiers are held. They go down as Control, then Shift, and come up in
    // reverse, so the states of the six events run 0, Control, both, both, both, Control.
    const unsigned both = ControlMask | ShiftMask;
    const Case cases[] = {
        {"space", &VXAnalogkeyboard::sendSpace, {{true, XK_space, 0}, {false, XK_space, 0}}},
        {"Control-Shift-A",
         &VXAnalogkeyboard::muteZoom,
         {{true, XK_Control_L, 0},
          {true, XK_Shift_L, ControlMask},
          {true, XK_a, both},
          {false, XK_a, both},
          {false, XK_Shift_L, both},
          {false, XK_Control_L, ControlMask}}},
        {"Control-Shift-M",
         &VXAnalogkeyboard::muteMicrosoftPhoneApp,
         {{true, XK_Control_L, 0},
          {true, XK_Shift_L, ControlMask},
          {true, XK_m, both},
          {false, XK_m, both},
          {false, XK_Shift_L, both},
          {false, XK_Control_L, ControlMask}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.shortcut(poster), KeyEventPoster::Result::Posted);
        const std::vector<KeyEvent> received = receivedKeys();
        // Stops at a wrong count, because the loop below uses the same index for both lists.
        ASSERT_EQ(received.size(), test.expected.size());
        for (std::size_t i = 0; i < received.size(); ++i) {
            EXPECT_EQ(received[i].press, test.expected[i].press) << "event " << i;
            EXPECT_EQ(received[i].keysym, test.expected[i].keysym) << "event " << i;
            // Other bits of the state, such as a lock modifier, are masked out and do not affect
            // the comparison.
            EXPECT_EQ(received[i].state & (ControlMask | ShiftMask), test.expected[i].state) << "event " << i;
        }
        EXPECT_FALSE(anyKeyDown()) << "no key, modifier or other, is left down";
    }
}

TEST_F(KeyPosting, WaylandOrNoDisplayPostsNothingAndSaysSoOnce)
{
    QStringList lines;
    // The sink writes to the local list by reference, so it is removed at the end of the test,
    // before the list goes away.
    platform::setPlatformLogSink(
        [&](platform::PlatformLogLevel, const char*, int, const QString& message) { lines.append(message); });

    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QString>> variables;
    };
    const QString display = QString::fromLatin1(displayName_);
    const Case cases[] = {
        // XWayland's display is there, but it would reach X clients only.
        {"WAYLAND_DISPLAY", {{"DISPLAY", display}, {"WAYLAND_DISPLAY", QStringLiteral("wayland-0")}}},
        {"XDG_SESSION_TYPE", {{"DISPLAY", display}, {"XDG_SESSION_TYPE", QStringLiteral("wayland")}}},
        {"no display", {}},
        {"a display nobody serves", {{"DISPLAY", QStringLiteral(":4093")}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        lines.clear();
        QProcessEnvironment environment;
        for (const auto& [name, value] : test.variables) {
            environment.insert(QLatin1String(name), value);
        }
        // A new poster for each case: its two shortcuts below must log the message once between
        // them, and the next case expects the message again.
        KeyEventPoster poster(environment);
        EXPECT_EQ(VXAnalogkeyboard::sendSpace(poster), KeyEventPoster::Result::Unsupported);
        EXPECT_EQ(VXAnalogkeyboard::muteZoom(poster), KeyEventPoster::Result::Unsupported);
        platform::flushPlatformLog();
        EXPECT_EQ(lines.filter(QLatin1String(KeyEventPoster::kUnsupportedMessage)).size(), 1)
            << lines.join('\n').toStdString();
        // In the first two cases DISPLAY names the server this window is on, so a key posted in
        // spite of the Wayland variables would show up here.
        EXPECT_TRUE(receivedKeys().empty());
    }
    platform::setPlatformLogSink(nullptr);
}

} // namespace
