#pragma once

#include "support/kernel/KernelTestBed.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace kernel {

// The device side of one HID interface: what the device answers to the reports a program sends it through its
// hidraw node. The bed's hidraw driver (KernelHidrawNode) calls it on the bed's thread; the device sends its input
// reports with KernelHidrawNode::inputReport() from any thread.
class KernelHidFunction {
public:
    virtual ~KernelHidFunction() = default;
    // An output report (report id first); the bytes the device took, or -1 when it is gone.
    virtual int output(const QByteArray& report) = 0;
    // A SET_REPORT of a feature report (report id first); the bytes taken, or -1.
    virtual int setFeature(const QByteArray& report) = 0;
    // A GET_REPORT of feature report `reportId` of up to `length` bytes (report id first); null when the device does
    // not answer it.
    virtual QByteArray getFeature(std::uint8_t reportId, int length) = 0;
};

// What the kernel knows of one HID device from its descriptors: the bus (3 USB, 5 Bluetooth), its ids, the
// name, physical path and unique id the transport gave it, and its report descriptor.
struct KernelHidIdentity {
    std::uint16_t bus = 3;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    QString name;
    QString physicalPath; // "usb-0000:00:14.0-2/input0"
    QString uniqueId;     // the serial number the transport reports; empty when none
    QByteArray reportDescriptor;
};

// A report descriptor of one vendor-defined top-level collection (usage page and usage as given) whose input,
// output and feature reports are numbered by one report id and `maxReportSize` bytes long with it, so that the
// largest input report worked out from it is `maxReportSize`. A size of 1 or less gives an unnumbered report of
// that many bytes.
QByteArray vendorReportDescriptor(std::uint16_t usagePage, std::uint16_t usage, int maxReportSize);

// The hidraw driver of one node, as Linux's drivers/hid/hidraw.c behaves towards user space:
//   - every open file has its own queue of input reports (at most 64; a report that finds the queue full is
//     dropped), filled from the moment it is opened; read() takes one whole report, cut to the count asked for;
//     poll() says readable while a queue holds one;
//   - write() sends an output report (at least 2 bytes); HIDIOCSFEATURE and HIDIOCGFEATURE a feature report;
//     HIDIOCGRDESCSIZE, HIDIOCGRDESC, HIDIOCGRAWINFO, HIDIOCGRAWNAME, HIDIOCGRAWPHYS and HIDIOCGRAWUNIQ tell the
//     identity; other 'H' ioctls fail with EINVAL, the rest with ENOTTY;
//   - once the device has left, reads return what was queued and then fail with EIO, everything else with
//     ENODEV, and poll() reports the hang-up.
// The device takes what a program sends on a thread of its own, in the order sent: a write (and a SET_REPORT of a
// feature report) returns as soon as the device took the bytes, before the device has acted on them, as a USB
// transfer completes when the device acknowledges it. So the device's answer, or its leaving, comes after the
// write returned and never waits for the program (a simulated device that leaves after a reply waits for the
// application's main thread, which may itself be waiting for a call on the node). A GET_REPORT waits for the
// device's answer.
//
// Threads: inputReport() from any thread; the rest as KernelNodeHandler.
class KernelHidrawNode final : public KernelNodeHandler {
public:
    static constexpr std::uint32_t kHidrawMajor = 241;
    static constexpr std::size_t kQueueLength = 64;

    KernelHidrawNode(KernelHidIdentity identity, std::shared_ptr<KernelHidFunction> function);

    // The bed and the node device this driver serves (once the bed has made it).
    void bind(KernelTestBed& bed, const KernelDeviceRef& node);
    // The device sent an input report: each open file of the node gets it.
    void inputReport(const QByteArray& report);

    const KernelHidIdentity& identity() const { return identity_; }
    // How many files have the node open now.
    int openFiles() const;

    bool ioctl(const KernelRequestRef& request) override;
    bool read(const KernelRequestRef& request) override;
    bool write(const KernelRequestRef& request) override;
    void opened(std::uintptr_t file) override;
    void closed(std::uintptr_t file) override;
    void removed() override;

private:
    class DeviceThread;

    void updateReadable();

    const KernelHidIdentity identity_;
    const std::shared_ptr<KernelHidFunction> function_;
    KernelTestBed* bed_ = nullptr;
    KernelDeviceRef node_;
    mutable std::mutex mutex_;
    std::mutex readableMutex_; // taken around updateReadable(), before mutex_ and the bed's lock
    std::map<std::uintptr_t, std::deque<QByteArray>> queues_;
    bool gone_ = false;
    std::shared_ptr<DeviceThread> device_;
};

// The three devices the kernel makes for one HID interface of a USB device: the usb_interface, the hid device
// below it (named "<bus>:<vendor>:<product>.<instance>", with HID_ID, HID_NAME, HID_PHYS, HID_UNIQ and its
// report_descriptor) and the hidraw node below that (/dev/hidrawN, with its class link and "device" link).
struct KernelHidInterface {
    KernelDeviceRef interface; // null for a HID device on another bus
    KernelDeviceRef hid;
    KernelDeviceRef hidraw;
    std::shared_ptr<KernelHidrawNode> driver;
};

// A hid device's spec below `parent` (a usb_interface, or a Bluetooth connection's device).
KernelDeviceSpec hidDeviceSpec(const KernelDeviceRef& parent, const KernelHidIdentity& identity,
                               std::uint32_t instance);
// The hidraw node's spec below `hid`, answered by `driver`, numbered `minor`.
KernelDeviceSpec hidrawSpec(const KernelDeviceRef& hid, std::uint32_t minor,
                            const std::shared_ptr<KernelHidrawNode>& driver);

} // namespace kernel
