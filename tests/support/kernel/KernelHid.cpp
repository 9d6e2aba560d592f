/*
 * Simulates a hidraw node and builds the specs of the devices around it. Calls from programs
 * arrive at read(), write() and ioctl(); what the device function must handle is posted to a
 * DeviceThread, which runs it one item at a time. Input travels the other way: inputReport()
 * copies a report into the queue of each open file, and updateReadable() tells the bed whether a
 * queue holds something. mutex_ guards the queues, the gone flag and the bed binding, and is
 * released before the bed is called.
 */
#include "support/kernel/KernelHid.h"

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <thread>

namespace kernel {

namespace {

// The low two bits of the prefix byte give the data size, so `tag` must come with them clear. Data
// is little-endian: tag 0x94 with value 300 becomes 96 2C 01. Values must fit 16 bits, as higher
// ones lose their upper part.
void appendShortItem(QByteArray& descriptor, std::uint8_t tag, std::uint32_t value)
{
    // A short item with the fewest data bytes that hold `value`.
    if (value <= 0xFF) {
        descriptor += static_cast<char>(tag | 1);
        descriptor += static_cast<char>(value);
    } else {
        descriptor += static_cast<char>(tag | 2);
        descriptor += static_cast<char>(value & 0xFF);
        descriptor += static_cast<char>((value >> 8) & 0xFF);
    }
}

// A text ioctl (HIDIOCGRAWNAME and its kin): as much of the text with its terminating NUL as fits.
void answerText(const KernelRequestRef& request, const QString& text)
{
    const int length = static_cast<int>(_IOC_SIZE(request->ioctlRequest()));
    QByteArray bytes = text.toUtf8();
    bytes += '\0';
    // The cut can take the NUL with it: "abcdef" asked for with length 4 is answered as "abcd",
    // and the call returns 4.
    bytes.truncate(length);
    (void)request->argument(length);
    // setArgument() writes only into memory that an earlier argument() call has resolved, which is
    // why argument() is called above although its bytes are not used. The other ioctls that only
    // return data do the same.
    request->setArgument(bytes);
    request->complete(bytes.size());
}

} // namespace

// The device's own thread: what it is sent, it handles in order.
class KernelHidrawNode::DeviceThread {
public:
    DeviceThread() : thread_([this] { run(); }) {}
    ~DeviceThread()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // An item already running is finished first, so destruction can take as long as one call
        // into the device function.
        thread_.join();
    }
    void post(std::function<void()> work)
    {
        {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(work));
        }
        wake_.notify_all();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> next;
            {
                std::unique_lock lock(mutex_);
                // The predicate is checked before sleeping, so work posted before the thread got
                // here is not missed.
                wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
                if (stopping_) {
                    return; // what was not handled yet is lost with the device
                }
                next = std::move(work_.front());
                work_.pop_front();
            }
            // Runs without the lock, so post() is not held up by slow work and an item may itself
            // post more.
            next();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    // Declared last so that the mutex, condition variable, queue and flag exist before run()
    // starts using them.
    std::thread thread_;
};

QByteArray vendorReportDescriptor(std::uint16_t usagePage, std::uint16_t usage, int maxReportSize)
{
    QByteArray descriptor;
    descriptor += static_cast<char>(0x06); // Usage Page, two bytes
    descriptor += static_cast<char>(usagePage & 0xFF);
    descriptor += static_cast<char>(usagePage >> 8);
    appendShortItem(descriptor, 0x08, usage); // Usage
    appendShortItem(descriptor, 0xA0, 0x01);  // Collection (Application)
    // The report id takes one byte of the size: 64 gives a Report Count of 63, plus the id. Sizes
    // of 1, 0 or below give an unnumbered report of one byte.
    const bool numbered = maxReportSize > 1;
    const int dataBytes = numbered ? maxReportSize - 1 : std::max(maxReportSize, 1);
    if (numbered) {
        appendShortItem(descriptor, 0x84, 0x01); // Report ID 1
    }
    appendShortItem(descriptor, 0x14, 0x00);                                  // Logical Minimum 0
    // Logical Maximum is a signed value, so a single byte FF would mean -1. appendShortItem()
    // would choose that one-byte form for 255, hence the two-byte item written out here.
    descriptor += QByteArray::fromHex("26ff00");                              // Logical Maximum 255
    appendShortItem(descriptor, 0x74, 8);                                     // Report Size: a byte
    appendShortItem(descriptor, 0x94, static_cast<std::uint32_t>(dataBytes)); // Report Count
    // Usage is a local item that each main item uses up, so it is repeated before Input, Output
    // and Feature. Report Size, Report Count and the logical range are global and stay in force
    // for all three.
    for (const std::uint8_t main :
         {std::uint8_t{0x80}, std::uint8_t{0x90}, std::uint8_t{0xB0}}) { // Input, Output, Feature
        appendShortItem(descriptor, 0x08, 0x01);                         // Usage 1
        appendShortItem(descriptor, main, 0x02);                         // Data, Variable, Absolute
    }
    descriptor += static_cast<char>(0xC0); // End Collection
    return descriptor;
}

KernelHidrawNode::KernelHidrawNode(KernelHidIdentity identity, std::shared_ptr<KernelHidFunction> function)
    : identity_(std::move(identity)), function_(std::move(function)), device_(std::make_shared<DeviceThread>())
{
}

void KernelHidrawNode::bind(KernelTestBed& bed, const KernelDeviceRef& node)
{
    std::lock_guard lock(mutex_);
    bed_ = &bed;
    node_ = node;
}

int KernelHidrawNode::openFiles() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(queues_.size());
}

void KernelHidrawNode::inputReport(const QByteArray& report)
{
    {
        std::lock_guard lock(mutex_);
        // Empty reports are refused because read() takes a null report to mean that the queue held
        // nothing.
        if (gone_ || report.isEmpty()) {
            return;
        }
        for (auto& [file, queue] : queues_) {
            (void)file;
            // A full queue loses the new report for this file alone; the older ones stay, and
            // other files still get it.
            if (queue.size() < kQueueLength) {
                queue.push_back(report);
            }
        }
    }
    updateReadable();
}

void KernelHidrawNode::updateReadable()
{
    // Held from looking at the queues until the bed has been told. Otherwise two threads could
    // report in the wrong order, and an outdated "not readable" could hide a report that has just
    // been queued.
    std::lock_guard order(readableMutex_);
    bool readable = false;
    KernelTestBed* bed = nullptr;
    KernelDeviceRef node;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [file, queue] : queues_) {
            (void)file;
            readable = readable || !queue.empty();
        }
        bed = bed_;
        node = node_;
    }
    // Until bind() has run, reports are still queued for open files but there is no node to mark
    // readable.
    if (bed != nullptr && node) {
        bed->setNodeReadable(node, readable);
    }
}

void KernelHidrawNode::opened(std::uintptr_t file)
{
    std::lock_guard lock(mutex_);
    // Indexing creates the file's empty queue, and from then on inputReport() fills it.
    queues_[file];
}

void KernelHidrawNode::closed(std::uintptr_t file)
{
    {
        std::lock_guard lock(mutex_);
        queues_.erase(file);
    }
    updateReadable();
}

void KernelHidrawNode::removed()
{
    std::lock_guard lock(mutex_);
    gone_ = true;
}

bool KernelHidrawNode::read(const KernelRequestRef& request)
{
    QByteArray report;
    bool gone = false;
    {
        std::lock_guard lock(mutex_);
        // The flag and the queue are read under one lock, but the flag matters only when the queue
        // is empty, so reports queued before the device left are still delivered.
        gone = gone_;
        auto& queue = queues_[request->file()];
        if (!queue.empty()) {
            report = queue.front();
            queue.pop_front();
        }
    }
    if (report.isNull()) {
        // Nothing for this file: another's report made the node readable, or the device has left.
        request->complete(-1, gone ? EIO : EAGAIN);
        return true;
    }
    if (!gone) {
        updateReadable();
    }
    // The report has already left the queue, so what is cut off is lost: a 64-byte report read
    // with room for 16 returns 16 bytes, and the next read starts with the next report.
    report.truncate(request->bufferLength());
    request->setBuffer(report);
    request->complete(report.size());
    return true;
}

bool KernelHidrawNode::write(const KernelRequestRef& request)
{
    {
        std::lock_guard lock(mutex_);
        if (gone_) {
            request->complete(-1, ENODEV);
            return true;
        }
    }
    const QByteArray report = request->buffer();
    if (report.size() < 2) {
        request->complete(-1, EINVAL);
        return true;
    }
    // The program gets its answer before the work is posted, so the result of output() cannot
    // reach it. The work captures its own report and function and does not touch the request
    // again.
    request->complete(report.size());
    if (function_) {
        device_->post([function = function_, report] { (void)function->output(report); });
    }
    return true;
}

bool KernelHidrawNode::ioctl(const KernelRequestRef& request)
{
    const unsigned long number = request->ioctlRequest();
    if (_IOC_TYPE(number) != 'H') {
        request->complete(-1, ENOTTY);
        return true;
    }
    {
        std::lock_guard lock(mutex_);
        if (gone_) {
            request->complete(-1, ENODEV);
            return true;
        }
    }
    const int size = static_cast<int>(_IOC_SIZE(number));
    // Only the number is compared, not the whole request code, because the name, path and feature
    // ioctls carry the caller's buffer length in the code. HIDIOCGRAWNAME(64) and
    // HIDIOCGRAWNAME(256) must reach the same case.
    switch (_IOC_NR(number)) {
        case _IOC_NR(HIDIOCGRDESCSIZE): {
            const std::int32_t length = static_cast<std::int32_t>(identity_.reportDescriptor.size());
            (void)request->argument(sizeof length);
            request->setArgument(QByteArray(reinterpret_cast<const char*>(&length), sizeof length));
            request->complete(0);
            return true;
        }
        case _IOC_NR(HIDIOCGRDESC): {
            // The caller says in `size` how much of the descriptor it wants.
            QByteArray structure = request->argument(static_cast<int>(sizeof(hidraw_report_descriptor)));
            // argument() returns nothing when the caller's memory could not be resolved, which
            // ends here as EFAULT.
            if (structure.size() < static_cast<int>(sizeof(std::uint32_t))) {
                request->complete(-1, EFAULT);
                return true;
            }
            std::uint32_t wanted = 0;
            std::memcpy(&wanted, structure.constData(), sizeof wanted);
            if (wanted > HID_MAX_DESCRIPTOR_SIZE) {
                request->complete(-1, EINVAL);
                return true;
            }
            const QByteArray descriptor = identity_.reportDescriptor.left(static_cast<int>(wanted));
            // The bytes go behind the 4-byte size field and replace as many as they are, so the
            // structure keeps its length. If 100 bytes are wanted of a 34-byte descriptor, bytes 4
            // to 37 change and the rest stays as the caller had it.
            structure.replace(static_cast<int>(sizeof(std::uint32_t)), descriptor.size(), descriptor);
            request->setArgument(structure);
            request->complete(0);
            return true;
        }
        case _IOC_NR(HIDIOCGRAWINFO): {
            hidraw_devinfo info{};
            info.bustype = identity_.bus;
            // The structure's ids are signed: 0x8000 is stored as -32768 with the same bits, and a
            // program has to cast it back to unsigned.
            info.vendor = static_cast<__s16>(identity_.vendorId);
            info.product = static_cast<__s16>(identity_.productId);
            (void)request->argument(sizeof info);
            request->setArgument(QByteArray(reinterpret_cast<const char*>(&info), sizeof info));
            request->complete(0);
            return true;
        }
        case _IOC_NR(HIDIOCGRAWNAME(0)):
            answerText(request, identity_.name);
            return true;
        case _IOC_NR(HIDIOCGRAWPHYS(0)):
            answerText(request, identity_.physicalPath);
            return true;
        case 0x08: // HIDIOCGRAWUNIQ
            answerText(request, identity_.uniqueId);
            return true;
        case _IOC_NR(HIDIOCSFEATURE(0)): {
            const QByteArray report = request->argument(size);
            if (!function_ || report.isEmpty()) {
                request->complete(-1, EIO);
                return true;
            }
            request->complete(report.size());
            device_->post([function = function_, report] { (void)function->setFeature(report); });
            return true;
        }
        case _IOC_NR(HIDIOCGFEATURE(0)): {
            // The caller puts the report id it wants in the first byte of the buffer that will
            // receive the report.
            const QByteArray asked = request->argument(size);
            if (asked.isEmpty()) {
                request->complete(-1, EFAULT);
                return true;
            }
            if (!function_) {
                request->complete(-1, EIO);
                return true;
            }
            // Answered from the device's thread, behind what it was sent before.
            device_->post([function = function_, request, reportId = static_cast<std::uint8_t>(asked[0]), size] {
                const QByteArray report = function->getFeature(reportId, size);
                if (report.isNull()) {
                    request->complete(-1, EIO);
                    return;
                }
                request->setArgument(report.left(size));
                // Limited just as the copied bytes are: a 70-byte report for a 65-byte buffer
                // copies 65 bytes and returns 65.
                request->complete(std::min<qsizetype>(report.size(), size));
            });
            return true;
        }
        default:
            request->complete(-1, EINVAL);
            return true;
    }
}

KernelDeviceSpec hidDeviceSpec(const KernelDeviceRef& parent, const KernelHidIdentity& identity, std::uint32_t instance)
{
    KernelDeviceSpec spec;
    spec.subsystem = QStringLiteral("hid");
    // Four hex digits for each part, in upper case: bus 3, vendor 0x1234, product 0xabcd and
    // instance 1 give "0003:1234:ABCD.0001". HID_ID below pads the vendor and product to eight
    // digits instead, giving "0003:00001234:0000ABCD".
    spec.name = QStringLiteral("%1:%2:%3.%4")
                    .arg(identity.bus, 4, 16, QLatin1Char('0'))
                    .arg(identity.vendorId, 4, 16, QLatin1Char('0'))
                    .arg(identity.productId, 4, 16, QLatin1Char('0'))
                    .arg(instance, 4, 16, QLatin1Char('0'))
                    .toUpper();
    spec.parent = parent;
    spec.properties = {{QStringLiteral("DRIVER"), QStringLiteral("hid-generic")},
                       {QStringLiteral("HID_ID"), QStringLiteral("%1:%2:%3")
                                                      .arg(identity.bus, 4, 16, QLatin1Char('0'))
                                                      .arg(identity.vendorId, 8, 16, QLatin1Char('0'))
                                                      .arg(identity.productId, 8, 16, QLatin1Char('0'))
                                                      .toUpper()},
                       {QStringLiteral("HID_NAME"), identity.name},
                       {QStringLiteral("HID_PHYS"), identity.physicalPath},
                       {QStringLiteral("HID_UNIQ"), identity.uniqueId},
                       {QStringLiteral("MODALIAS"), QStringLiteral("hid:b%1g0001v%2p%3")
                                                        .arg(identity.bus, 4, 16, QLatin1Char('0'))
                                                        .arg(identity.vendorId, 8, 16, QLatin1Char('0'))
                                                        .arg(identity.productId, 8, 16, QLatin1Char('0'))
                                                        .toUpper()}};
    // Kept as a binary attribute because a report descriptor may contain zero bytes, which text
    // would not carry.
    spec.binaryAttributes = {{QStringLiteral("report_descriptor"), identity.reportDescriptor}};
    spec.tags = {};
    return spec;
}

KernelDeviceSpec hidrawSpec(const KernelDeviceRef& hid, std::uint32_t minor,
                            const std::shared_ptr<KernelHidrawNode>& driver)
{
    KernelDeviceSpec spec;
    spec.subsystem = QStringLiteral("hidraw");
    spec.name = QStringLiteral("hidraw%1").arg(minor);
    spec.parent = hid;
    spec.folder = QStringLiteral("hidraw");
    spec.classFolder = QStringLiteral("hidraw");
    // The node's "device" link leads to its HID device, where hidapi reads the report descriptor.
    spec.links = {{QStringLiteral("device"), QStringLiteral("../../../") + hid->spec.name}};
    // The minor appears both in the name and in the node's number, so the two always agree.
    spec.node = KernelNodeSpec{spec.name, KernelHidrawNode::kHidrawMajor, minor, driver};
    return spec;
}

} // namespace kernel
