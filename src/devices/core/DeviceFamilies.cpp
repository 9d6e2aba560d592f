#include "devices/core/DeviceFamilies.h"

#include "platform/core/AppContext.h"

namespace devices {

DeviceFamilies& DeviceFamilies::shared()
{
    return *platform::AppContext::current().get<DeviceFamilies>([] { return std::make_shared<DeviceFamilies>(); });
}

std::shared_ptr<DeviceFamilies> DeviceFamilies::find()
{
    return platform::AppContext::current().find<DeviceFamilies>();
}

void DeviceFamilies::addRecordClass(const QString& className, Creator creator)
{
    std::lock_guard lock(mutex_);
    creators_[className] = std::move(creator);
}

void DeviceFamilies::removeRecordClass(const QString& className)
{
    std::lock_guard lock(mutex_);
    creators_.erase(className);
}

bool DeviceFamilies::hasRecordClass(const QString& className) const
{
    std::lock_guard lock(mutex_);
    return creators_.count(className) != 0;
}

std::shared_ptr<VXUSBDevice> DeviceFamilies::createRecord(const QString& className) const
{
    Creator creator;
    {
        std::lock_guard lock(mutex_);
        const auto found = creators_.find(className);
        if (found == creators_.end()) {
            return nullptr;
        }
        creator = found->second;
    }
    // Outside the lock: a record's constructor may itself reach the context.
    return creator ? creator() : nullptr;
}

QStringList DeviceFamilies::recordClassNames() const
{
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const auto& [name, creator] : creators_) {
        names.append(name);
    }
    return names;
}

} // namespace devices
