#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace devices {

// The device families of one running application: which class makes the record of each record
// class the product table names. One object per application context (platform::AppContext).
//
// Each family fills it from its own room with one function (devices/<family>/<Family>Family.h),
// and devices/Families.cpp lists the families the application is built with; main() and the
// showcase call that list, a test adds what it needs:
//
//   devices::registerFamilies(devices::DeviceFamilies::shared());
//   families.addRecordClass("VXSPKDevice", [] { return std::make_shared<VXSPKDevice>(); });
//
// The device factory (VXUSBFactoy) asks the current context's object; a class nobody added is
// stood in for by its base class there.
//
// Threads: any thread; add classes before discovery starts.
class DeviceFamilies {
public:
    using Creator = std::function<std::shared_ptr<VXUSBDevice>()>;

    // The object of the current application context (made empty on first use).
    static DeviceFamilies& shared();
    // The current context's object if anyone made one; nullptr otherwise.
    static std::shared_ptr<DeviceFamilies> find();

    // Adds `className`, or replaces its creator.
    void addRecordClass(const QString& className, Creator creator);
    void removeRecordClass(const QString& className);
    bool hasRecordClass(const QString& className) const;
    // A new record of `className`; nullptr when no family added it (or its creator made none).
    std::shared_ptr<VXUSBDevice> createRecord(const QString& className) const;
    QStringList recordClassNames() const;

private:
    mutable std::mutex mutex_;
    std::map<QString, Creator> creators_;
};

} // namespace devices
