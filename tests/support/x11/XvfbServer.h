#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace testsupport {

// An X server of the test's own (Xvfb) with no compositing manager, as plain X desktops, Xvfb
// and many remote sessions are: windows show exactly the pixels they draw, and what a window
// leaves transparent shows black. Stopped when the object goes away.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    static bool available();

    // Starts the server (1600 × 1000, 24 bits) and waits until it accepts connections; false with
    // the reason in `error`.
    bool start(QString* error = nullptr);
    // ":<number>"
    QString display() const { return display_; }

private:
    std::unique_ptr<QProcess> process_;
    QString display_;
};

// A test that must look at real X windows runs twice: in the test program (offscreen), where it
// starts an X server and runs itself again with runOnX11(), and in that child, where isX11Child()
// is true and the windows are shown on the server.
struct X11ChildResult {
    int exitCode = -1;
    QString output;
};
// Runs the tests of this program that `gtestFilter` selects on `server` (QT_QPA_PLATFORM=xcb) and
// waits for them.
X11ChildResult runOnX11(const XvfbServer& server, const QString& gtestFilter);
bool isX11Child();

} // namespace testsupport

// The first line of a test that must look at real X windows: in the test program it starts an X
// server, runs the tests that `gtestFilter` selects on it, checks that they passed and returns; in
// that child it does nothing, and the test goes on to show its windows.
#define KESTROVA_RUN_ON_OWN_X_SERVER(gtestFilter)                                                                 \
    do {                                                                                                          \
        if (!testsupport::isX11Child()) {                                                                         \
            if (!testsupport::XvfbServer::available()) {                                                          \
                GTEST_SKIP() << "no Xvfb on this machine";                                                        \
            }                                                                                                     \
            testsupport::XvfbServer server;                                                                       \
            QString serverError;                                                                                  \
            ASSERT_TRUE(server.start(&serverError)) << serverError.toStdString();                                 \
            const testsupport::X11ChildResult child = testsupport::runOnX11(server, QStringLiteral(gtestFilter)); \
            EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();                                           \
            EXPECT_TRUE(child.output.contains(QStringLiteral("[  PASSED  ]"))) << child.output.toStdString();     \
            EXPECT_FALSE(child.output.contains(QStringLiteral("[  SKIPPED ]"))) << child.output.toStdString();    \
            return;                                                                                               \
        }                                                                                                         \
    } while (false)
