// Cold start to the main window on screen, against a bare Qt Widgets program that shows one empty
// window. Each iteration starts a fresh process (this binary in a child mode), so both include
// process start, Qt's platform start and the first paint; the child exits once its window has
// been painted. The "ratio_to_bare" counter of the application's row is its mean over the bare one.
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

#include <cstring>

namespace {

const char* gSelf = nullptr;
double gBareMeanNs = 0;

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

void runStarts(benchmark::State& state, const char* mode, bool compare)
{
    QTemporaryDir home;
    double total = 0;
    for (auto _ : state) {
        const double ns = startChild(mode, home.path());
        if (ns < 0) {
            state.SkipWithError("the child did not start and exit cleanly");
            return;
        }
        total += ns;
        state.SetIterationTime(ns / 1e9);
    }
    const double mean = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    if (!compare) {
        gBareMeanNs = mean;
    } else if (gBareMeanNs > 0) {
        state.counters["ratio_to_bare"] = mean / gBareMeanNs;
    }
}

void BM_BareQtWindow(benchmark::State& state)
{
    runStarts(state, "--bare", false);
}
void BM_KestrovaMainWindow(benchmark::State& state)
{
    runStarts(state, "--app", true);
}
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KestrovaMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
