#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// One running program per user. A second start (the user clicking the launcher again while the
// program runs, perhaps hidden behind other windows) hands over to the running one, which brings
// its window to the front, and then ends, so that two programs never compete for the same devices.
//
// The two talk over a local socket in the user's runtime folder, reachable by that user only; the
// only message is "reopen". Nothing waits on a program that is not there: with no socket, or a
// stale one, the connection fails at once and this start becomes the running one.
//
// Threads: main thread only.
class VXSingleInstance : public QObject {
    Q_OBJECT
public:
    static inline constexpr char kReopenMessage[] = "reopen\n";

    // `socketPath` defaults to "kestrova-<user id>.socket" in the runtime folder.
    explicit VXSingleInstance(QString socketPath = {}, QObject* parent = nullptr);
    ~VXSingleInstance() override;

    // Asks a running program to come forward; true when one took the message (this start should
    // then end). Otherwise starts listening and returns false.
    bool handOverToRunningInstance();
    // Called when a later start asks this program to come forward.
    void setReopenHandler(std::function<void()> handler) { reopen_ = std::move(handler); }
    bool isListening() const;
    QString socketPath() const { return socketPath_; }

    // "kestrova-<user id>.socket" in the runtime folder, or in a shorter one where its path would
    // not fit a socket address.
    static QString defaultSocketPath();
    // Whether a local socket can listen at `path` (its length fits the address).
    static bool fitsSocketAddress(const QString& path);

private:
    void listen();

    QString socketPath_;
    QLocalServer* server_ = nullptr;
    std::function<void()> reopen_;
};
