#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace uvctest {

// A sysfs tree in a temporary folder, shaped like the kernel's: device folders under
// devices/…/usb<bus>, links to them in bus/usb/devices, video nodes in class/video4linux whose
// "device" link points at an interface folder.
class FakeSysfs {
public:
    FakeSysfs();
    bool isValid() const { return temporary_.isValid(); }
    QString root() const { return root_; }

    // A USB device ("1-2.3"); returns its folder. An empty product name writes no "product" file.
    QString addUsbDevice(const QString& name, std::uint16_t vendorId, std::uint16_t productId,
                         const QString& productName, int busNumber, int deviceAddress, const QByteArray& descriptors);
    // A root hub ("usb1"), which the bus must never list.
    void addRootHub(int busNumber);
    // A video node ("video2") of the interface `interfaceNumber` of a device made above.
    void addVideoNode(const QString& node, const QString& deviceFolder, int interfaceNumber, int index);

    // Device descriptor, configuration, interface association, the video-control interface with the
    // given class-specific block and an interrupt endpoint, then a video-streaming interface.
    static QByteArray cameraDescriptors(const QByteArray& videoControlBlock, std::uint8_t videoControlInterface = 0);

private:
    QTemporaryDir temporary_;
    QString root_;
};

} // namespace uvctest
