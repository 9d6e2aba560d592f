/*
 * Stands in for the V4L2 device calls and for raw USB access, so camera code can run without
 * hardware. The V4L2 part answers from tables of controls and extension controls and reports
 * failures as negative errno values. The raw part keeps its counters, transfers and prepared
 * answer in a log object, where they can be read apart from the access object itself.
 */
#include "FakeV4l2.h"

#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace uvctest {

int FakeV4l2Io::open(const QString& path)
{
    // The path is recorded even when the open is made to fail, while the count of open descriptors
    // rises only on success.
    openedPaths.push_back(path);
    if (openError != 0) {
        return -openError;
    }
    ++openFds;
    // Every open yields the same descriptor, so only the count tells whether opens and closes
    // balance.
    return 42;
}

void FakeV4l2Io::close(int fd)
{
    if (fd == 42) {
        --openFds;
    }
}

int FakeV4l2Io::ioctl(int fd, unsigned long request, void* argument)
{
    if (fd != 42) {
        return -EBADF;
    }
    char line[96];
    if (request == VIDIOC_QUERYCTRL) {
        auto* query = static_cast<v4l2_queryctrl*>(argument);
        const auto found = controls.find(query->id);
        if (found == controls.end()) {
            return -EINVAL;
        }
        query->minimum = found->second.minimum;
        query->maximum = found->second.maximum;
        query->step = found->second.step;
        query->default_value = found->second.defaultValue;
        // A control counts as a menu as soon as it has menu entries.
        query->type = found->second.menuEntries.empty() ? V4L2_CTRL_TYPE_INTEGER : V4L2_CTRL_TYPE_MENU;
        return 0;
    }
    if (request == VIDIOC_G_CTRL) {
        auto* control = static_cast<v4l2_control*>(argument);
        const auto found = controls.find(control->id);
        if (found == controls.end()) {
            return -EINVAL;
        }
        control->value = found->second.value;
        return 0;
    }
    if (request == VIDIOC_S_CTRL) {
        auto* control = static_cast<v4l2_control*>(argument);
        // Writes are noted before they are checked, so refused ones appear in the calls too. Plain
        // queries and reads leave no entry.
        std::snprintf(line, sizeof line, "S_CTRL 0x%08x=%d", control->id, control->value);
        calls.emplace_back(line);
        const auto found = controls.find(control->id);
        if (found == controls.end()) {
            return -EINVAL;
        }
        // A value out of range is refused and not clamped, and the stored value stays. The step is
        // not checked.
        if (control->value < found->second.minimum || control->value > found->second.maximum) {
            return -ERANGE;
        }
        found->second.value = control->value;
        return 0;
    }
    if (request == VIDIOC_QUERYMENU) {
        auto* menu = static_cast<v4l2_querymenu*>(argument);
        const auto found = controls.find(menu->id);
        // Only the existence of the entry is answered, and its name is not filled in.
        if (found == controls.end() || found->second.menuEntries.count(static_cast<std::int32_t>(menu->index)) == 0) {
            return -EINVAL;
        }
        return 0;
    }
    if (request == UVCIOC_CTRL_QUERY) {
        auto* query = static_cast<uvc_xu_control_query*>(argument);
        std::snprintf(line, sizeof line, "XU %u/%u 0x%02x size %u", query->unit, query->selector, query->query,
                      query->size);
        calls.emplace_back(line);
        const auto found = extensionControls.find({query->unit, query->selector});
        if (found == extensionControls.end()) {
            return -ENOENT;
        }
        QByteArray& bytes = found->second;
        if (query->query == 0x85) { // GET_LEN
            if (query->size != 2) {
                return -EINVAL;
            }
            // The length goes out low byte first: 300 bytes give 0x2C, then 0x01.
            query->data[0] = static_cast<std::uint8_t>(bytes.size() & 0xFF);
            query->data[1] = static_cast<std::uint8_t>(bytes.size() >> 8);
            return 0;
        }
        // The caller's size must match the stored length exactly, so it has to ask for the length
        // first or know it.
        if (query->size != bytes.size()) {
            return -ENOBUFS;
        }
        // This request stores the caller's bytes. Any other code reads the stored ones back, so a
        // minimum or maximum query returns the current value.
        if (query->query == 0x01) {
            bytes = QByteArray(reinterpret_cast<const char*>(query->data), query->size);
        } else {
            std::memcpy(query->data, bytes.constData(), query->size);
        }
        return 0;
    }
    return -ENOTTY;
}

bool FakeRawAccess::open(const platform::UsbRawTarget&, int, QString* error)
{
    // Denied attempts are counted as well, so opens can exceed closes without a leak.
    ++log_->opens;
    if (log_->denied) {
        if (error != nullptr) {
            *error = platform::uvcPermissionHint(QStringLiteral("USB device 1-4"));
        }
        return false;
    }
    open_ = true;
    return true;
}

bool FakeRawAccess::controlTransfer(platform::UvcRequest& request)
{
    log_->transfers.push_back(request);
    if (request.isSet()) {
        // The bytes are copied because the request only points at the caller's buffer.
        log_->sentData.push_back(QByteArray(reinterpret_cast<const char*>(request.data), request.length));
    } else {
        // A short answer is passed on as such: with 8 bytes requested and 2 prepared, 2 are
        // copied, transferred becomes 2 and the rest of the buffer is left alone.
        const auto count = std::min<qsizetype>(request.length, log_->answer.size());
        std::memcpy(request.data, log_->answer.constData(), static_cast<std::size_t>(count));
        request.transferred = static_cast<std::uint32_t>(count);
        return true;
    }
    request.transferred = request.length;
    return true;
}

void FakeRawAccess::close()
{
    // Only a close that follows a successful open is counted, so closing twice adds one.
    if (open_) {
        ++log_->closes;
    }
    open_ = false;
}

} // namespace uvctest
