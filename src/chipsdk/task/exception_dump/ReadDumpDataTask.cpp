#include "chipsdk/task/exception_dump/ReadDumpDataTask.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/command/exception_dump/RcpReadPage.h"
#include "chipsdk/records/exception_dump/LogDumpDataMap.h"

namespace chipsdk {

ReadDumpDataTask::ReadDumpDataTask(int handle) : LogDumpTask(handle, TaskEnum::GET_DUMP_ADDRESS, "ReadDumpDataTask") {}

std::string ReadDumpDataTask::tagBase() const
{
    // The address as its four bytes least significant first, as the firmware-update tags write flash addresses.
    return "READ_DUMP_DATA_TYPE" + std::to_string(mDumpType) + "_REG" + std::to_string(mRegion) + "_ADDR" +
           ByteUtility::IntegerToHexString<unsigned int>(mPageAddress, true);
}

void ReadDumpDataTask::genTaskCmdList()
{
    auto read = std::make_shared<RcpReadPage>(mHandle);
    read->mStorageType = 0;
    read->mPageCount = 1;
    read->mPageAddress = mPageAddress;
    addPacket(read, tagBase(), targetRecipient());
}

std::shared_ptr<BaseMessage> ReadDumpDataTask::getResults()
{
    const auto page = answerBytes(tagBase());
    if (!page || page->size() != LogDumpData::kPageLength) return failure("no page");
    std::vector<uint8_t> record = *page;
    record.push_back(mDumpType);
    record.push_back(mRegion);
    LogDumpDataMap::getInstance()->GetLogDumpData(mHandle)->pushPage(std::move(record));
    return LogDumpTask::getResults();
}

} // namespace chipsdk
