#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns the requests to end that the session sends as signals (SIGTERM at log-out or shutdown,
// SIGINT from a terminal, SIGHUP when the terminal goes) into the program's ordinary quit path on
// the main thread, so that "kVXAppFinishNotification" is posted and pages can restore what they
// must before the program ends.
//
// The signal handler only writes one byte into a socket pair; the main thread reads it through a
// socket notifier and runs the action. One instance per process.
//
// Threads: create and destroy on the main thread.
class VXTerminationSignals : public QObject {
    Q_OBJECT
public:
    // `onSignal` runs on the main thread, once per signal received.
    explicit VXTerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~VXTerminationSignals() override;

    bool isInstalled() const { return notifier_ != nullptr; }

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
