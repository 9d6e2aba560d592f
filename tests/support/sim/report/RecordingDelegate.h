#pragma once

#include "devices/core/VXHIDDeviceDelegate.h"

#include <QByteArray>

#include <mutex>
#include <vector>

namespace sim {

// A page or upgrade view stand-in: records every input report, progress value and new-version
// notice it is given, from any thread.
class RecordingDelegate : public VXHIDDeviceDelegate {
public:
    void hidReadData(const QByteArray& data, VXHIDDevice*) override
    {
        std::lock_guard lock(mutex_);
        reports_.push_back(data);
    }
    void upgradeProgress(int percent) override
    {
        std::lock_guard lock(mutex_);
        progress_.push_back(percent);
    }
    void gotNewVersion() override
    {
        std::lock_guard lock(mutex_);
        ++versionNotices_;
    }

    std::vector<QByteArray> reports() const
    {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    std::vector<int> progress() const
    {
        std::lock_guard lock(mutex_);
        return progress_;
    }
    int versionNotices() const
    {
        std::lock_guard lock(mutex_);
        return versionNotices_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<QByteArray> reports_;
    std::vector<int> progress_;
    int versionNotices_ = 0;
};

} // namespace sim
