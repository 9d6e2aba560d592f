#pragma once

#include "chipsdk/base/DumpRegionInfo.h"
#include "chipsdk/base/SdkClock.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace chipsdk {

// One handle's crash-dump read-out: the region ranges of each dump type, the flash span of each region and the
// pages read so far, waiting for the writer that saves them to a file.
//
// A page record is the 256 page bytes, then the dump type byte, then the region byte (258 bytes). The writer
// takes pages with a deadline: a read-out that stops half way (a page the device never answers ends the
// engine's run) leaves it with a time-out instead of waiting for ever.
//
// Threads: any thread; everything is guarded by one mutex. Pages are pushed on the engine's thread and taken on
// the writer's.
class LogDumpData {
public:
    // Bounds on what a device may announce: region numbers per dump type, and bytes of all regions together.
    static constexpr std::uint32_t kMaxRegionsPerType = 256;
    static constexpr std::uint64_t kMaxDumpBytes = 16u * 1024u * 1024u;
    static constexpr std::size_t kPageLength = 256;
    static constexpr std::size_t kPageRecordLength = kPageLength + 2;
    // How long the writer waits for the next page: longer than the engine's four tries of a 2 s window.
    static constexpr std::chrono::seconds kPageWait{10};

    // Empties the region list, the address list and the page queue (start of a read-out).
    void clear();

    std::vector<DumpRegionInfo> getRegionList() const;
    void addRegion(const DumpRegionInfo& region);
    std::vector<DumpRegionInfo> getAddressList() const;
    void addAddress(const DumpRegionInfo& address);

    void pushPage(std::vector<std::uint8_t> pageRecord);
    // The next page record, waiting up to `wait` on `clock` for one; nothing when none came in time, or as soon as
    // `stop` is requested.
    std::optional<std::vector<std::uint8_t>> takePage(SdkClock::Duration wait,
                                                      const std::shared_ptr<SdkClock>& clock = SdkClock::current(),
                                                      std::stop_token stop = {});
    std::size_t pendingPages() const;

private:
    mutable std::mutex mMutex;
    std::vector<DumpRegionInfo> mRegions;
    std::vector<DumpRegionInfo> mAddresses;
    std::deque<std::vector<std::uint8_t>> mPages;
    std::vector<std::shared_ptr<std::stop_source>> mTakers; // each waiting take, woken by the next push
};

} // namespace chipsdk
