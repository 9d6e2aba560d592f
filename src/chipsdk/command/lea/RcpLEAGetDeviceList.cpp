#include "chipsdk/command/lea/RcpLEAGetDeviceList.h"

#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/command/lea/LEAConnectedListResult.h"

namespace chipsdk {

RcpLEAGetDeviceList::RcpLEAGetDeviceList(int handle) : LeaRcpPacket(handle, "RcpLEAGetDeviceList", 0x2C94)
{
    mTimeoutMs = 5000;
}

RcpLEAGetDeviceList::~RcpLEAGetDeviceList() = default;

bool RcpLEAGetDeviceList::respParser(std::vector<std::uint8_t>& response)
{
    if (!checkLeaFrame(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const std::size_t firstEntry = mStatusIndex + 1;
    const std::size_t count = reader.size() > firstEntry ? (reader.size() - firstEntry) / kEntryLength : 0;
    auto list = std::make_shared<LEAConnectedListResult>();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = firstEntry + i * kEntryLength;
        LEAStatusResult entry;
        entry.address = *reader.bytesAt(at, LEAStatusResult::kAddressLength);
        entry.remote_handle_id = *reader.byteAt(at + 7);
        entry.group_id = *reader.byteAt(at + 8);
        entry.attribute = *reader.byteAt(at + 9);
        entry.link_type = mLinkType;
        list->status_list.push_back(entry);
    }
    setResult(list);
    return true;
}

} // namespace chipsdk
