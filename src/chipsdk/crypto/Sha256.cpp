/*
 * Computes a SHA-256 digest in one pass over a caller's byte range, without allocating or keeping
 * anything between calls. The public method feeds the full 64-byte blocks straight from the
 * caller's memory to the compression step, then builds the padded end of the message in a local
 * buffer and feeds that too. The eight state words carry the result from block to block, so blocks
 * must be compressed in message order. Additions rely on unsigned 32-bit wraparound.
 */
#include "chipsdk/crypto/Sha256.h"

#include <stdexcept>

namespace chipsdk {

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::uint32_t kInitialState[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

constexpr std::size_t kBlockLength = 64;

// `count` must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for
// a 32-bit value. The calls below use 2 to 25.
constexpr std::uint32_t rotateRight(std::uint32_t value, unsigned count)
{
    return (value >> count) | (value << (32U - count));
}

// Reads exactly 64 bytes from `block` without checking, and folds them into `state` in place.
void compress(std::uint32_t state[8], const std::uint8_t* block)
{
    std::uint32_t schedule[64];
    for (std::size_t index = 0; index < 16; ++index) {
        const std::uint8_t* word = block + index * 4;
        // Words are assembled byte by byte, most significant first, so neither the host's byte
        // order nor the alignment of `block` matters: bytes 61 62 63 80 give 0x61626380.
        schedule[index] = (std::uint32_t{word[0]} << 24) | (std::uint32_t{word[1]} << 16) |
                          (std::uint32_t{word[2]} << 8) | std::uint32_t{word[3]};
    }
    // Each later word reaches back up to 16 places, so the first 16 must be filled before this
    // loop starts.
    for (std::size_t index = 16; index < 64; ++index) {
        const std::uint32_t s0 =
            rotateRight(schedule[index - 15], 7) ^ rotateRight(schedule[index - 15], 18) ^ (schedule[index - 15] >> 3);
        const std::uint32_t s1 =
            rotateRight(schedule[index - 2], 17) ^ rotateRight(schedule[index - 2], 19) ^ (schedule[index - 2] >> 10);
        schedule[index] = schedule[index - 16] + s0 + schedule[index - 7] + s1;
    }

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (std::size_t index = 0; index < 64; ++index) {
        const std::uint32_t sum1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t first = h + sum1 + choice + kRoundConstants[index] + schedule[index];
        const std::uint32_t sum0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t second = sum0 + majority;
        // The order matters: each variable is overwritten only after its old value has moved on.
        // `e` needs the old `d`, and `a` comes last because `b` takes its old value.
        h = g;
        g = f;
        f = e;
        e = d + first;
        d = c;
        c = b;
        b = a;
        a = first + second;
    }
    // The block's result is added to the state it started from, not stored over it, which chains
    // the blocks together.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

} // namespace

Sha256::Digest Sha256::digest(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr && length != 0) {
        // Only an empty range may come without a pointer; anything else is a caller fault.
        throw std::invalid_argument("Sha256::digest: null data with a non-zero length");
    }
    std::uint32_t state[8];
    for (std::size_t index = 0; index < 8; ++index) state[index] = kInitialState[index];

    // For 150 bytes `whole` is 128, so two blocks are read in place and 22 bytes are left for the
    // tail. With length 0 the loop never touches `data`, which may then be null.
    std::size_t whole = length - length % kBlockLength;
    for (std::size_t offset = 0; offset < whole; offset += kBlockLength) compress(state, data + offset);

    // The tail, the 0x80 marker, zeros, and the message length in bits as a big-endian 64-bit
    // number: one block, or two when fewer than nine bytes are left after the tail.
    std::uint8_t tail[2 * kBlockLength] = {};
    // `rest` is at most 63, so the marker byte always fits in the first tail block.
    const std::size_t rest = length - whole;
    for (std::size_t index = 0; index < rest; ++index) tail[index] = data[whole + index];
    tail[rest] = 0x80;
    // 55 left-over bytes plus 9 make 64 and fit one block; 56 make 65 and need two.
    const std::size_t tailLength = rest + 9 <= kBlockLength ? kBlockLength : 2 * kBlockLength;
    // Widened before the multiplication, so a 32-bit size_t cannot overflow here.
    const std::uint64_t bits = static_cast<std::uint64_t>(length) * 8U;
    // The lowest byte goes last: a 3-byte message has 24 bits, which puts 0x18 in tail[63] and
    // zeros in the seven bytes before it.
    for (std::size_t index = 0; index < 8; ++index)
        tail[tailLength - 1 - index] = static_cast<std::uint8_t>(bits >> (8 * index));
    for (std::size_t offset = 0; offset < tailLength; offset += kBlockLength) compress(state, tail + offset);

    // State words are written most significant byte first, whatever the host's byte order.
    Digest result{};
    for (std::size_t index = 0; index < 8; ++index) {
        result[index * 4] = static_cast<std::uint8_t>(state[index] >> 24);
        result[index * 4 + 1] = static_cast<std::uint8_t>(state[index] >> 16);
        result[index * 4 + 2] = static_cast<std::uint8_t>(state[index] >> 8);
        result[index * 4 + 3] = static_cast<std::uint8_t>(state[index]);
    }
    return result;
}

Sha256::Digest Sha256::digest(const std::vector<std::uint8_t>& data)
{
    // An empty vector may return a null pointer here, which the other overload accepts because the
    // length is 0.
    return digest(data.data(), data.size());
}

} // namespace chipsdk
