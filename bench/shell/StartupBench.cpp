// Cold start to the main window on screen, against a bare Qt Widgets program that shows one empty
// window. Each iteration starts a fresh process (this binary in a child mode), so both include
// process start, Qt's platform start and the first paint; the child exits once its window has
// been painted. "ratio_to_bare" is the application's median start time over the bare window's.
#include "shell/app/AppDelegate.h"
#include "shell/window/VXMainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char* gSelf = nullptr;

// Quits the event loop after the first paint in a shown window.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first paint of any widget of a shown window: the window is on screen.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->isVisible()) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

int runChild(const char* mode, int argc, char** argv)
{
    QApplication application(argc, argv);
    FirstPaint firstPaint;
    application.installEventFilter(&firstPaint);
    if (std::strcmp(mode, "--bare") == 0) {
        QWidget window;
        window.resize(1138, 720);
        window.show();
        return QApplication::exec();
    }
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    AppDelegate::Hooks hooks;
    AppDelegate delegate(QStringLiteral("1.0.0"), QStringLiteral("1"), hooks);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}

double startChild(const char* mode, const QString& home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(QString::fromLocal8Bit(gSelf), {QString::fromLatin1(mode)});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
        return -1;
    }
    return static_cast<double>(timer.nsecsElapsed());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Bare window and application start in turns, so that both meet the same load on the machine; the
// medians and their ratio are reported.
void BM_ColdStartToMainWindow(benchmark::State& state)
{
    QTemporaryDir home;
    std::vector<double> bare;
    std::vector<double> app;
    for (auto _ : state) {
        const double bareNs = startChild("--bare", home.path());
        const double appNs = startChild("--app", home.path());
        if (bareNs < 0 || appNs < 0) {
            state.SkipWithError("a child did not start and exit cleanly");
            return;
        }
        bare.push_back(bareNs);
        app.push_back(appNs);
        state.SetIterationTime(appNs / 1e9);
    }
    const double bareMedian = median(bare);
    const double appMedian = median(app);
    state.counters["bare_qt_ms"] = bareMedian / 1e6;
    state.counters["kestrova_ms"] = appMedian / 1e6;
    state.counters["ratio_to_bare"] = bareMedian > 0 ? appMedian / bareMedian : 0;
}
BENCHMARK(BM_ColdStartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--bare") == 0 || std::strcmp(argv[1], "--app") == 0)) {
        return runChild(argv[1], argc, argv);
    }
    gSelf = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
