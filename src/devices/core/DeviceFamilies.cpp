#include "devices/core/DeviceFamilies.h"

#include "devices/core/ProductKinds.h"
#include "foundation/log/VXLogger.h"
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

void DeviceFamilies::addRecordClass(RecordKind kind, Creator creator)
{
    std::lock_guard lock(mutex_);
    creators_[kind] = std::move(creator);
}

void DeviceFamilies::removeRecordClass(RecordKind kind)
{
    std::lock_guard lock(mutex_);
    creators_.erase(kind);
}

bool DeviceFamilies::hasRecordClass(RecordKind kind) const
{
    std::lock_guard lock(mutex_);
    return creators_.count(kind) != 0;
}

std::shared_ptr<VXUSBDevice> DeviceFamilies::createRecord(RecordKind kind) const
{
    Creator creator;
    {
        std::lock_guard lock(mutex_);
        const auto found = creators_.find(kind);
        if (found == creators_.end()) {
            return nullptr;
        }
        creator = found->second;
    }
    // Outside the lock: a record's constructor may itself reach the context.
    return creator ? creator() : nullptr;
}

void DeviceFamilies::addRecordClass(const QString& className, Creator creator)
{
    const std::optional<RecordKind> kind = recordKindNamed(className.toStdString());
    if (!kind) {
        VX_LOG_ERROR("record class %s not added: no product row names it", qPrintable(className));
        return;
    }
    addRecordClass(*kind, std::move(creator));
}

void DeviceFamilies::removeRecordClass(const QString& className)
{
    if (const std::optional<RecordKind> kind = recordKindNamed(className.toStdString())) {
        removeRecordClass(*kind);
    }
}

bool DeviceFamilies::hasRecordClass(const QString& className) const
{
    const std::optional<RecordKind> kind = recordKindNamed(className.toStdString());
    return kind && hasRecordClass(*kind);
}

QStringList DeviceFamilies::recordClassNames() const
{
    QStringList names;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [kind, creator] : creators_) {
            names.append(QString::fromLatin1(nameOf(kind)));
        }
    }
    names.sort();
    return names;
}

} // namespace devices
