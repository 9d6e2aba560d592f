#include "chipsdk/base/ConcurrentQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace chipsdk;

TEST(ConcurrentQueue, FirstInFirstOut)
{
    ConcurrentQueue<int> queue;
    EXPECT_TRUE(queue.empty());
    for (int value : {1, 2, 3}) queue.push_back(value);
    EXPECT_EQ(queue.size(), 3u);
    int out = 0;
    for (int expected : {1, 2, 3}) {
        EXPECT_TRUE(queue.getFront_and_pop(out));
        EXPECT_EQ(out, expected);
    }
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(queue.empty());
}

TEST(ConcurrentQueue, BlockingPopReturnsWhenAnotherThreadPushes)
{
    ConcurrentQueue<int> queue;
    int popped = 0;
    std::thread consumer([&] { queue.getFront_and_pop(popped); });
    queue.push_back(42);
    consumer.join();
    EXPECT_EQ(popped, 42);
    EXPECT_TRUE(queue.empty());
}

TEST(ConcurrentQueue, ClearAndSharedElements)
{
    ConcurrentQueue<std::shared_ptr<int>> queue;
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);

    auto kept = std::make_shared<int>(1);
    queue.push_back(kept);
    queue.push_back(std::make_shared<int>(2));
    std::shared_ptr<int> popped;
    queue.getFront_and_pop(popped);
    *popped = 7;
    EXPECT_EQ(*kept, 7); // elements are copies of the pointer: the target is shared
    queue.push_back(kept);
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(*kept, 7); // removing it from the queue did not destroy what someone else holds
}
