#include "support/kernel/nodes/KernelNodeBed.h"

#include <umockdev.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace kernel {

namespace {

struct Invocation {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

gboolean runInvocation(gpointer data)
{
    auto* invocation = static_cast<Invocation*>(data);
    invocation->work();
    std::lock_guard lock(invocation->mutex);
    invocation->finished = true;
    invocation->done.notify_all();
    return G_SOURCE_REMOVE;
}

} // namespace

KernelNodeBed::KernelNodeBed()
{
    testbed_ = umockdev_testbed_new();
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] {
        g_main_context_push_thread_default(context_);
        g_main_loop_run(loop_);
        g_main_context_pop_thread_default(context_);
    });
}

KernelNodeBed::~KernelNodeBed()
{
    onHandlerThread([this] { g_main_loop_quit(loop_); });
    thread_.join();
    g_object_unref(testbed_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

QString KernelNodeBed::rootDir() const
{
    return QString::fromUtf8(umockdev_testbed_get_root_dir(testbed_));
}

void KernelNodeBed::add(const QByteArray& description)
{
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, description.constData(), &error)) {
        ADD_FAILURE() << "the test bed refused a device: " << (error != nullptr ? error->message : "?") << "\n"
                      << description.constData();
        g_clear_error(&error);
    }
}

void KernelNodeBed::remove(const QString& sysfsPath)
{
    umockdev_testbed_remove_device(testbed_, sysfsPath.toUtf8().constData());
    // umockdev leaves the links to a removed device in sysfs's bus, class and dev folders; a device
    // that comes back at the same place (a re-enumeration) could not be added beside them.
    const QString sys = rootDir() + QStringLiteral("/sys");
    QStringList folders;
    for (const QString& top : {QStringLiteral("/bus"), QStringLiteral("/class"), QStringLiteral("/dev")}) {
        QDirIterator kinds(sys + top, QDir::Dirs | QDir::NoDotAndDotDot);
        while (kinds.hasNext()) {
            const QString kind = kinds.next();
            folders << kind << kind + QStringLiteral("/devices");
        }
    }
    for (const QString& folder : folders) {
        QDirIterator links(folder, QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot);
        while (links.hasNext()) {
            const QFileInfo link(links.next());
            if (link.isSymLink() && !link.exists()) {
                QFile::remove(link.filePath());
            }
        }
    }
}

void KernelNodeBed::uevent(const QString& sysfsPath, const char* action)
{
    umockdev_testbed_uevent(testbed_, sysfsPath.toUtf8().constData(), action);
}

void KernelNodeBed::attach(const QString& devnode, UMockdevIoctlBase* handler)
{
    // umockdev listens for the node's clients on the main context that is the thread's default
    // when the handler is attached: the bed's own thread.
    onHandlerThread([&] {
        GError* error = nullptr;
        if (!umockdev_testbed_attach_ioctl(testbed_, devnode.toUtf8().constData(), handler, &error)) {
            ADD_FAILURE() << "cannot attach a handler to " << devnode.toStdString() << ": "
                          << (error != nullptr ? error->message : "?");
            g_clear_error(&error);
        }
    });
}

void KernelNodeBed::detach(const QString& devnode)
{
    onHandlerThread([&] {
        GError* error = nullptr;
        (void)umockdev_testbed_detach_ioctl(testbed_, devnode.toUtf8().constData(), &error);
        g_clear_error(&error);
    });
}

int KernelNodeBed::masterOf(const QString& devnode) const
{
    return umockdev_testbed_get_dev_fd(testbed_, devnode.toUtf8().constData());
}

void KernelNodeBed::hangUp(const QString& devnode)
{
    const int master = masterOf(devnode);
    if (master < 0) {
        return;
    }
    // The pty's last master goes (its slave hangs up); /dev/null keeps the number taken so that the
    // test bed's own close at its end closes nothing of anyone else's.
    const int placeholder = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (placeholder >= 0) {
        ::dup2(placeholder, master);
        ::close(placeholder);
    }
}

int KernelNodeBed::takeNodeNumber(const QString& stem, int from)
{
    std::lock_guard lock(namesMutex_);
    int number = from;
    while (usedNames_.count(stem + QString::number(number)) != 0) {
        ++number;
    }
    usedNames_.insert(stem + QString::number(number));
    return number;
}

void KernelNodeBed::onHandlerThread(const std::function<void()>& work)
{
    Invocation invocation{work, {}, {}, false};
    g_main_context_invoke(context_, runInvocation, &invocation);
    std::unique_lock lock(invocation.mutex);
    invocation.done.wait(lock, [&] { return invocation.finished; });
}

} // namespace kernel
