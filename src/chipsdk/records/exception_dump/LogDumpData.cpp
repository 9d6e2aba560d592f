#include "chipsdk/records/exception_dump/LogDumpData.h"

#include <algorithm>

namespace chipsdk {

void LogDumpData::clear()
{
    std::lock_guard<std::mutex> guard(mMutex);
    mRegions.clear();
    mAddresses.clear();
    mPages.clear();
}

std::vector<DumpRegionInfo> LogDumpData::getRegionList() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mRegions;
}

void LogDumpData::addRegion(const DumpRegionInfo& region)
{
    std::lock_guard<std::mutex> guard(mMutex);
    mRegions.push_back(region);
}

std::vector<DumpRegionInfo> LogDumpData::getAddressList() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mAddresses;
}

void LogDumpData::addAddress(const DumpRegionInfo& address)
{
    std::lock_guard<std::mutex> guard(mMutex);
    mAddresses.push_back(address);
}

void LogDumpData::pushPage(std::vector<std::uint8_t> pageRecord)
{
    std::vector<std::shared_ptr<std::stop_source>> takers;
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mPages.push_back(std::move(pageRecord));
        takers.swap(mTakers);
    }
    for (const auto& taker : takers) taker->request_stop();
}

std::optional<std::vector<std::uint8_t>> LogDumpData::takePage(SdkClock::Duration wait,
                                                               const std::shared_ptr<SdkClock>& clock,
                                                               std::stop_token stop)
{
    const SdkClock::TimePoint deadline = clock->now() + wait;
    for (;;) {
        if (stop.stop_requested()) return std::nullopt;
        auto arrived = std::make_shared<std::stop_source>();
        {
            std::lock_guard<std::mutex> guard(mMutex);
            if (!mPages.empty()) {
                std::vector<std::uint8_t> page = std::move(mPages.front());
                mPages.pop_front();
                return page;
            }
            mTakers.push_back(arrived);
        }
        // A push between here and the wait has already requested the stop, so the wait returns at once; so has a
        // stop requested before the callback is in place.
        std::stop_callback wake(stop, [arrived] { arrived->request_stop(); });
        const bool timedOut = clock->sleepUntil(deadline, arrived->get_token());
        std::lock_guard<std::mutex> guard(mMutex);
        mTakers.erase(std::remove(mTakers.begin(), mTakers.end(), arrived), mTakers.end());
        if (timedOut && mPages.empty()) return std::nullopt;
    }
}

std::size_t LogDumpData::pendingPages() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mPages.size();
}

} // namespace chipsdk
