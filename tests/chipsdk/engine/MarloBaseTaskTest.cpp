#include "chipsdk/task/MarloBaseTask.h"

#include <gtest/gtest.h>

using namespace chipsdk;

TEST(MarloBaseTask, ConstructionDefaults)
{
    MarloBaseTask task(0x0100, TaskEnum::FOTA_PING_TASK);
    EXPECT_EQ(task.mHandle, 0x0100);
    EXPECT_EQ(task.mName, "MarloBaseTask");
    EXPECT_EQ(task.mPriority, 0);
    EXPECT_EQ(task.mSkipType, SkipType::SkipNone);
    EXPECT_FALSE(task.mIsNeedReport);
    EXPECT_FALSE(task.mIsStopped);
    EXPECT_EQ(task.getTaskEnum(), "FOTA_PING_TASK");
    EXPECT_EQ(task.getResults(), nullptr);
    EXPECT_EQ(task.getCmdCount(), 0);

    MarloBaseTask unnamed;
    EXPECT_EQ(unnamed.mHandle, -1);
    EXPECT_TRUE(unnamed.mName.empty());
    EXPECT_EQ(unnamed.mPriority, 2);
    EXPECT_EQ(unnamed.getTaskEnum(), "UNKNOWN");

    EXPECT_EQ(MarloBaseTask::makeName("FotaPingTask", 256), "FotaPingTask(0x0100)");
    EXPECT_EQ(MarloBaseTask::makeName("FotaPingTask", 1), "FotaPingTask(0x0001)");
}

TEST(MarloBaseTask, FirstAnswerUnderATagStays)
{
    MarloBaseTask task(1, TaskEnum::READ_NV);
    auto first = std::make_shared<RcpBaseResult>(std::vector<uint8_t>{0x01});
    auto second = std::make_shared<RcpBaseResult>(std::vector<uint8_t>{0x02});
    task.setResults("Tag(0x0001)", {first});
    task.setResults("Tag(0x0001)", {second});
    task.setResults("Empty(0x0001)", {});
    ASSERT_EQ(task.mResultMap.size(), 1u);
    EXPECT_EQ(task.mResultMap["Tag(0x0001)"], first);

    auto record = std::make_shared<BaseMessage>(5, STATUS_SUCCESS, "x");
    task.mResult = record;
    auto copy = task.getResults();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, record) << "a copy of the record";
    EXPECT_EQ(copy->code, 5u);

    task.mTaskCmdList.push_back(nullptr);
    EXPECT_EQ(task.getTaskCmdList().size(), 1u);
    task.clearTask();
    EXPECT_TRUE(task.mResultMap.empty());
    EXPECT_EQ(task.getCmdCount(), 0);
}
