#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

// What a fake service was asked.
struct FakeServiceCall {
    QString method;
    QStringList arguments;
};

// How late a fake service answers: a desktop service that is slow, or one that hangs.
//
// Threads: set from any thread; read on the service's thread.
class FakeReplyDelay {
public:
    static constexpr int kNever = -1;

    // Real time, in milliseconds, between a call and its answer from now on (0: at once;
    // kNever: no answer until answerHeld(), the caller's own time-out ends its wait before).
    void setReplyDelayMs(int delayMs) { delayMs_ = delayMs; }
    int replyDelayMs() const { return delayMs_; }
    // Sends the answers held back so far (kNever), as a service that hung and came back.
    void answerHeld();
    // How many answers are held back now.
    int heldAnswers() const;

protected:
    // Sends `reply` to the call being handled after the delay, or holds it back; false when there
    // is no delay and the slot's own return value is the answer.
    bool answerLate(QObject* context, const QDBusContext& call, const QDBusMessage& reply);

private:
    std::atomic<int> delayMs_{0};
    mutable std::mutex heldMutex_;
    std::vector<std::pair<QDBusConnection, QDBusMessage>> held_;
};

// The desktop's screen saver: hands out cookies and takes them back.
class FakeScreenSaver : public QObject, protected QDBusContext, public FakeReplyDelay {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    std::vector<FakeServiceCall> calls() const;
    // Cookies handed out and not yet taken back.
    std::vector<uint> activeCookies() const;
    // Answers every Inhibit with an error from now on.
    void setRefusing(bool refusing) { refusing_ = refusing; }

public Q_SLOTS:
    uint Inhibit(const QString& applicationName, const QString& reasonForInhibit);
    void UnInhibit(uint cookie);

private:
    mutable std::mutex mutex_;
    std::vector<FakeServiceCall> calls_;
    std::vector<uint> active_;
    uint nextCookie_ = 7001;
    std::atomic<bool> refusing_{false};
};

// logind's inhibitor: hands out the write end of a pipe and watches the read end, so it can tell
// when every copy of the descriptor has been closed.
class FakeLogind : public QObject, protected QDBusContext, public FakeReplyDelay {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLogind() override;
    std::vector<FakeServiceCall> calls() const;
    // Inhibitions whose descriptor is still open somewhere.
    int activeInhibitions() const;
    // Refuses every inhibition in "block" mode from now on, as a system whose policy does not let
    // the user block a shutdown (it may still grant a delay).
    void setRefusingBlock(bool refusing) { refusingBlock_ = refusing; }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);

private:
    mutable std::mutex mutex_;
    std::vector<FakeServiceCall> calls_;
    std::vector<int> readEnds_;
    std::atomic<bool> refusingBlock_{false};
};

// Runs the fake services on a thread and bus connection of their own, so that the code under
// test may make blocking calls to them from the test's thread.
class FakePowerServices {
public:
    FakePowerServices(const QString& busAddress, bool withScreenSaver, bool withLogind);
    ~FakePowerServices();
    FakePowerServices(const FakePowerServices&) = delete;
    FakePowerServices& operator=(const FakePowerServices&) = delete;

    // Whether every requested service is registered on the bus.
    bool registered() const { return registered_; }
    FakeScreenSaver& screenSaver() { return *screenSaver_; }
    FakeLogind& logind() { return *logind_; }
    // How late both services answer from now on (FakeReplyDelay).
    void setReplyDelayMs(int delayMs)
    {
        screenSaver_->setReplyDelayMs(delayMs);
        logind_->setReplyDelayMs(delayMs);
    }
    void answerHeld()
    {
        screenSaver_->answerHeld();
        logind_->answerHeld();
    }
    // logind's announcement that the system is about to shut down (PrepareForShutdown) or sleep
    // (PrepareForSleep), with `start`, as a signal on the bus.
    bool announce(const QString& signal, bool start);

private:
    QString connectionName_;
    QThread thread_;
    std::unique_ptr<FakeScreenSaver> screenSaver_;
    std::unique_ptr<FakeLogind> logind_;
    bool registered_ = false;
};

} // namespace testsupport
