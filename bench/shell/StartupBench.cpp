// Cold start as a user meets it: from the exec of the real application binary (single-instance
// check, every tab, the devices tab with its device layer) to the first frame of its main window
// on the screen, against a separate minimal Qt Widgets program that shows a window of the same size
// (bare_window/main.cpp). Both run on an Xvfb server that this program starts, without a
// compositing manager, as many desktops and remote sessions are, and with a session bus of its
// own, as a desktop user has. A window's frame counts as on the screen when the server holds its
// painted pixels: until then the window shows the black of the empty root window.
//
// Each iteration starts both programs once, in turns, so that both meet the same load on the
// machine; each is ended with SIGTERM once its frame is up. Every start finds the home folder of
// the starts before it, as a user's daily start does; one unmeasured start of each comes first.
// "ratio_to_bare" is the application's median over the bare program's; the goal is 1.5 or less.
// BM_StartToFirstFrameBesideALoad does the same with busy loops of its own on every core, bounded
// in time, as a busy desktop has them: its ratio should be the quiet one.
// The spread is reported beside the medians: the quartiles of each program's times
// ("…_p25_ms", "…_p75_ms") and the quartiles of the ratio within each turn ("ratio_p25",
// "ratio_p75"), which the machine's load moves less than the times themselves.
//
// To compare two builds under the same load, name the other build's binary in
// KESTROVA_STARTUP_COMPARE_WITH: it then takes its turn in each iteration as well, and its figures
// are reported as "other_ms" and "other_ratio_to_bare".
//
// BM_IdleCpuWithTheStartPage then leaves the application open on its start page (no device
// plugged in) and counts the processor time it uses over 30 s once it has settled (15 s after its
// first frame, when start-up work and the start page animation are over):
// "idle_cpu_percent" is that time as a share of one core, about 0 for a program that only waits.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kGiveUpAfter = std::chrono::seconds(60);
constexpr int kMainWindowWidth = 1138;

std::optional<pid_t> spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           int closeInChild = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The programs' own output would only interleave with the results.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (closeInChild >= 0) {
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int result = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        return std::nullopt;
    }
    return pid;
}

void endProcess(pid_t pid)
{
    ::kill(pid, SIGTERM);
    const auto deadline = SteadyClock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (SteadyClock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        variables.emplace_back(*entry);
    }
    return variables;
}

// A server of the desktop session that says where it listens, on a line written to the file
// descriptor named by "{fd}" in its arguments, once it accepts connections.
class SessionServer {
public:
    explicit SessionServer(std::vector<std::string> arguments)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        for (std::string& argument : arguments) {
            if (const auto at = argument.find("{fd}"); at != std::string::npos) {
                argument.replace(at, 4, std::to_string(pipeFds[1]));
            }
        }
        const auto pid = spawn(arguments, currentEnvironment(), pipeFds[0]);
        ::close(pipeFds[1]);
        if (pid) {
            pid_ = *pid;
            char c = 0;
            while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
                address_ += c;
            }
        }
        ::close(pipeFds[0]);
    }
    ~SessionServer()
    {
        if (pid_ > 0) {
            endProcess(pid_);
        }
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

// An X server of our own, without a compositor, and the session bus that a desktop user has.
class XServer {
public:
    XServer()
        : xvfb_({"/usr/bin/Xvfb", "-displayfd", "{fd}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-br",
                 "-noreset"}),
          bus_({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address={fd}"})
    {
        if (!xvfb_.address().empty()) {
            name_ = ":" + xvfb_.address();
            display_ = XOpenDisplay(name_.c_str());
        }
    }
    ~XServer()
    {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Display* display() const { return display_; }
    const std::string& name() const { return name_; }
    const std::string& busAddress() const { return bus_.address(); }

private:
    SessionServer xvfb_;
    SessionServer bus_;
    std::string name_;
    Display* display_ = nullptr;
};

// The home folder of the starts.
class Home {
public:
    Home()
    {
        char name[] = "/tmp/kestrova-startup-XXXXXX";
        path_ = mkdtemp(name);
        std::filesystem::create_directories(path_ + "/runtime");
        ::chmod((path_ + "/runtime").c_str(), 0700);
    }
    ~Home() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> childEnvironment(const XServer& server, const Home& home)
{
    std::vector<std::string> variables;
    for (const std::string& variable : currentEnvironment()) {
        const std::string name = variable.substr(0, variable.find('='));
        // What a desktop user has: a display and a home of their own, the application's usual log level.
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "HOME" || name.rfind("XDG_", 0) == 0 ||
            name == "QT_QPA_PLATFORM" || name == "KESTROVA_LOG_LEVEL" || name == "DBUS_SESSION_BUS_ADDRESS") {
            continue;
        }
        variables.push_back(variable);
    }
    variables.push_back("DISPLAY=" + server.name());
    variables.push_back("HOME=" + home.path());
    variables.push_back("XDG_RUNTIME_DIR=" + home.path() + "/runtime");
    variables.push_back("QT_QPA_PLATFORM=xcb");
    if (!server.busAddress().empty()) {
        variables.push_back("DBUS_SESSION_BUS_ADDRESS=" + server.busAddress());
    }
    return variables;
}

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0; // a window that went away between the event and the look at its pixels
}

// Whether any of a few points of the window shows something other than the root's black.
bool painted(Display* display, Window window, int width, int height)
{
    const int points[][2] = {{width / 2, height / 2}, {width / 4, height / 4}, {3 * width / 4, 3 * height / 4}};
    for (const auto& point : points) {
        XImage* image = XGetImage(display, window, point[0], point[1], 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            continue;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        if ((pixel & 0xFFFFFF) != 0) {
            return true;
        }
    }
    return false;
}

// Seconds from exec to the first painted frame of a mapped window of the main window's width, or
// nullopt when none came. `whileShown` runs with the process id once the frame is up, before the
// process is ended.
std::optional<double> startToFirstFrame(const XServer& server, const Home& home, const std::string& binary,
                                        const std::function<void(pid_t)>& whileShown = {})
{
    Display* display = server.display();
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // forget the events of earlier runs

    const auto start = SteadyClock::now();
    const auto pid = spawn({binary}, childEnvironment(server, home));
    if (!pid) {
        return std::nullopt;
    }
    std::optional<double> seconds;
    Window window = 0;
    int width = 0;
    int height = 0;
    while (SteadyClock::now() - start < kGiveUpAfter) {
        if (window == 0) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != MapNotify) {
                    continue;
                }
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                    attributes.width >= kMainWindowWidth) {
                    window = event.xmap.window;
                    width = attributes.width;
                    height = attributes.height;
                }
            }
            if (window == 0) {
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                ::poll(&connection, 1, 1);
                continue;
            }
        }
        if (painted(display, window, width, height)) {
            seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
            if (whileShown) {
                whileShown(*pid);
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    endProcess(*pid);
    return seconds;
}

// The value below which `fraction` of the values lie (nearest rank).
double quantile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

double median(const std::vector<double>& values)
{
    return quantile(values, 0.5);
}

// Median and quartiles of one program's times, in milliseconds, as counters named after it.
void reportTimes(benchmark::State& state, const std::string& name, const std::vector<double>& seconds)
{
    state.counters[name + "_ms"] = median(seconds) * 1e3;
    state.counters[name + "_p25_ms"] = quantile(seconds, 0.25) * 1e3;
    state.counters[name + "_p75_ms"] = quantile(seconds, 0.75) * 1e3;
}

std::vector<double> ratios(const std::vector<double>& seconds, const std::vector<double>& bareSeconds)
{
    std::vector<double> values;
    for (std::size_t turn = 0; turn < seconds.size() && turn < bareSeconds.size(); ++turn) {
        if (bareSeconds[turn] > 0) {
            values.push_back(seconds[turn] / bareSeconds[turn]);
        }
    }
    return values;
}

// Busy loops on every core of the machine for as long as the object lives, and never longer than
// `bound`: the load a busy desktop puts beside a start (a build, a video call).
class BusyLoad {
public:
    explicit BusyLoad(std::chrono::seconds bound)
    {
        const auto until = SteadyClock::now() + bound;
        const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
        for (unsigned core = 0; core < cores; ++core) {
            loops_.emplace_back([this, until] {
                volatile std::uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed) && SteadyClock::now() < until) {
                    for (int i = 0; i < 100000; ++i) {
                        spin = spin + 1;
                    }
                }
            });
        }
    }
    ~BusyLoad()
    {
        stop_.store(true);
        for (std::thread& loop : loops_) {
            loop.join();
        }
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::atomic_bool stop_{false};
    std::vector<std::thread> loops_;
};

// The starts of both programs in turns, on a quiet machine or beside a BusyLoad on every core.
void startToFirstFrame(benchmark::State& state, bool loaded)
{
    XServer server;
    if (server.display() == nullptr) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    XSetErrorHandler(ignoreXErrors);
    const Home home;
    const char* otherBinary = std::getenv("KESTROVA_STARTUP_COMPARE_WITH");
    const bool compare = otherBinary != nullptr && *otherBinary != '\0';
    if (!startToFirstFrame(server, home, BARE_QT_WINDOW_BINARY) ||
        !startToFirstFrame(server, home, KESTROVA_APP_BINARY) ||
        (compare && !startToFirstFrame(server, home, otherBinary))) {
        state.SkipWithError("a program did not show its window");
        return;
    }
    std::vector<double> bare;
    std::vector<double> app;
    std::vector<double> other;
    std::optional<BusyLoad> load;
    if (loaded) {
        load.emplace(std::chrono::seconds(300));
    }
    for (auto _ : state) {
        const std::optional<double> bareSeconds = startToFirstFrame(server, home, BARE_QT_WINDOW_BINARY);
        const std::optional<double> appSeconds = startToFirstFrame(server, home, KESTROVA_APP_BINARY);
        const std::optional<double> otherSeconds =
            compare ? startToFirstFrame(server, home, otherBinary) : std::optional<double>(0.0);
        if (!bareSeconds || !appSeconds || !otherSeconds) {
            state.SkipWithError("a program did not show its window");
            return;
        }
        bare.push_back(*bareSeconds);
        app.push_back(*appSeconds);
        other.push_back(*otherSeconds);
        state.SetIterationTime(*appSeconds);
    }
    const double bareMedian = median(bare);
    reportTimes(state, "bare_qt", bare);
    reportTimes(state, "kestrova", app);
    state.counters["ratio_to_bare"] = bareMedian > 0 ? median(app) / bareMedian : 0;
    const std::vector<double> appRatios = ratios(app, bare);
    state.counters["ratio_p25"] = quantile(appRatios, 0.25);
    state.counters["ratio_p75"] = quantile(appRatios, 0.75);
    if (compare) {
        reportTimes(state, "other", other);
        state.counters["other_ratio_to_bare"] = bareMedian > 0 ? median(other) / bareMedian : 0;
    }
}
void BM_StartToFirstFrame(benchmark::State& state)
{
    startToFirstFrame(state, false);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The same beside a load on every core (bounded to five minutes): the goal is the quiet ratio.
void BM_StartToFirstFrameBesideALoad(benchmark::State& state)
{
    startToFirstFrame(state, true);
}
BENCHMARK(BM_StartToFirstFrameBesideALoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// User plus system time of a process so far, in clock ticks (fields 14 and 15 of /proc/<pid>/stat).
std::optional<long long> cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and brackets: the fields are counted after its last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            utime = std::stoll(field);
        } else if (index == 15) {
            stime = std::stoll(field);
            return utime + stime;
        }
    }
    return std::nullopt;
}

void BM_IdleCpuWithTheStartPage(benchmark::State& state)
{
    static constexpr auto kSettle = std::chrono::seconds(15);
    static constexpr auto kMeasured = std::chrono::seconds(30);
    XServer server;
    if (server.display() == nullptr) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    XSetErrorHandler(ignoreXErrors);
    const Home home;
    for (auto _ : state) {
        std::optional<long long> used;
        const auto shown = startToFirstFrame(server, home, KESTROVA_APP_BINARY, [&used](pid_t pid) {
            std::this_thread::sleep_for(kSettle); // start-up work and the start page animation's rounds
            const std::optional<long long> before = cpuTicks(pid);
            std::this_thread::sleep_for(kMeasured);
            const std::optional<long long> after = cpuTicks(pid);
            if (before && after) {
                used = *after - *before;
            }
        });
        if (!shown || !used) {
            state.SkipWithError("the application did not show its window or could not be measured");
            return;
        }
        const double seconds = static_cast<double>(*used) / static_cast<double>(::sysconf(_SC_CLK_TCK));
        state.SetIterationTime(std::chrono::duration<double>(kMeasured).count());
        state.counters["idle_cpu_ticks"] = static_cast<double>(*used);
        state.counters["idle_cpu_percent"] = 100.0 * seconds / std::chrono::duration<double>(kMeasured).count();
    }
}
BENCHMARK(BM_IdleCpuWithTheStartPage)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
