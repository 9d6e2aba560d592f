/*
 * Times how long the main thread handles events without returning to its loop, and records what it
 * was doing meanwhile. Once armed, notify() brackets the main thread's events with enter() and
 * leave(), which open and close numbered stretches; the dispatcher's signals close one early when
 * a nested loop runs. A watchdog thread polls the open stretch and, once it is old enough, signals
 * the main thread to record its own stack. Length and stack come from different threads in either
 * order, so close() and takeStack() both try to match them by number under mutex_.
 */
#include "support/StallProbe.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QMetaEnum>
#include <QThread>

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace testsupport {

namespace {

// The stack the signal handler takes of the main thread. One sample at a time: the watchdog waits
// for each before it asks for the next.
constexpr int kMaxFrames = 64;
void* sampledFrames[kMaxFrames];
volatile sig_atomic_t sampledCount = 0;
sem_t sampleTaken;
const int kSampleSignal = SIGRTMIN + 3;

void takeSample(int)
{
    // backtrace() is safe here once it has run before (its library is loaded by then).
    sampledCount = backtrace(sampledFrames, kMaxFrames);
    // sem_post() may be called in a signal handler, unlike the mutex and condition variable
    // functions; it tells sample() that the frames and their count are complete.
    sem_post(&sampleTaken);
}

ProbedApplication* probedApplication = nullptr;

// "module(symbol+offset) [address]" as a demangled symbol, or the text as it is.
QString frameText(const char* symbol)
{
    // For "/opt/app(_ZN3Foo3barEv+0x1c) [0x5581]" the part between '(' and '+' demangles to
    // Foo::bar(), and the result is "Foo::bar()  [app]". In "app(+0x1c) [0x5581]" the '+' directly
    // follows the '(', so there is no name and the text comes back unchanged.
    const QString text = QString::fromLocal8Bit(symbol);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype plus = text.indexOf(QLatin1Char('+'), open);
    if (open < 0 || plus <= open + 1) {
        return text;
    }
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    const QString name =
        status == 0 && demangled != nullptr ? QString::fromLocal8Bit(demangled) : QString::fromLocal8Bit(mangled);
    // __cxa_demangle() allocates with malloc(); after a failure the pointer is null, which free()
    // accepts.
    std::free(demangled);
    return name + QStringLiteral("  [") + text.left(open).section(QLatin1Char('/'), -1) + QLatin1Char(']');
}

// Whether a frame belongs to the system's libraries, the standard library, Qt or the probe rather
// than the program, or cannot be named (a frame of a module without its symbols).
bool isOutsideFrame(const QString& frame)
{
    // The two spaces before the bracket are frameText()'s mark of a named frame, so that format
    // and these tests must change together. The space after "malloc" makes the whole name match: a
    // program function called mallocPool() is not taken for an outside one.
    if (!frame.contains(QLatin1String("  [")) || frame.startsWith(QLatin1String("std::")) ||
        frame.startsWith(QLatin1String("__")) || frame.startsWith(QLatin1String("void std::")) ||
        frame.startsWith(QLatin1String("pthread_")) || frame.startsWith(QLatin1String("backtrace")) ||
        frame.startsWith(QLatin1String("operator new")) || frame.startsWith(QLatin1String("operator delete")) ||
        frame.startsWith(QLatin1String("malloc ")) || frame.startsWith(QLatin1String("calloc ")) ||
        frame.startsWith(QLatin1String("realloc ")) || frame.startsWith(QLatin1String("free ")) ||
        frame.startsWith(QLatin1String("QTypedArrayData")) || frame.startsWith(QLatin1String("QList<")) ||
        frame.startsWith(QLatin1String("QString"))) {
        return true;
    }
    static const char* const kOutside[] = {"[libc.so",   "[libstdc++",         "[libQt6",     "[libasan",
                                           "[libubsan",  "[ld-linux",          "[libglib",    "[libgcc_s",
                                           "StallProbe", "ProbedApplication",  "[libpthread", "[libdbus",
                                           "QObject::",  "QCoreApplication::", "QApplication"};
    for (const char* outside : kOutside) {
        if (frame.contains(QLatin1String(outside))) {
            return true;
        }
    }
    return false;
}

QString eventName(int type)
{
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    const char* name = types.valueToKey(type);
    return name != nullptr ? QString::fromLatin1(name) : QString::number(type);
}

} // namespace

QString StallProbe::Stall::describe() const
{
    // No frame is named when, for instance, the stretch ended before it was sampled or each
    // sampled frame is an outside one.
    if (where.isEmpty()) {
        return QStringLiteral("%1 ms (%2)").arg(ms).arg(event);
    }
    return QStringLiteral("%1 ms: %2 (%3)").arg(ms).arg(where, event);
}

struct StallProbe::Watchdog {
    StallProbe& probe;
    std::int64_t sampleAfterNs;
    // arm() builds this object, so the thread that calls arm() is the one that gets sampled.
    pthread_t mainThread = pthread_self();
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;

    Watchdog(StallProbe& owner, std::int64_t sampleAfterMs) : probe(owner), sampleAfterNs(sampleAfterMs * 1000000)
    {
        // Started in the body, when the members that run() uses have been initialized.
        thread = std::thread([this] { run(); });
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run()
    {
        std::uint64_t sampled = 0;
        std::unique_lock lock(mutex);
        while (!stopping) {
            wake.wait_for(lock, std::chrono::milliseconds(5));
            // The number is read before the start, while open() stores them the other way round,
            // so a number seen here has its start in place. If the stretch ends between the two
            // reads, the start is 0 or that of a newer stretch, which only makes the age look
            // smaller.
            const std::uint64_t id = probe.stretchId_.load();
            const std::int64_t start = probe.stretchStartNs_.load();
            if (id == 0 || id == sampled || start == 0) {
                continue;
            }
            const std::int64_t now = Clock::now().time_since_epoch().count();
            if (now - start < sampleAfterNs) {
                continue;
            }
            // Marked before the attempt, so a stretch is sampled once at most, even if the attempt
            // fails.
            sampled = id;
            // sample() can wait half a second; with the lock released, the destructor can set
            // stopping meanwhile.
            lock.unlock();
            sample(id);
            lock.lock();
        }
    }

    void sample(std::uint64_t id)
    {
        if (pthread_kill(mainThread, kSampleSignal) != 0) {
            return;
        }
        // sem_timedwait() takes an absolute CLOCK_REALTIME time with nanoseconds below one second:
        // 700000000 plus 500000000 gives 1200000000, which becomes one more second and 200000000.
        timespec until{};
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += 500000000;
        if (until.tv_nsec >= 1000000000) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000;
        }
        while (sem_timedwait(&sampleTaken, &until) != 0) {
            if (errno != EINTR) {
                return;
            }
        }
        const int count = sampledCount;
        char** symbols = backtrace_symbols(sampledFrames, count);
        if (symbols == nullptr) {
            return;
        }
        QStringList stack;
        for (int i = 0; i < count; ++i) {
            stack << frameText(symbols[i]);
        }
        // The strings lie in the same block as the array, so one free() releases them all, after
        // frameText() has copied them.
        std::free(symbols);
        probe.takeStack(id, std::move(stack));
    }
};

StallProbe::StallProbe() = default;

StallProbe::~StallProbe()
{
    // Joins the watchdog while the mutex and sample fields it uses still exist.
    watchdog_.reset();
}

StallProbe* StallProbe::current()
{
    return probedApplication != nullptr ? &probedApplication->probe() : nullptr;
}

void StallProbe::arm(std::int64_t sampleAfterMs)
{
    if (armed_) {
        return;
    }
    sem_init(&sampleTaken, 0, 0);
    struct sigaction action {};
    action.sa_handler = takeSample;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kSampleSignal, &action, nullptr);
    void* warmUp[4];
    (void)backtrace(warmUp, 4);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [this] { loopPassed(); },
            Qt::DirectConnection);
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [this] { loopPassed(); }, Qt::DirectConnection);
    }
    watchdog_ = std::make_unique<Watchdog>(*this, sampleAfterMs);
    armed_ = true;
}

void StallProbe::reset()
{
    std::lock_guard lock(mutex_);
    longest_ = Stall();
    // Stretch numbers start at 1, so a late sample of a forgotten stretch matches nothing in
    // takeStack().
    longestId_ = 0;
}

StallProbe::Stall StallProbe::longest() const
{
    std::lock_guard lock(mutex_);
    return longest_;
}

void StallProbe::enter(const QObject* receiver, const QEvent* event)
{
    ++depth_;
    // An event sent directly from a handler has depth 2 and belongs to the open stretch. After a
    // nested loop has closed that stretch, the next event opens a new one at depth 2, which then
    // also covers the rest of the outer handler unless the loop passes again.
    if (depth_ == 1 || betweenStretches_) {
        betweenStretches_ = false;
        open(receiver, event);
    }
}

void StallProbe::leave()
{
    --depth_;
    if (depth_ == 0 && inStretch_) {
        close();
    }
}

void StallProbe::loopPassed()
{
    // Only a loop inside a handler passes here with a stretch open.
    if (depth_ > 0 && inStretch_) {
        close();
        betweenStretches_ = true;
    }
}

void StallProbe::open(const QObject* receiver, const QEvent* event)
{
    inStretch_ = true;
    start_ = Clock::now();
    // Taken now, since the handler may delete the receiver before close() needs the name.
    receiverClass_ = receiver != nullptr ? receiver->metaObject()->className() : "";
    eventType_ = event != nullptr ? static_cast<int>(event->type()) : 0;
    stretchStartNs_.store(start_.time_since_epoch().count());
    stretchId_.store(nextId_++);
}

void StallProbe::close()
{
    inStretch_ = false;
    const std::uint64_t id = stretchId_.exchange(0);
    stretchStartNs_.store(0);
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    std::lock_guard lock(mutex_);
    // A tie keeps the earlier stretch, and one under a millisecond counts as 0 and is not
    // recorded.
    if (ms <= longest_.ms) {
        return;
    }
    longest_ = Stall();
    longest_.ms = ms;
    longest_.event = QString::fromLatin1(receiverClass_) + QLatin1Char(' ') + eventName(eventType_);
    longestId_ = id;
    // If stretch 7 is sampled at 40 ms and ends at 120 ms, its stack is already here. If the stack
    // arrives after the end, takeStack() finds 7 in longestId_ and applies it there.
    if (sampleId_ == id) {
        applySample();
    }
}

void StallProbe::takeStack(std::uint64_t id, QStringList stack)
{
    std::lock_guard lock(mutex_);
    sampleId_ = id;
    sample_ = std::move(stack);
    if (longestId_ == id) {
        applySample();
    }
}

void StallProbe::applySample()
{
    longest_.stack = sample_;
    longest_.where.clear();
    for (const QString& frame : sample_) {
        if (!isOutsideFrame(frame)) {
            longest_.where = frame;
            break;
        }
    }
}

ProbedApplication::ProbedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    probedApplication = this;
}

ProbedApplication::~ProbedApplication()
{
    probedApplication = nullptr;
}

bool ProbedApplication::notify(QObject* receiver, QEvent* event)
{
    // The depth and stretch fields have no lock, so events of other threads bypass the probe.
    if (!probe_.armed() || QThread::currentThread() != thread()) {
        return QApplication::notify(receiver, event);
    }
    probe_.enter(receiver, event);
    // A destructor calls leave() so that the depth stays balanced even when a handler throws.
    struct Leave {
        StallProbe& probe;
        ~Leave() { probe.leave(); }
    } leave{probe_};
    return QApplication::notify(receiver, event);
}

} // namespace testsupport
