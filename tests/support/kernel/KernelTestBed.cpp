#include "support/kernel/KernelTestBed.h"

#include "support/kernel/KernelHandlerThread.h"
#include "support/kernel/KernelUevents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// glib names a structure member "signals", which Qt keeps as a keyword macro.
#undef signals
#include <umockdev.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace kernel {

namespace {

// The file the test launcher (kernel-run) names once it has given the process a udev database of its own.
constexpr char kDatabaseVariable[] = "KESTROVA_KERNEL_UDEV_DATABASE";

[[noreturn]] void failSetUp(const QString& reason)
{
    // A bed that cannot be made leaves no test to run: the reason goes where the test runner shows it.
    std::fprintf(stderr, "kernel test bed: %s\n", qPrintable(reason));
    std::abort();
}

QString databaseFolder()
{
    return QString::fromLocal8Bit(qgetenv(kDatabaseVariable));
}

// The process's right to override file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) in the calling
// thread's effective set: capabilities are per thread, so only the thread that opens nodes is affected.
void setPermissionOverride(bool keep)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return; // a process without capabilities has no override to give up
    }
    const std::uint32_t mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if (keep) {
        data[0].effective |= data[0].permitted & mask;
    } else {
        data[0].effective &= ~mask;
    }
    (void)syscall(SYS_capset, &header, data);
}

QString descriptionLine(char type, const QString& key, const QString& value)
{
    return QStringLiteral("%1: %2=%3\n").arg(QString(QLatin1Char(type)), key, value);
}

} // namespace

// One /dev node of the bed, with the umockdev handler that passes its calls to the node's handler.
struct KernelTestBed::Node {
    QString path;     // "/dev/hidraw0"
    QString terminal; // the pseudo-terminal the node is ("/dev/pts/3")
    std::shared_ptr<KernelNodeHandler> handler;
    UMockdevIoctlBase* base = nullptr;
    int master = -1;
    int slave = -1; // the bed's own open file of the node's terminal, to take back what makes it readable
    bool readable = false;
    bool gone = false;
    bool detached = false;
    std::atomic_int clients{0};
    std::vector<gulong> connections;

    // One signal handler per kind of call, each handing the call to the node's handler. A call the handler leaves
    // is the terminal's: umockdev has the program make a read or a write on it itself, but fails an ioctl with
    // ENOTTY, so the bed runs that one on the terminal (a tty's termios).
    template <KernelRequest::Kind kind, bool (KernelNodeHandler::*answer)(const KernelRequestRef&)>
    static gboolean onCall(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
    {
        auto* node = static_cast<Node*>(data);
        const auto request = std::make_shared<KernelRequest>(kind, client);
        if (node->handler && (node->handler.get()->*answer)(request)) {
            return TRUE;
        }
        if (kind == KernelRequest::Kind::Ioctl) {
            request->passThrough();
            return TRUE;
        }
        request->leaveToTerminal();
        return FALSE;
    }
    static void onConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
    {
        auto* node = static_cast<Node*>(data);
        ++node->clients;
        if (node->handler) {
            node->handler->opened(reinterpret_cast<std::uintptr_t>(client));
        }
    }
    static void onVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
    {
        auto* node = static_cast<Node*>(data);
        --node->clients;
        if (node->handler) {
            node->handler->closed(reinterpret_cast<std::uintptr_t>(client));
        }
    }
};

bool KernelTestBed::isAvailable(QString* reason)
{
    auto refuse = [reason](const QString& why) {
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    };
    if (!qgetenv("LD_PRELOAD").contains("libumockdev-preload")) {
        return refuse(
            QStringLiteral("not running under umockdev-wrapper (run the program through "
                           "tests/support/kernel/kernel-run)"));
    }
    const QString database = databaseFolder();
    if (database.isEmpty() || !QFileInfo(database).isDir() || !QFileInfo(database).isWritable()) {
        return refuse(QStringLiteral("no private udev database (%1 unset or not writable: run the program through "
                                     "tests/support/kernel/kernel-run)")
                          .arg(QLatin1String(kDatabaseVariable)));
    }
    return true;
}

KernelTestBed::KernelTestBed()
{
    QString reason;
    if (!isAvailable(&reason)) {
        failSetUp(reason);
    }
    // A bed of an earlier test in the same process may have left database entries of the same devices.
    QDir database(databaseFolder());
    for (const QString& entry : database.entryList(QDir::Files)) {
        database.remove(entry);
    }
    testbed_ = umockdev_testbed_new();
    thread_ = std::make_unique<KernelHandlerThread>();
}

KernelTestBed::~KernelTestBed()
{
    {
        std::lock_guard lock(mutex_);
        // Children first, as the kernel removes them; the nodes' handlers stay attached until the testbed goes, so
        // a program that still holds a node open meets a device that left, never a vanished emulation.
        std::vector<KernelDeviceRef> present;
        for (const KernelDeviceRef& device : devices_) {
            if (device->present) {
                present.push_back(device);
            }
        }
        holding_ = true; // nobody listens for these removals any more
        for (auto it = present.rbegin(); it != present.rend(); ++it) {
            removeLocked(*it);
        }
        if (accessDenials_ > 0) {
            setPermissionOverride(true);
        }
    }
    thread_->invoke([this] {
        for (const auto& node : nodes_) {
            if (node->base == nullptr) {
                if (node->slave >= 0) {
                    (void)syscall(SYS_close, node->slave);
                }
                continue;
            }
            for (const gulong id : node->connections) {
                g_signal_handler_disconnect(node->base, id);
            }
            if (!node->detached) {
                umockdev_testbed_detach_ioctl(testbed_, qPrintable(node->path), nullptr);
            }
            g_object_unref(node->base);
            if (node->slave >= 0) {
                (void)syscall(SYS_close, node->slave);
            }
        }
        nodes_.clear();
        g_object_unref(testbed_);
    });
    thread_.reset();
    QDir database(databaseFolder());
    for (const QString& entry : database.entryList(QDir::Files)) {
        database.remove(entry);
    }
}

QString KernelTestBed::rootFolder() const
{
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    const QString folder = QString::fromLocal8Bit(root);
    g_free(root);
    return folder;
}

std::uint32_t KernelTestBed::nextHidInstance()
{
    std::lock_guard lock(mutex_);
    return ++hidInstance_;
}

std::uint32_t KernelTestBed::freeMinor(std::uint32_t major) const
{
    std::lock_guard lock(mutex_);
    std::uint32_t minor = 0;
    // A node's number stays taken while a program still has the node open, as the kernel keeps it until the last
    // open file is closed.
    auto taken = [&](std::uint32_t candidate) {
        for (const KernelDeviceRef& device : devices_) {
            if (!device->spec.node || device->spec.node->major != major || device->spec.node->minor != candidate) {
                continue;
            }
            const Node* node = nodeOf(*device);
            if (device->present || (node != nullptr && node->clients > 0)) {
                return true;
            }
            // umockdev makes a terminal's node once per testbed (it keeps the terminal of a node that went, and
            // refuses its name again): such a number serves once. usbfs nodes are plain files, made again freely.
            if (device->spec.subsystem != QLatin1String("usb")) {
                return true;
            }
        }
        return false;
    };
    while (taken(minor)) {
        ++minor;
    }
    return minor;
}

KernelTestBed::Node* KernelTestBed::nodeOf(const KernelDevice& device) const
{
    if (!device.spec.node) {
        return nullptr;
    }
    const QString path = device.nodePath();
    // The newest node of that name: an older one of a device that left may still have open files.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if ((*it)->path == path) {
            return it->get();
        }
    }
    return nullptr;
}

KernelDeviceRef KernelTestBed::add(const KernelDeviceSpec& spec, Udev udev)
{
    auto device = std::make_shared<KernelDevice>();
    Node* attach = nullptr;
    Node* replaced = nullptr;
    {
        std::lock_guard lock(mutex_);
        device->spec = spec;
        const QString parentDevPath =
            spec.parent
                ? spec.parent->devPath
                : QStringLiteral("/") + (spec.parentPath.isEmpty() ? QStringLiteral("devices") : spec.parentPath);
        device->devPath = parentDevPath + (spec.folder.isEmpty() ? QString() : QLatin1Char('/') + spec.folder) +
                          QLatin1Char('/') + spec.name;
        device->sysPath = QStringLiteral("/sys") + device->devPath;

        QList<QPair<QString, QString>> properties;
        properties.append({QStringLiteral("SUBSYSTEM"), spec.subsystem});
        if (spec.node) {
            properties.append({QStringLiteral("DEVNAME"), spec.node->name});
            properties.append({QStringLiteral("MAJOR"), QString::number(spec.node->major)});
            properties.append({QStringLiteral("MINOR"), QString::number(spec.node->minor)});
        }
        properties.append(spec.properties);
        addToSysfs(*device, properties);

        properties.prepend({QStringLiteral("DEVPATH"), device->devPath});
        for (auto& [key, value] : properties) {
            if (spec.node && key == QLatin1String("DEVNAME")) {
                value = device->nodePath(); // udev's events name the node by its path
            }
        }
        device->eventProperties = properties;
        device->present = true;
        if (spec.node) {
            // An older node of the same name whose files are all closed gives its place to the new one.
            replaced = nodeOf(*device);
            auto node = std::make_unique<Node>();
            node->path = device->nodePath();
            node->handler = spec.node->handler;
            node->master = umockdev_testbed_get_dev_fd(testbed_, qPrintable(node->path));
            // The node is a link to a terminal; the bed opens the terminal itself, beside the programs, past the
            // preload (its own calls on the node must not come back to its own handler).
            const QString terminal =
                QFileInfo(rootFolder() + QStringLiteral("/dev/") + spec.node->name).symLinkTarget();
            node->terminal = terminal;
            node->slave = static_cast<int>(
                syscall(SYS_openat, AT_FDCWD, qPrintable(terminal), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
            // A node without a handler is its terminal and nothing more.
            attach = node->handler ? node.get() : nullptr;
            nodes_.push_back(std::move(node));
        }
        devices_.push_back(device);
    }
    if (attach != nullptr) {
        // The handler answers on the bed's thread: it is attached there, outside the lock (a handler that is
        // answering a call may be waiting for the lock meanwhile).
        thread_->invoke([this, attach, replaced] {
            if (replaced != nullptr && replaced->base != nullptr && !replaced->detached) {
                if (replaced->clients > 0) {
                    failSetUp(QStringLiteral("%1 is still open by a program: the kernel keeps a node's number until "
                                             "its last open file closes (take KernelTestBed::freeMinor())")
                                  .arg(replaced->path));
                }
                umockdev_testbed_detach_ioctl(testbed_, qPrintable(replaced->path), nullptr);
                replaced->detached = true;
            }
            attach->base = umockdev_ioctl_base_new();
            attach->connections.push_back(g_signal_connect(
                attach->base, "handle-ioctl",
                G_CALLBACK((&Node::onCall<KernelRequest::Kind::Ioctl, &KernelNodeHandler::ioctl>)), attach));
            attach->connections.push_back(g_signal_connect(
                attach->base, "handle-read",
                G_CALLBACK((&Node::onCall<KernelRequest::Kind::Read, &KernelNodeHandler::read>)), attach));
            attach->connections.push_back(g_signal_connect(
                attach->base, "handle-write",
                G_CALLBACK((&Node::onCall<KernelRequest::Kind::Write, &KernelNodeHandler::write>)), attach));
            attach->connections.push_back(
                g_signal_connect(attach->base, "client-connected", G_CALLBACK(&Node::onConnected), attach));
            attach->connections.push_back(
                g_signal_connect(attach->base, "client-vanished", G_CALLBACK(&Node::onVanished), attach));
            GError* error = nullptr;
            if (!umockdev_testbed_attach_ioctl(testbed_, qPrintable(attach->path), attach->base, &error)) {
                const QString message = error != nullptr ? QString::fromUtf8(error->message) : QStringLiteral("?");
                g_clear_error(&error);
                failSetUp(QStringLiteral("cannot attach a handler to %1: %2").arg(attach->path, message));
            }
        });
    }
    if (udev == Udev::SetUp) {
        std::lock_guard lock(mutex_);
        sendOrHold(QStringLiteral("add"), device);
    }
    return device;
}

void KernelTestBed::addToSysfs(const KernelDevice& device, const QList<QPair<QString, QString>>& properties)
{
    const KernelDeviceSpec& spec = device.spec;
    QString description = QStringLiteral("P: %1\n").arg(device.devPath);
    if (spec.node) {
        description += QStringLiteral("N: %1\n").arg(spec.node->name);
    }
    for (const auto& [key, value] : properties) {
        description += QStringLiteral("E: %1=%2\n").arg(key, value);
    }
    if (spec.node) {
        description += descriptionLine('A', QStringLiteral("dev"),
                                       QStringLiteral("%1:%2").arg(spec.node->major).arg(spec.node->minor));
    }
    for (const auto& [name, value] : spec.attributes) {
        description += descriptionLine('A', name, value);
    }
    for (const auto& [name, bytes] : spec.binaryAttributes) {
        description += descriptionLine('H', name, QString::fromLatin1(bytes.toHex()));
    }
    for (const auto& [name, target] : spec.links) {
        description += descriptionLine('L', name, target);
    }
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, description.toUtf8().constData(), &error)) {
        const QString message = error != nullptr ? QString::fromUtf8(error->message) : QStringLiteral("?");
        g_clear_error(&error);
        failSetUp(QStringLiteral("cannot add %1: %2").arg(device.devPath, message));
    }
    if (!spec.classFolder.isEmpty()) {
        // The class link programs look devices up by (/sys/class/hidraw/hidraw0 -> ../../devices/…).
        const QString classFolder = rootFolder() + QStringLiteral("/sys/class/") + spec.classFolder;
        QDir().mkpath(classFolder);
        const QString link = classFolder + QLatin1Char('/') + spec.name;
        QFile::remove(link);
        (void)::symlink(qPrintable(QStringLiteral("../..") + device.devPath), qPrintable(link));
    }
}

void KernelTestBed::finishSetUp(const KernelDeviceRef& device)
{
    std::lock_guard lock(mutex_);
    if (!device->processed) {
        sendOrHold(QStringLiteral("add"), device);
    }
}

void KernelTestBed::change(const KernelDeviceRef& device)
{
    std::lock_guard lock(mutex_);
    sendOrHold(QStringLiteral("change"), device);
}

void KernelTestBed::remove(const KernelDeviceRef& device)
{
    std::lock_guard lock(mutex_);
    removeLocked(device);
}

void KernelTestBed::removeLocked(const KernelDeviceRef& device)
{
    if (!device->present) {
        return;
    }
    // Deepest first: whatever lies below goes before the device itself.
    for (auto it = devices_.rbegin(); it != devices_.rend(); ++it) {
        if ((*it)->present && (*it)->spec.parent == device) {
            removeLocked(*it);
        }
    }
    device->present = false;
    if (Node* node = nodeOf(*device)) {
        node->gone = true;
        if (node->handler) {
            node->handler->removed();
        }
        // The node hangs up: the terminal's other side goes, so poll() on an open file says so at once. The number
        // stays a valid file for whoever closes it later (umockdev does, when the testbed goes).
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (node->master >= 0 && nothing >= 0) {
            (void)::dup2(nothing, node->master);
        }
        if (nothing >= 0) {
            ::close(nothing);
        }
        node->master = -1;
    }
    if (!device->spec.classFolder.isEmpty()) {
        QFile::remove(rootFolder() + QStringLiteral("/sys/class/") + device->spec.classFolder + QLatin1Char('/') +
                      device->spec.name);
    }
    umockdev_testbed_remove_device(testbed_, qPrintable(device->sysPath));
    writeDatabaseEntry(*device, false);
    sendOrHold(QStringLiteral("remove"), device);
}

void KernelTestBed::holdEvents()
{
    std::lock_guard lock(mutex_);
    holding_ = true;
}

std::vector<KernelTestBed::HeldEvent> KernelTestBed::heldEvents() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

void KernelTestBed::sendHeldEvent(std::size_t index)
{
    std::lock_guard lock(mutex_);
    if (index >= held_.size()) {
        return;
    }
    const HeldEvent event = held_[index];
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    sendEvent(event.action, event.device);
}

void KernelTestBed::sendHeldEvents()
{
    std::lock_guard lock(mutex_);
    holding_ = false;
    const std::vector<HeldEvent> events = std::exchange(held_, {});
    for (const HeldEvent& event : events) {
        sendEvent(event.action, event.device);
    }
}

void KernelTestBed::sendOrHold(const QString& action, const KernelDeviceRef& device)
{
    if (holding_) {
        held_.push_back({action, device});
        return;
    }
    sendEvent(action, device);
}

void KernelTestBed::sendEvent(const QString& action, const KernelDeviceRef& device)
{
    const bool adding = action == QLatin1String("add");
    if (adding) {
        // udev writes what it made of the device before it tells anyone.
        device->processed = true;
        writeDatabaseEntry(*device, device->present);
    }
    QList<QPair<QString, QString>> properties;
    properties.append({QStringLiteral("ACTION"), action});
    properties.append(device->eventProperties);
    properties.append({QStringLiteral("SEQNUM"), QString::number(sequenceNumber_++)});
    if (!device->spec.tags.isEmpty()) {
        const QString tags = QLatin1Char(':') + device->spec.tags.join(QLatin1Char(':')) + QLatin1Char(':');
        properties.append({QStringLiteral("TAGS"), tags});
        properties.append({QStringLiteral("CURRENT_TAGS"), tags});
    }
    sendUevent(rootFolder(), properties);
}

void KernelTestBed::writeDatabaseEntry(const KernelDevice& device, bool present)
{
    // libudev names an entry after the device number of a node ("c241:0"), else subsystem and name.
    const QString id = device.spec.node
                           ? QStringLiteral("c%1:%2").arg(device.spec.node->major).arg(device.spec.node->minor)
                           : QStringLiteral("+%1:%2").arg(device.spec.subsystem, device.spec.name);
    const QString path = databaseFolder() + QLatin1Char('/') + id;
    if (!present) {
        // Only the entry of this device: another that took its number since has one of its own.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(file.readAll())
                .contains(QStringLiteral("E:DEVPATH=") + device.devPath + QLatin1Char('\n'))) {
            file.close();
            QFile::remove(path);
        }
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failSetUp(QStringLiteral("cannot write the udev database entry %1").arg(path));
    }
    QByteArray entry = "I:1000000\n";
    for (const QString& tag : device.spec.tags) {
        entry += "G:" + tag.toUtf8() + "\nQ:" + tag.toUtf8() + '\n';
    }
    entry += "E:DEVPATH=" + device.devPath.toUtf8() + '\n';
    file.write(entry);
}

void KernelTestBed::setNodeAccess(const KernelDeviceRef& device, bool allowed)
{
    std::lock_guard lock(mutex_);
    const Node* node = nodeOf(*device);
    if (node == nullptr) {
        return;
    }
    (void)syscall(SYS_fchmodat, AT_FDCWD, qPrintable(node->terminal), allowed ? 0666 : 0000, 0);
    if (!allowed) {
        if (accessDenials_++ == 0) {
            setPermissionOverride(false);
        }
    } else if (accessDenials_ > 0 && --accessDenials_ == 0) {
        setPermissionOverride(true);
    }
}

int KernelTestBed::nodeMaster(const KernelDeviceRef& device) const
{
    std::lock_guard lock(mutex_);
    const Node* node = nodeOf(*device);
    return node != nullptr ? node->master : -1;
}

void KernelTestBed::setNodeReadable(const KernelDeviceRef& device, bool readable)
{
    std::lock_guard lock(mutex_);
    Node* node = nodeOf(*device);
    if (node == nullptr || node->gone || node->readable == readable) {
        return;
    }
    node->readable = readable;
    if (readable) {
        const char mark = 1;
        (void)syscall(SYS_write, node->master, &mark, 1);
    } else if (node->slave >= 0) {
        char drained[64];
        while (syscall(SYS_read, node->slave, drained, sizeof drained) > 0) {
        }
    }
}

std::vector<KernelDeviceRef> KernelTestBed::devices() const
{
    std::lock_guard lock(mutex_);
    return devices_;
}

} // namespace kernel
