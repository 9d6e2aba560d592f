#include "support/EventLoop.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace {

// What the program wrote to its log files (one a day; a run near midnight may start a second).
QString logText(const testsupport::Sandbox& sandbox)
{
    QString text;
    const QDir logs(sandbox.path("Documents/KESTROVA/logs"));
    for (const QString& name : logs.entryList({"*.log"}, QDir::Files, QDir::Name)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(file.readAll());
        }
    }
    return text;
}

// The program's environment: its own runtime folder, offscreen, and nothing of the machine's own
// desktop session (no audio server, no session bus).
QProcessEnvironment applicationEnvironment(const QString& runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("PULSE_SERVER", "unix:" + runtime + "/no-pulse");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/no-bus");
    return environment;
}

} // namespace

TEST(Application, ASignalDuringTheStartTakesTheNormalQuitPath)
{
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Sandbox sandbox;
        const QString runtime = sandbox.path("runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        const QString socket = runtime + QStringLiteral("/kestrova-%1.socket").arg(::getuid());

        QProcess app;
        app.setProcessEnvironment(applicationEnvironment(runtime));
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(KESTROVA_APP_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(30000)) << app.errorString().toStdString();

        // The single-instance socket appears before the start-up proper: the signal lands in the middle of it.
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] { return QFileInfo::exists(socket) || app.state() != QProcess::Running; }, 60000));
        ASSERT_EQ(app.state(), QProcess::Running) << app.readAll().toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), c.signal), 0);
        ASSERT_TRUE(app.waitForFinished(60000));

        const QString output = QString::fromUtf8(app.readAll());
        const QString line = QStringLiteral("termination requested by %1\n").arg(QLatin1String(c.name));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(socket)) << "the next start would find a stale socket";
        const QString log = logText(sandbox);
        EXPECT_TRUE(log.contains("*** KESTROVA *** started, version: ")) << log.toStdString();
        EXPECT_TRUE(log.contains("] " + line)) << log.toStdString();
        EXPECT_TRUE(output.contains("\t" + line)) << output.toStdString();
    }
}

// The window reaches the screen before the services it does not show start, and each of them
// still starts after it: read from the program's own log, line by line in the order written.
TEST(Application, TheServicesTheWindowDoesNotShowStartAfterItsFirstFrame)
{
    testsupport::Sandbox sandbox;
    const QString runtime = sandbox.path("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);

    QProcess app;
    app.setProcessEnvironment(applicationEnvironment(runtime));
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(KESTROVA_APP_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(30000)) << app.errorString().toStdString();

    // Written by the first page of the devices tab (built for the frame), the window's first frame,
    // the status item (session bus; none here), its mute icon and the mute watch (audio server; none
    // here), the support tab (built after the frame), and the system backends' module, loaded from
    // beside the binary by the first service that needs it.
    const QString devicesTab = QStringLiteral("banner /banner/home_banner.json not fetched");
    const QStringList firstFrame = {QStringLiteral("the window's first frame is painted, "),
                                    QStringLiteral("the window has not been painted after ")};
    const QStringList afterTheFrame = {
        QStringLiteral("status item: the desktop offers no system tray"),
        QStringLiteral("the list of audio devices cannot be read"), QStringLiteral("mute watch: "),
        QStringLiteral("support links document not configured"), QStringLiteral("backend module loaded from ")};
    const auto lineOf = [&sandbox](const QStringList& texts) {
        const QStringList lines = logText(sandbox).split(QLatin1Char('\n'));
        for (qsizetype index = 0; index < lines.size(); ++index) {
            for (const QString& text : texts) {
                if (lines.at(index).contains(text)) {
                    return index;
                }
            }
        }
        return qsizetype(-1);
    };
    const bool allWritten = testsupport::processEventsUntil(
        [&] {
            return app.state() != QProcess::Running ||
                   std::all_of(afterTheFrame.begin(), afterTheFrame.end(),
                               [&](const QString& text) { return lineOf({text}) >= 0; });
        },
        60000);
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(60000));
    const QString log = logText(sandbox);
    ASSERT_TRUE(allWritten) << log.toStdString() << app.readAll().toStdString();
    EXPECT_EQ(app.exitCode(), 0) << log.toStdString();

    const qsizetype frame = lineOf(firstFrame);
    ASSERT_GE(frame, 0) << log.toStdString();
    EXPECT_GE(lineOf({devicesTab}), 0) << log.toStdString();
    EXPECT_LT(lineOf({devicesTab}), frame) << log.toStdString();
    for (const QString& text : afterTheFrame) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_GT(lineOf({text}), frame) << log.toStdString();
    }
}

// A second start hands over to the running program and ends at once, cleanly; the first goes on.
TEST(Application, ASecondStartHandsOverAndEnds)
{
    testsupport::Sandbox sandbox;
    const QString runtime = sandbox.path("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const QString socket = runtime + QStringLiteral("/kestrova-%1.socket").arg(::getuid());

    QProcess first;
    first.setProcessEnvironment(applicationEnvironment(runtime));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStringLiteral(KESTROVA_APP_BINARY), {});
    ASSERT_TRUE(first.waitForStarted(30000)) << first.errorString().toStdString();
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return QFileInfo::exists(socket) || first.state() != QProcess::Running; }, 60000));
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAll().toStdString();

    QProcess second;
    second.setProcessEnvironment(applicationEnvironment(runtime));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(KESTROVA_APP_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(60000));
    const QString output = QString::fromUtf8(second.readAll());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("the program is already running")) << output.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAll().toStdString();
}
