#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

// Reads a fuzzer's bytes as a sequence of choices: small numbers, runs of bytes, the rest. Once the input runs
// out every read gives zero or nothing, so a target never has to check for the end itself.
//
// Targets that feed a parser one message at a time (reports, replies, lines) take each message with
// takeChunk(), which reads a length byte and then that many bytes, so the fuzzer can shape both.
//
// Threads: one instance per input, used by one thread.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }
    std::size_t remaining() const { return size_ - std::min(position_, size_); }

    std::uint8_t takeByte() { return empty() ? 0 : data_[position_++]; }

    // Two bytes, low byte first.
    std::uint16_t takeU16()
    {
        const std::uint16_t low = takeByte();
        return static_cast<std::uint16_t>(low | (takeByte() << 8));
    }

    // A number from `low` to `high` (both included), from as few bytes as the range needs.
    std::uint32_t takeInRange(std::uint32_t low, std::uint32_t high)
    {
        if (high <= low) return low;
        const std::uint64_t span = static_cast<std::uint64_t>(high) - low + 1;
        std::uint64_t value = 0;
        for (std::uint64_t reach = 1; reach < span && !empty(); reach <<= 8) value = (value << 8) | takeByte();
        return static_cast<std::uint32_t>(low + value % span);
    }

    bool takeBool() { return (takeByte() & 1) != 0; }

    // Up to `count` bytes (fewer when the input ends).
    std::vector<std::uint8_t> takeBytes(std::size_t count)
    {
        const std::size_t taken = std::min(count, remaining());
        std::vector<std::uint8_t> bytes(data_ + position_, data_ + position_ + taken);
        position_ += taken;
        return bytes;
    }

    // A length byte (taken modulo maximum + 1), then that many bytes.
    std::vector<std::uint8_t> takeChunk(std::size_t maximum = 255)
    {
        return takeBytes(takeByte() % (std::min<std::size_t>(maximum, 255) + 1));
    }

    std::vector<std::uint8_t> takeRest() { return takeBytes(remaining()); }

    std::string takeRestAsText()
    {
        const std::vector<std::uint8_t> bytes = takeRest();
        return {bytes.begin(), bytes.end()};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace fuzzsupport
