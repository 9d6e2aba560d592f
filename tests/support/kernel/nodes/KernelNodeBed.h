#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace kernel {

// An emulated kernel for the node kinds of this folder: a umockdev test bed (sysfs, udev with its
// netlink monitor, /dev nodes) and the thread whose main context answers the nodes' ioctls, reads
// and writes. The program runs under umockdev-wrapper; the bed must exist before anything reads
// sysfs or starts a udev monitor.
//
//   kernel::KernelNodeBed bed;
//   bed.add("P: /devices/...\nE: SUBSYSTEM=tty\n...");   // a device as umockdev-record writes it
//   bed.uevent("/sys/devices/...", "add");
//
// Threads: add(), remove(), uevent() and attach() from the test's thread; the handlers attached run
// on the bed's own thread (onHandlerThread() runs work there and waits for it).
class KernelNodeBed {
public:
    KernelNodeBed();
    ~KernelNodeBed();
    KernelNodeBed(const KernelNodeBed&) = delete;
    KernelNodeBed& operator=(const KernelNodeBed&) = delete;

    UMockdevTestbed* testbed() const { return testbed_; }
    // The bed's folder, where sysfs and /dev live for the program under test.
    QString rootDir() const;

    // Adds devices described in umockdev's record format; aborts the test on a malformed text.
    void add(const QByteArray& description);
    void remove(const QString& sysfsPath);
    void uevent(const QString& sysfsPath, const char* action);
    // Answers the ioctls (and reads and writes, where the handler takes them) of `devnode` with
    // `handler` from now on; the bed holds a reference to it.
    void attach(const QString& devnode, UMockdevIoctlBase* handler);
    // The node's handler stops taking new programs; those that hold it open keep theirs.
    void detach(const QString& devnode);
    // The stream side of a pty-backed node ("/dev/ttyACM0"): bytes written to it reach the program's
    // reads; the bed owns it.
    int masterOf(const QString& devnode) const;
    // The node hangs up as a tty does when its USB device goes: the program's reads end, its polls
    // report the hang-up. The master stays numbered (the test bed closes it at its end).
    void hangUp(const QString& devnode);

    void onHandlerThread(const std::function<void()>& work);

    // The first number from `from` on whose node ("/dev/<stem><number>") this bed has not made
    // yet, now taken. A node's name serves once per bed (umockdev keeps the pty of a node that
    // went); the kernel too gives a node that comes back another number while a program still
    // holds the old one open.
    int takeNodeNumber(const QString& stem, int from);

private:
    UMockdevTestbed* testbed_ = nullptr;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
    std::mutex namesMutex_;
    std::set<QString> usedNames_;
};

} // namespace kernel
