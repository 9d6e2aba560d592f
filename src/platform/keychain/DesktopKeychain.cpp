#include "platform/keychain/DesktopKeychain.h"

#include "platform/core/Clock.h"
#include "platform/core/PlatformLog.h"

#include <QCoreApplication>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// How often a waiting caller looks at the platform clock (a test's virtual clock moves in jumps).
constexpr std::int64_t kClockLookMs = 20;
constexpr unsigned long kThreadStopWaitMs = 2000;

struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
    QString errorString;
};

// The thread QtKeychain's jobs run on, for every keyring object of the process.
struct KeyringThread {
    std::mutex calls; // one call at a time
    QThread thread;
    // A job was given up on and has not finished: QtKeychain's queue starts no other until it has.
    std::atomic_bool waitingForAnswer{false};
};

KeyringThread& keyringThread()
{
    // Never destroyed: QtKeychain's job queue belongs to this thread for the rest of the process.
    // It ends with the application object, before the libraries it uses are torn down.
    static KeyringThread* const keyring = [] {
        auto* made = new KeyringThread;
        made->thread.setObjectName(QStringLiteral("keychain"));
        made->thread.start();
        if (QCoreApplication::instance() != nullptr) {
            qAddPostRoutine([] {
                keyringThread().thread.quit();
                keyringThread().thread.wait(kThreadStopWaitMs);
            });
        }
        return made;
    }();
    return *keyring;
}

// What the waiting caller and the job's end share.
struct PendingJob {
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<JobOutcome> outcome;
    bool givenUp = false;
};

JobOutcome refused(const QString& reason)
{
    JobOutcome outcome;
    outcome.errorString = reason;
    return outcome;
}

// Runs `job` on the keyring thread and waits for its end, at most `timeoutMs` on the platform
// clock. The job is deleted on the keyring thread once it has finished (also after the caller
// gave up on it); one that is never started is deleted here.
JobOutcome runJob(QKeychain::Job* job, std::int64_t timeoutMs)
{
    KeyringThread& keyring = keyringThread();
    std::lock_guard call(keyring.calls);
    if (keyring.waitingForAnswer.load()) {
        delete job;
        return refused(QStringLiteral("the keyring has not answered an earlier request yet"));
    }
    if (!keyring.thread.isRunning()) {
        delete job;
        return refused(QStringLiteral("the keyring thread has ended with the application"));
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    auto pending = std::make_shared<PendingJob>();
    QObject::connect(
        job, &QKeychain::Job::finished, job,
        [pending, &keyring](QKeychain::Job* done) {
            JobOutcome outcome;
            outcome.error = done->error();
            outcome.errorString = done->errorString();
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
                outcome.text = read->textData();
            }
            {
                std::lock_guard lock(pending->mutex);
                pending->outcome = std::move(outcome);
                if (pending->givenUp) {
                    keyring.waitingForAnswer.store(false);
                    PLATFORM_LOG(PlatformLogLevel::Info,
                                 QStringLiteral("the keyring answered a request given up on; it is used again"));
                }
            }
            pending->finished.notify_all();
            done->deleteLater();
        },
        Qt::DirectConnection);
    job->moveToThread(&keyring.thread);
    QMetaObject::invokeMethod(
        job, [job] { job->start(); }, Qt::QueuedConnection);

    const std::shared_ptr<Clock> clock = Clock::shared();
    const std::int64_t deadline = clock->nowMs() + timeoutMs;
    std::unique_lock lock(pending->mutex);
    while (!pending->outcome) {
        const std::int64_t left = deadline - clock->nowMs();
        if (left <= 0) {
            pending->givenUp = true;
            keyring.waitingForAnswer.store(true);
            return refused(QStringLiteral("the keyring did not answer within %1 ms").arg(timeoutMs));
        }
        pending->finished.wait_for(lock, std::chrono::milliseconds(std::min(left, kClockLookMs)));
    }
    return *pending->outcome;
}

} // namespace

DesktopKeychain::DesktopKeychain(std::int64_t answerTimeoutMs) : answerTimeoutMs_(answerTimeoutMs)
{
    (void)keyringThread();
}

DesktopKeychain::~DesktopKeychain() = default;

std::optional<QString> DesktopKeychain::readPassword(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(QLatin1String(kServiceName));
    job->setKey(key);
    const JobOutcome outcome = runJob(job, answerTimeoutMs_);
    if (outcome.error == QKeychain::NoError) {
        return outcome.text;
    }
    if (outcome.error != QKeychain::EntryNotFound) {
        PLATFORM_LOG(PlatformLogLevel::Warn,
                     QStringLiteral("keyring item %1 cannot be read: %2").arg(key, outcome.errorString));
    }
    return std::nullopt;
}

bool DesktopKeychain::writePassword(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(QLatin1String(kServiceName));
    job->setKey(key);
    job->setTextData(secret);
    const JobOutcome outcome = runJob(job, answerTimeoutMs_);
    if (outcome.error != QKeychain::NoError) {
        PLATFORM_LOG(PlatformLogLevel::Warn,
                     QStringLiteral("keyring item %1 cannot be written: %2").arg(key, outcome.errorString));
        return false;
    }
    return true;
}

bool DesktopKeychain::deletePassword(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(QLatin1String(kServiceName));
    job->setKey(key);
    const JobOutcome outcome = runJob(job, answerTimeoutMs_);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) {
        PLATFORM_LOG(PlatformLogLevel::Warn,
                     QStringLiteral("keyring item %1 cannot be deleted: %2").arg(key, outcome.errorString));
        return false;
    }
    return true;
}

} // namespace platform
