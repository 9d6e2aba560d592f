#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns the requests to end that the session sends as signals (SIGTERM at log-out or shutdown,
// SIGINT from a terminal, SIGHUP when the terminal goes) into the program's ordinary quit path on
// the main thread, so that "kVXAppFinishNotification" is posted, the logger writes out what it
// holds and the single-instance socket is removed before the program ends.
//
// installEarly() is the first thing main() does: from then on a signal is only recorded (the
// handler writes one byte into a socket pair), whatever the program is doing, even before Qt is
// up. The instance, made once the application object exists, reads those bytes through a socket
// notifier and runs the action for each, including any that came before it was made. One
// instance per process.
//
// While a firmware upgrade writes to a device or restarts it (VXUpgradeGuard), the action waits
// for the upgrade to reach a point where it may stop without harm, at most
// VXUpgradeGuard::kEndGraceMs, and the window says why; a log-out the session manager asks about
// meanwhile is refused where the session lets the program refuse.
//
// Threads: installEarly() and the instance on the main thread; the handler runs on whichever
// thread the signal lands.
class VXTerminationSignals : public QObject {
    Q_OBJECT
public:
    // Sets up the socket pair and the handlers; does nothing the second time. False when the
    // socket pair cannot be made (the signals then keep their default action).
    static bool installEarly();

    // `onSignal` runs on the main thread, once per signal received. Installs early if main() did not.
    explicit VXTerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    // Puts the default actions back.
    ~VXTerminationSignals() override;

    bool isInstalled() const { return notifier_ != nullptr; }
    // Whether a signal has arrived (recorded before the event loop runs as well).
    static bool signalArrived();
    // The session manager's question before a log-out: false while an upgrade writes (logged, the
    // window told); `mayRefuse` whether the session lets the program refuse, so that it cancels.
    static bool sessionMayEnd(bool mayRefuse);

private:
    void readSignals();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
