#include "platform/keychain/DesktopKeychain.h"

#include "platform/core/PlatformLog.h"

#include <qt6keychain/keychain.h>

#include <future>

namespace platform {

namespace {

struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
    QString errorString;
};

// Runs `job` on `worker` and waits for its end. The job is deleted on the worker afterwards.
JobOutcome runJob(QKeychain::Job* job, QThread& worker)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    auto promise = std::make_shared<std::promise<JobOutcome>>();
    std::future<JobOutcome> future = promise->get_future();
    QObject::connect(
        job, &QKeychain::Job::finished, job,
        [promise](QKeychain::Job* finished) {
            JobOutcome outcome;
            outcome.error = finished->error();
            outcome.errorString = finished->errorString();
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
                outcome.text = read->textData();
            }
            promise->set_value(std::move(outcome));
            finished->deleteLater();
        },
        Qt::DirectConnection);
    job->moveToThread(&worker);
    QMetaObject::invokeMethod(
        job, [job] { job->start(); }, Qt::QueuedConnection);
    return future.get();
}

} // namespace

DesktopKeychain::DesktopKeychain()
{
    worker_.setObjectName(QStringLiteral("keychain"));
    worker_.start();
}

DesktopKeychain::~DesktopKeychain()
{
    worker_.quit();
    worker_.wait();
}

std::optional<QString> DesktopKeychain::readPassword(const QString& key)
{
    std::lock_guard lock(mutex_);
    auto* job = new QKeychain::ReadPasswordJob(QLatin1String(kServiceName));
    job->setKey(key);
    const JobOutcome outcome = runJob(job, worker_);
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
    std::lock_guard lock(mutex_);
    auto* job = new QKeychain::WritePasswordJob(QLatin1String(kServiceName));
    job->setKey(key);
    job->setTextData(secret);
    const JobOutcome outcome = runJob(job, worker_);
    if (outcome.error != QKeychain::NoError) {
        PLATFORM_LOG(PlatformLogLevel::Warn,
                     QStringLiteral("keyring item %1 cannot be written: %2").arg(key, outcome.errorString));
        return false;
    }
    return true;
}

bool DesktopKeychain::deletePassword(const QString& key)
{
    std::lock_guard lock(mutex_);
    auto* job = new QKeychain::DeletePasswordJob(QLatin1String(kServiceName));
    job->setKey(key);
    const JobOutcome outcome = runJob(job, worker_);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) {
        PLATFORM_LOG(PlatformLogLevel::Warn,
                     QStringLiteral("keyring item %1 cannot be deleted: %2").arg(key, outcome.errorString));
        return false;
    }
    return true;
}

} // namespace platform
