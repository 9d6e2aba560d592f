#include "chipsdk/task/common/PartnerRelayStep.h"

#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/ISettingsDevice.h"

namespace chipsdk {

std::optional<MarloRelayDst> PartnerRelayStep::findPartner(const std::vector<uint8_t>& entries)
{
    for (std::size_t at = 0; at + 1 < entries.size(); at += 2) {
        if (entries[at] == kPartnerDestinationType) return MarloRelayDst(entries[at], entries[at + 1]);
    }
    return std::nullopt;
}

bool PartnerRelayStep::apply(int handle, const std::vector<uint8_t>& entries)
{
    const auto registry = DeviceRegistry::current();
    const std::optional<MarloRelayDst> partner = findPartner(entries);
    if (partner) registry->SetRelayDst(*partner);
    if (const auto device = std::dynamic_pointer_cast<ISettingsDevice>(
            registry->GetHandlerByHandle(static_cast<unsigned short>(handle))))
        device->SetPartnerExisting(partner.has_value());
    return partner.has_value();
}

} // namespace chipsdk
