#pragma once

#include "support/kernel/KernelNode.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace kernel {

class KernelHandlerThread;

// A device node of a sysfs device: /dev/<name> with its device number, answered by `handler` (none: the node's
// pseudo-terminal serves every call, as a plain tty).
struct KernelNodeSpec {
    QString name; // below /dev: "hidraw0", "ttyACM0", "bus/usb/001/005"
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::shared_ptr<KernelNodeHandler> handler;
};

struct KernelDevice;
using KernelDeviceRef = std::shared_ptr<KernelDevice>;

// One device as the kernel shows it in sysfs: its subsystem and name, where it sits, its attribute files, the
// properties its uevent file and its events carry, and its node. The bed adds ACTION, DEVPATH, SUBSYSTEM and, for a
// node, DEVNAME, MAJOR and MINOR itself.
struct KernelDeviceSpec {
    QString subsystem; // "usb", "hid", "hidraw", "tty", "video4linux", "pci"
    QString name;      // the sysfs folder's name: "1-2", "1-2:1.0", "0003:328F:2015.0001", "hidraw0"
    KernelDeviceRef parent;
    QString parentPath;                                 // below /sys when there is no parent ("devices/virtual/tty")
    QString folder;                                     // a folder between parent and device ("hidraw")
    QString classFolder;                                // a link /sys/class/<classFolder>/<name> ("hidraw", "tty")
    QList<QPair<QString, QString>> attributes;          // text files: ("idVendor", "328f")
    QList<QPair<QString, QByteArray>> binaryAttributes; // ("report_descriptor", bytes)
    QList<QPair<QString, QString>> properties;          // ("DEVTYPE", "usb_device"), ("HID_ID", "0003:…")
    QList<QPair<QString, QString>> links;               // ("device", "../../../0003:328F:2015.0001")
    std::optional<KernelNodeSpec> node;
    QStringList tags = {QStringLiteral("uaccess")}; // what udev tags it with once it has set it up
};

// The bed's record of one device it added.
struct KernelDevice {
    KernelDeviceSpec spec;
    QString sysPath; // "/sys/devices/…/hidraw0", as programs see it
    QString devPath; // the same below /sys: "/devices/…/hidraw0"
    // The uevent properties as the device was added: a removal event tells what the device was, whatever sits at
    // its path by the time the event is sent.
    QList<QPair<QString, QString>> eventProperties;
    bool present = false;
    bool processed = false; // udev has set it up (its database entry is written and its "add" was sent)
    QString nodePath() const { return spec.node ? QStringLiteral("/dev/") + spec.node->name : QString(); }
};

// An emulated Linux kernel for the real backends to run against (umockdev): sysfs, the udev database, udev's
// events and /dev nodes whose calls the bed's handlers answer. What a program in this process reads below /sys,
// which /dev nodes it opens and every udev monitor it starts go to the bed (libumockdev-preload, loaded by
// umockdev-wrapper); the bed's private udev database is what tells libudev which devices udev has set up (the
// test launcher gives the process a /run/udev of its own: see README.md).
//
//   kernel::KernelTestBed bed;
//   auto usb = bed.add(usbDeviceSpec);                 // sysfs folder, udev database entry, "add" event
//   auto node = bed.add(hidrawSpec, Udev::Pending);    // the kernel made it; udev has not finished with it
//   bed.finishSetUp(node);                             // database entry and "add" now
//   bed.remove(node);                                  // its open files hang up; "remove"
//
// The kernel's state (sysfs, nodes) changes at once; udev's events may be held and sent later in any order
// (holdEvents(), sendHeldEvent()), as a machine whose udev runs late delivers them. A removal of a device removes
// what lies below it first, children before parents, as the kernel does.
//
// Node calls are answered on the bed's own thread, which runs its own GLib main loop: a program's call on a node
// waits for that thread, so the program's threads (the main thread included) may make them.
//
// Threads: any thread; every change is made under one lock, in the order the calls come.
class KernelTestBed {
public:
    enum class Udev { SetUp, Pending };

    KernelTestBed();
    ~KernelTestBed();
    KernelTestBed(const KernelTestBed&) = delete;
    KernelTestBed& operator=(const KernelTestBed&) = delete;

    // Whether this process can hold a bed (under umockdev-wrapper, with a udev database of its own); why not in
    // `reason`. The bed's constructor fails the program with that reason otherwise.
    static bool isAvailable(QString* reason = nullptr);

    KernelDeviceRef add(const KernelDeviceSpec& spec, Udev udev = Udev::SetUp);
    // udev has set up a device added Pending: its database entry, then its "add".
    void finishSetUp(const KernelDeviceRef& device);
    void change(const KernelDeviceRef& device);
    // The device leaves with everything below it (deepest first): each node hangs up (its open files read what
    // was buffered, then fail), sysfs forgets it, and its "remove" is sent (or held).
    void remove(const KernelDeviceRef& device);

    // From now on udev's events wait, in order, instead of being sent; the database entry of an added device is
    // written when its "add" is sent.
    void holdEvents();
    struct HeldEvent {
        QString action;
        KernelDeviceRef device;
    };
    std::vector<HeldEvent> heldEvents() const;
    // Sends held event `index` now (out of order when not 0); sendHeldEvents() sends them all in their order and
    // stops holding.
    void sendHeldEvent(std::size_t index);
    void sendHeldEvents();

    // What a login session may do with the node: denied, as for a session that is not the active one or before
    // udev gave the device its access; allowed again later. A denial holds against this process even when it runs
    // as root: the calling thread gives up its right to override file permissions until the access is allowed
    // again (make the calls from the thread that opens the node, the main thread).
    void setNodeAccess(const KernelDeviceRef& device, bool allowed);

    // The master side of a node's pseudo-terminal: bytes written there are what the node gives its readers when no
    // handler takes the reads; what a program writes (when no handler takes the writes) is read there. -1 once
    // the node has gone.
    int nodeMaster(const KernelDeviceRef& device) const;
    // Makes a node readable for its open files (a handler that serves the reads itself calls it when it has data)
    // or not; poll() on the node says so.
    void setNodeReadable(const KernelDeviceRef& device, bool readable);

    // A free minor number of `major` among the nodes present, the lowest, as the kernel hands them out; a number
    // whose node no longer has open files is free again, except that a terminal node's number serves once per bed.
    std::uint32_t freeMinor(std::uint32_t major) const;
    // The next instance number of a HID device ("0003:328F:2015.<number>"), never the same twice.
    std::uint32_t nextHidInstance();

    std::vector<KernelDeviceRef> devices() const;
    // The sysfs root of the bed as this process sees it through the preload ("/sys") and in the real file system.
    QString rootFolder() const;

private:
    struct Node;
    void sendEvent(const QString& action, const KernelDeviceRef& device);
    void sendOrHold(const QString& action, const KernelDeviceRef& device);
    void writeDatabaseEntry(const KernelDevice& device, bool present);
    void addToSysfs(const KernelDevice& device, const QList<QPair<QString, QString>>& properties);
    void removeLocked(const KernelDeviceRef& device);
    Node* nodeOf(const KernelDevice& device) const;

    UMockdevTestbed* testbed_ = nullptr;
    std::unique_ptr<KernelHandlerThread> thread_;
    mutable std::recursive_mutex mutex_;
    std::vector<KernelDeviceRef> devices_;
    std::vector<std::unique_ptr<Node>> nodes_;
    bool holding_ = false;
    std::vector<HeldEvent> held_;
    std::uint64_t sequenceNumber_ = 1;
    std::uint32_t hidInstance_ = 0;
    int accessDenials_ = 0;
};

} // namespace kernel
