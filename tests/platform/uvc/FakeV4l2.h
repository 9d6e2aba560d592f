#pragma once

#include "platform/uvc/UsbRawAccess.h"
#include "platform/uvc/V4l2Io.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace uvctest {

// A V4L2 node in memory: integer and menu controls, extension-unit controls answered through
// UVCIOC_CTRL_QUERY the way the kernel driver does (a size that differs from the control's
// length is refused), and a log of every call.
class FakeV4l2Io final : public platform::V4l2Io {
public:
    struct Control {
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        std::int32_t step = 1;
        std::int32_t defaultValue = 0;
        std::int32_t value = 0;
        std::set<std::int32_t> menuEntries; // empty: not a menu
    };

    std::map<std::uint32_t, Control> controls;
    std::map<std::pair<std::uint8_t, std::uint8_t>, QByteArray> extensionControls;
    int openError = 0; // errno to refuse open() with
    std::vector<QString> openedPaths;
    std::vector<std::string> calls; // "S_CTRL 0x00980900=-10", "XU 4/2 0x81 size 2"
    int openFds = 0;

    int open(const QString& path) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    void close(int fd) override;
};

// Raw access that records what a flasher-style transfer would have sent.
class FakeRawAccess final : public platform::UsbRawAccess {
public:
    struct Log {
        int opens = 0;
        int closes = 0;
        bool denied = false;
        std::vector<platform::UvcRequest> transfers;
        std::vector<QByteArray> sentData;
        QByteArray answer; // copied into GET requests
    };
    explicit FakeRawAccess(Log* log) : log_(log) {}

    bool open(const platform::UsbRawTarget& target, int interfaceNumber, QString* error) override;
    bool isOpen() const override { return open_; }
    bool controlTransfer(platform::UvcRequest& request) override;
    void close() override;

private:
    Log* log_;
    bool open_ = false;
};

} // namespace uvctest
