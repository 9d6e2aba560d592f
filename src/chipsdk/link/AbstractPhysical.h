#pragma once

#include "chipsdk/link/LinkParam.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace chipsdk {

// Moves raw reports between the host and the device. Read and Write results: > 0 bytes now in the caller's
// vector (Read only); 0 nothing to deliver, or written, or a repeat of the failure reported before; -1 not open;
// -2 the device is gone and the layer has closed itself; -3 a new failure, its value in lastError().
class AbstractPhysical {
public:
    static constexpr int kResultNotOpen = -1;
    static constexpr int kResultGone = -2;
    static constexpr int kResultNewError = -3;

    explicit AbstractPhysical(int handle) : mHandle(handle) {}
    virtual ~AbstractPhysical() = default;

    virtual int OpenPhysical(std::shared_ptr<LinkParam> param) = 0;
    virtual int init() = 0;
    virtual int ClosePhysical() = 0;
    virtual bool isOpened() = 0;
    virtual int Read(std::vector<uint8_t>& out) = 0;
    virtual int Write(std::vector<uint8_t>& report) = 0;
    virtual void startCheckConnectable() = 0;

    // The lock that keeps reads and writes apart; the host's transmit thread holds it around all the reports of
    // one frame so that no read falls between them. Recursive: Write takes it again inside.
    std::recursive_mutex& lock() { return mLock; }
    int lastError() const { return mLastError; }
    int handle() const { return mHandle; }

protected:
    std::recursive_mutex mLock;
    std::string mTag;
    int mLastError = 0; // guarded by mLock
    int mHandle;
};

} // namespace chipsdk
