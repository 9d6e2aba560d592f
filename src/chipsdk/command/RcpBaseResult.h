#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace chipsdk {

// Base of every decoded response. A packet's parser appends these to its results; the engine
// hands them to the task, which reads them under the packet's tag. A plain RcpBaseResult carries
// the decoded bytes; result classes with named fields derive from it.
class RcpBaseResult {
public:
    RcpBaseResult() = default;
    explicit RcpBaseResult(std::vector<std::uint8_t> resultBytes) : mResultBytes(std::move(resultBytes)) {}
    RcpBaseResult(const RcpBaseResult&) = default;
    RcpBaseResult& operator=(const RcpBaseResult&) = default;
    virtual ~RcpBaseResult() = default;

    // Kept for derived classes' interface; it has nothing to return.
    virtual void getRaw() {}

    std::vector<std::uint8_t> mResultBytes;
};

} // namespace chipsdk
