#include "chipsdk/command/device_info/GetBdAddressCmd.h"

#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

GetBdAddressCmd::GetBdAddressCmd(int handle)
    : NvKeyReadPacket(handle, "GetBdAddressCmd",
                      usesNewerChipFamily(static_cast<unsigned short>(handle)) ? kNewerNvKey : kOlderNvKey,
                      kAddressPosition + kAddressLength, EmptyData::AcceptedWithoutResult)
{
}

GetBdAddressCmd::~GetBdAddressCmd() = default;

std::optional<std::vector<std::uint8_t>> GetBdAddressCmd::resultOf(const RcpResponseReader& pure,
                                                                   const std::vector<std::uint8_t>& /*data*/) const
{
    // The address is taken at its place in the answer, whatever length the record declares.
    return pure.bytesAt(kAddressPosition, kAddressLength);
}

} // namespace chipsdk
