#include "support/EventLoop.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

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

// Every file and folder below `root`, as paths relative to it.
QStringList everythingBelow(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << QDir(root).relativeFilePath(it.next());
    }
    found.sort();
    return found;
}

} // namespace

// --help and --version answer on the terminal and end; they make nothing in an empty home folder,
// read no settings and do not bring forward the program that already runs. An option that is
// neither the program's nor Qt's is refused by name.
TEST(Application, TheCommandLineIsAnsweredWithoutTouchingTheHomeFolderOrARunningProgram)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char* output;
        const char* error;
    } cases[] = {
        {{"--help"}, 0, "Usage: kestrova [options]", ""},
        {{"-h"}, 0, "  -v, --version  show the version and exit", ""},
        {{"--version"}, 0, "Kestrova " KESTROVA_VERSION "\n", ""},
        {{"-v", "-platform", "offscreen"}, 0, "Kestrova " KESTROVA_VERSION "\n", ""},
        {{"--verbose"}, 2, "", "kestrova: unknown option \"--verbose\""},
        {{"--help", "--bogus"}, 2, "", "kestrova: unknown option \"--bogus\""},
        {{"notes.txt"}, 2, "", "kestrova: unexpected argument \"notes.txt\""},
        {{"-platform"}, 2, "", "kestrova: the option \"-platform\" needs a value"},
    };
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString home = scratch.filePath("home");
    const QString runtime = scratch.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    // A program that runs already, as a second start would find it.
    QLocalServer running;
    ASSERT_TRUE(running.listen(runtime + QStringLiteral("/kestrova-%1.socket").arg(::getuid())));

    QProcessEnvironment environment = applicationEnvironment(runtime);
    environment.insert("HOME", home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR",
                             "XDG_DOWNLOAD_DIR", "XDG_DESKTOP_DIR"}) {
        environment.remove(name);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess app;
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(KESTROVA_APP_BINARY), c.arguments);
        ASSERT_TRUE(app.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(app.readAllStandardOutput());
        const QString error = QString::fromLocal8Bit(app.readAllStandardError());
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), c.exitCode) << output.toStdString() << error.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String(c.output))) << output.toStdString();
        EXPECT_EQ(output.isEmpty(), *c.output == '\0') << output.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        if (*c.error != '\0') {
            EXPECT_TRUE(error.contains("Try \"kestrova --help\"")) << error.toStdString();
        } else {
            EXPECT_EQ(error.toStdString(), "");
        }
        EXPECT_EQ(everythingBelow(home).join(' ').toStdString(), "");
        EXPECT_EQ(everythingBelow(runtime).join(' '), QStringLiteral("kestrova-%1.socket").arg(::getuid()));
    }
    testsupport::processPendingEvents();
    EXPECT_FALSE(running.hasPendingConnections()) << "the running program was asked to come forward";
}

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
