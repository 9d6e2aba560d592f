#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QString>
#include <QStringList>

#include <cstdint>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace devices {

enum class RecordKind : std::uint8_t;

// The device families of one running application: which class makes the record of each record
// kind the product table names (devices/core/ProductKinds.h). One object per application context
// (platform::AppContext).
//
// Each family fills it from its own room with one function (devices/<family>/<Family>Family.h),
// and devices/Families.cpp lists the families the application is built with; main() and the
// showcase call that list, a test adds what it needs:
//
//   devices::registerFamilies(services); // services.families is the object filled
//   families.addRecordClass(devices::RecordKind::VXSPKDevice, [] { return std::make_shared<VXSPKDevice>(); });
//
// The device factory (VXUSBFactoy) asks the current context's object with the kind of the row it
// found; a class nobody added is stood in for by its base class there. The forms taking a class
// name serve the tests and the logs: a name is turned into its kind once, and a name no kind has
// is refused (logged).
//
// Threads: any thread; add classes before discovery starts.
class DeviceFamilies {
public:
    using Creator = std::function<std::shared_ptr<VXUSBDevice>()>;

    // The object of the current application context (made empty on first use).
    static DeviceFamilies& shared();
    // The current context's object if anyone made one; nullptr otherwise.
    static std::shared_ptr<DeviceFamilies> find();

    // Adds `kind`, or replaces its creator.
    void addRecordClass(RecordKind kind, Creator creator);
    void removeRecordClass(RecordKind kind);
    bool hasRecordClass(RecordKind kind) const;
    // A new record of `kind`; nullptr when no family added it (or its creator made none).
    std::shared_ptr<VXUSBDevice> createRecord(RecordKind kind) const;

    // The same by class name; a name that is no record kind adds nothing and is found nowhere.
    void addRecordClass(const QString& className, Creator creator);
    void removeRecordClass(const QString& className);
    bool hasRecordClass(const QString& className) const;
    // The class names of the kinds added, in alphabetical order.
    QStringList recordClassNames() const;

private:
    mutable std::mutex mutex_;
    std::map<RecordKind, Creator> creators_;
};

} // namespace devices
