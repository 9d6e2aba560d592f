/*
 * Plays the device's end of a framed request protocol over a simulated flash. receive() checks
 * each stream report and feeds its data to a SLIP decoder; each completed frame of sufficient
 * length becomes a request that is recorded, shown to the hook and passed to answer(). There a
 * scripted fault may change the outcome, carryOut() works on the flash, and the response is
 * encoded and cut into reports. Decoder state, the begun transfer and the flash pages last between
 * calls under one mutex, which the helpers that take no lock expect their caller to hold.
 */
#include "support/sim/tonewell/ZlbBootLoaderEngine.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

constexpr std::size_t kReportSize = 64;
constexpr std::size_t kDataOffset = 4;
constexpr std::size_t kDataCapacity = 60;
constexpr std::uint8_t kStreamId = 10;
constexpr std::uint8_t kHostAddressByte = 0x3F; // function 31 on channel 1
constexpr std::uint8_t kEnd = 0xC0;
constexpr std::uint8_t kEscape = 0xDB;

// A field that runs past the end reads as 0, so carryOut() can read its fields before it checks
// the payload size. The bytes 00 10 00 00 give 4096.
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size()) {
        return 0;
    }
    return static_cast<std::uint32_t>(bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16)) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

void appendLe(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count)
{
    for (int index = 0; index < count; ++index) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
    }
}

// Escaping keeps 0xC0 out of the content, so it can only mean a frame boundary. The frame 01 C0
// becomes C0 01 DB DC C0.
std::vector<std::uint8_t> slipEncode(const std::vector<std::uint8_t>& frame)
{
    std::vector<std::uint8_t> encoded{kEnd};
    for (std::uint8_t value : frame) {
        if (value == kEnd) {
            encoded.insert(encoded.end(), {kEscape, 0xDC});
        } else if (value == kEscape) {
            encoded.insert(encoded.end(), {kEscape, 0xDD});
        } else {
            encoded.push_back(value);
        }
    }
    encoded.push_back(kEnd);
    return encoded;
}

// The length byte is passed apart from the real length so that a fault can announce a false one.
// The data must fit the 60 bytes after the header; what it leaves free stays zero.
ZlbBootLoaderEngine::Report streamReport(std::uint8_t addressByte, std::uint8_t index, const std::uint8_t* data,
                                         std::size_t length, std::uint8_t lengthByte)
{
    ZlbBootLoaderEngine::Report report(kReportSize, 0);
    report[0] = kStreamId;
    report[1] = addressByte;
    report[2] = index;
    report[3] = lengthByte;
    std::copy(data, data + length, report.begin() + kDataOffset);
    return report;
}

bool inFlash(std::uint32_t address, std::uint32_t size)
{
    // The sum is made in 64 bits because a 32-bit one could wrap: address 0xFFFFFFFF with size 2
    // would come to 1 and pass. A range may end exactly at the flash's end.
    return static_cast<std::uint64_t>(address) + size <= ZlbBootLoaderEngine::kFlashSize;
}

} // namespace

void ZlbBootLoaderEngine::setFault(std::uint8_t code, Fault fault, int count)
{
    std::lock_guard lock(mutex_);
    // Plans for one code queue up and are used in order. A negative count never runs out, so plans
    // behind it are not reached.
    faults_[code].push_back({fault, count});
}

void ZlbBootLoaderEngine::clearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void ZlbBootLoaderEngine::setRequestHook(std::function<void(const Request&)> hook)
{
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

bool ZlbBootLoaderEngine::takeFault(std::uint8_t code, Fault& fault)
{
    auto found = faults_.find(code);
    if (found == faults_.end()) {
        return false;
    }
    std::vector<FaultPlan>& plans = found->second;
    // A spent plan is removed when the next request of its code arrives. With Busy twice and then
    // Silence once, three requests meet Busy, Busy and Silence, and the fourth is answered
    // normally.
    while (!plans.empty() && plans.front().remaining == 0) {
        plans.erase(plans.begin());
    }
    if (plans.empty()) {
        return false;
    }
    fault = plans.front().fault;
    if (plans.front().remaining > 0) {
        --plans.front().remaining;
    }
    return true;
}

void ZlbBootLoaderEngine::protocolError(std::string text)
{
    protocolErrors_.push_back(std::move(text));
}

ZlbBootLoaderEngine::Output ZlbBootLoaderEngine::receive(const std::uint8_t* report, std::size_t length)
{
    std::vector<std::vector<std::uint8_t>> frames;
    std::function<void(const Request&)> hook;
    {
        std::lock_guard lock(mutex_);
        // Recorded before any check, so reportsTaken() also holds reports that are ignored or
        // rejected below.
        reportsTaken_.emplace_back(report, report + length);
        if (length < 2 || report[0] != kStreamId || (report[1] & 0x1F) != 31) {
            return {}; // not a stream report: not for the boot loader
        }
        if (length != kReportSize) {
            protocolError("stream report of " + std::to_string(length) + " bytes");
            return {};
        }
        // A wrong channel is only noted; the data is still decoded, as it is after a wrong index
        // or bad padding.
        if (report[1] != kHostAddressByte) {
            protocolError("stream report on byte 1 = " + std::to_string(report[1]));
        }
        if (report[2] != expectedChunkIndex_) {
            protocolError("chunk index " + std::to_string(report[2]) + " where " + std::to_string(expectedChunkIndex_) +
                          " was due");
        }
        const std::size_t data = report[3];
        // Returning here leaves the expected index unchanged and the decoder untouched.
        if (data == 0 || data > kDataCapacity) {
            protocolError("length byte " + std::to_string(data));
            return {};
        }
        if (std::any_of(report + kDataOffset + data, report + kReportSize, [](std::uint8_t value) { return value; })) {
            protocolError("short chunk not padded with zeros");
        }
        bool frameEnded = false;
        takeStreamBytes(report + kDataOffset, data, frameEnded);
        // The index restarts at 0 only after a report whose data ends with a frame's closing byte;
        // otherwise it counts on, with 0 following 255. It follows the engine's own count, not the
        // index received.
        expectedChunkIndex_ = frameEnded ? 0 : (expectedChunkIndex_ + 1) % 256;
        frames.swap(completedFrames_);
        // The hook is copied so that it can run without the lock and may itself call the engine,
        // for example setFault().
        hook = hook_;
    }
    Output output;
    for (const std::vector<std::uint8_t>& frame : frames) {
        // The header takes 8 bytes: direction, code, two of payload length and four of checksum. A
        // request without payload is therefore exactly 8 bytes long.
        if (frame.size() < 8) {
            std::lock_guard lock(mutex_);
            protocolError("frame of " + std::to_string(frame.size()) + " bytes");
            continue;
        }
        Request request;
        request.code = frame[1];
        request.checksum = le32(frame, 4);
        request.payload.assign(frame.begin() + 8, frame.end());
        {
            std::lock_guard lock(mutex_);
            const std::uint32_t declared = static_cast<std::uint32_t>(frame[2] | (frame[3] << 8));
            if (frame[0] != 0) {
                protocolError("request with direction " + std::to_string(frame[0]));
            }
            // A wrong declared length is noted, but the request goes on with the bytes that really
            // came.
            if (declared != request.payload.size()) {
                protocolError("payload length " + std::to_string(declared) + " for " +
                              std::to_string(request.payload.size()) + " bytes");
            }
            // Recorded before faults are applied, so requests() and requestCount() include refused
            // and unanswered ones.
            requests_.push_back(request);
        }
        // The hook runs before the fault is chosen, so a fault it sets can already strike this
        // request.
        if (hook) {
            hook(request);
        }
        std::lock_guard lock(mutex_);
        Output answered = answer(request, frame);
        output.reports.insert(output.reports.end(), answered.reports.begin(), answered.reports.end());
        output.leaves = output.leaves || answered.leaves;
        // Frames still waiting from this report are dropped once the device leaves.
        if (output.leaves) {
            break;
        }
    }
    return output;
}

// State 0 waits for an opening delimiter, 1 is inside a frame and 2 follows an escape byte. The
// state and the partial frame are members, so a frame may span several reports. Bytes between
// frames are skipped without an error.
void ZlbBootLoaderEngine::takeStreamBytes(const std::uint8_t* data, std::size_t length, bool& frameEnded)
{
    for (std::size_t index = 0; index < length; ++index) {
        const std::uint8_t value = data[index];
        switch (decoderState_) {
            case 0:
                if (value == kEnd) {
                    decoderState_ = 1;
                    frame_.clear();
                    frameBroken_ = false;
                }
                break;
            case 1:
                if (value == kEnd) {
                    // Two delimiters in a row make an empty frame, which is dropped silently. A
                    // closing delimiter does not open the next frame; that needs its own.
                    if (!frame_.empty() && !frameBroken_) {
                        completedFrames_.push_back(frame_);
                    }
                    frame_.clear();
                    decoderState_ = 0;
                    frameEnded = index + 1 == length;
                } else if (value == kEscape) {
                    decoderState_ = 2;
                } else {
                    frame_.push_back(value);
                }
                break;
            default:
                if (value == 0xDC) {
                    frame_.push_back(kEnd);
                } else if (value == 0xDD) {
                    frame_.push_back(kEscape);
                } else {
                    protocolError("bad escape 0xDB 0x" + std::to_string(value));
                    // Decoding goes on to the closing delimiter, so the damaged frame is dropped
                    // whole and the next one starts in step.
                    frameBroken_ = true;
                }
                decoderState_ = 1;
                break;
        }
    }
}

std::vector<std::uint8_t> ZlbBootLoaderEngine::carryOut(const Request& request)
{
    const std::vector<std::uint8_t>& payload = request.payload;
    // Success is the pair 0, 0; a failure is 1 followed by the error code.
    auto status = [](std::uint8_t error) {
        return std::vector<std::uint8_t>{error == 0 ? std::uint8_t{0} : std::uint8_t{1}, error};
    };
    switch (request.code) {
        case 0x08:
            return status(0);
        case 0x02: {
            const std::uint32_t size = le32(payload, 0);
            const std::uint32_t blockSize = le32(payload, 8);
            const std::uint32_t address = le32(payload, 12);
            // The word at offset 4 is not checked. Beginning only notes the range and leaves the
            // flash as it was; beginning again replaces the range.
            if (payload.size() != 16 || blockSize != 4096 || !inFlash(address, size)) {
                return status(kErrorRange);
            }
            begun_ = true;
            beginAddress_ = address;
            beginSize_ = size;
            return status(0);
        }
        case 0x03: {
            const std::uint32_t length = le32(payload, 0);
            const std::uint32_t sequence = le32(payload, 4);
            // The test for 16 bytes must come first, since the unsigned subtraction would wrap on
            // a shorter payload.
            if (payload.size() < 16 || payload.size() - 16 != length || length > 4096) {
                return status(kErrorFailed);
            }
            // The checksum is the XOR of the data bytes, started at 0xEF: for 01 02 it is 0xEF,
            // 0xEE, then 0xEC. The 16 bytes before the data are left out, and the header's other
            // three checksum bytes must be zero.
            std::uint8_t sum = 0xEF;
            for (std::size_t index = 16; index < payload.size(); ++index) {
                sum ^= payload[index];
            }
            if (request.checksum != sum) {
                return status(kErrorChecksum);
            }
            if (!begun_) {
                return status(kErrorNotBegun);
            }
            // Block 3 starts at 3 * 4096 = 12288. The 64-bit product keeps a huge sequence number
            // from wrapping into the range, and the size test comes before the offset is narrowed.
            const std::uint64_t offset = static_cast<std::uint64_t>(sequence) * 4096;
            if (offset + length > beginSize_ || !inFlash(beginAddress_ + static_cast<std::uint32_t>(offset), length)) {
                return status(kErrorRange);
            }
            writeFlash(beginAddress_ + static_cast<std::uint32_t>(offset), payload.data() + 16, length);
            return status(0);
        }
        case 0x04:
            if (payload.size() != 4 || le32(payload, 0) != 0xFF) {
                return status(kErrorFailed);
            }
            if (!begun_) {
                return status(kErrorNotBegun);
            }
            // Later blocks are refused until another 0x02. Whether every block arrived is not
            // checked.
            begun_ = false;
            return status(0);
        case 0xD1: {
            const std::uint32_t address = le32(payload, 0);
            const std::uint32_t size = le32(payload, 4);
            if (payload.size() != 8 || !inFlash(address, size)) {
                return status(kErrorRange);
            }
            // Erasing does not need a begun transfer.
            eraseFlash(address, size);
            return status(0);
        }
        case 0x13: {
            const std::uint32_t address = le32(payload, 0);
            const std::uint32_t size = le32(payload, 4);
            if (payload.size() != 16 || !inFlash(address, size)) {
                return status(kErrorRange);
            }
            unsigned char digest[EVP_MAX_MD_SIZE] = {};
            unsigned int digestLength = 0;
            // The digest covers the flash as it reads now, with unwritten bytes as 0xFF. The
            // answer is the two status bytes and 16 of digest.
            const std::vector<std::uint8_t> contents = readFlash(address, size);
            EVP_Digest(contents.data(), contents.size(), digest, &digestLength, EVP_md5(), nullptr);
            std::vector<std::uint8_t> data = status(0);
            data.insert(data.end(), digest, digest + digestLength);
            return data;
        }
        default:
            return status(kErrorFailed);
    }
}

ZlbBootLoaderEngine::Output ZlbBootLoaderEngine::answer(const Request& request, const std::vector<std::uint8_t>& frame)
{
    (void)frame;
    Fault fault{};
    const bool faulty = takeFault(request.code, fault);
    auto is = [&](Fault wanted) { return faulty && fault == wanted; };

    Output output;
    // The device goes before the request is carried out, so the flash keeps its earlier contents.
    if (is(Fault::GoneMidBlock)) {
        output.leaves = true;
        return output;
    }
    std::vector<std::uint8_t> data;
    // These two faults refuse without doing the work, whereas StatusOneErrorZero does it and then
    // reports a failure.
    if (is(Fault::StatusOneErrorFive)) {
        data = {1, kErrorFailed};
    } else if (is(Fault::Busy)) {
        data = {1, kErrorBusy};
    } else {
        data = carryOut(request);
        if (is(Fault::StatusOneErrorZero)) {
            data[0] = 1;
            data[1] = 0;
        }
    }
    // Tested after carryOut(), so the request has taken effect although the host hears nothing.
    if (is(Fault::Silence)) {
        return output;
    }
    // Only an answer with data after the status has a third byte; one flipped bit there spoils the
    // digest.
    if (is(Fault::WrongDigest) && data.size() >= 3) {
        data[2] ^= 0x01;
    }
    if (is(Fault::ShortDigest)) {
        data.resize(2);
    }

    std::vector<std::uint8_t> response{
        is(Fault::WrongDirection) ? std::uint8_t{0} : std::uint8_t{1},
        is(Fault::WrongCode) ? static_cast<std::uint8_t>(request.code ^ 0x40) : request.code};
    // The response header mirrors the request's, with direction 1 and a zero checksum. Success for
    // 0x08 is 01 08 02 00 00 00 00 00 00 00 before encoding.
    appendLe(response, static_cast<std::uint32_t>(data.size()), 2);
    appendLe(response, 0, 4);
    response.insert(response.end(), data.begin(), data.end());
    std::vector<std::uint8_t> encoded = slipEncode(response);
    if (is(Fault::BadEscape)) {
        // Inserted after encoding, just before the closing delimiter; slipEncode() would have
        // escaped the 0xDB and made it valid.
        encoded.insert(encoded.end() - 1, {kEscape, 0x41});
    }

    if (is(Fault::EmptyFrameFirst)) {
        const std::uint8_t empty[] = {kEnd, kEnd};
        output.reports.push_back(streamReport(kHostAddressByte, 0, empty, sizeof empty, sizeof empty));
    }
    const bool odd = is(Fault::OddChannelAndIndex);
    std::uint8_t index = odd ? 0x77 : 0;
    // A digest answer has 8 + 18 bytes, at most 54 once each is escaped and the delimiters are
    // added, so it fits one report.
    for (std::size_t offset = 0; offset < encoded.size(); offset += kDataCapacity) {
        const std::size_t chunk = std::min(kDataCapacity, encoded.size() - offset);
        if (is(Fault::OtherReportsInterleaved)) {
            Report other(32, 0);
            other[0] = 9;
            other[1] = 0x21;
            other[2] = 0xC0; // bytes that would break the frame if they were taken as stream data
            other[3] = 0xC0;
            output.reports.push_back(other);
            const std::uint8_t noise[] = {kEnd, 0x55, kEnd};
            // Byte 0x3E is function 30 on the same channel, so a host that checks only the channel
            // would take these delimiters as its own.
            output.reports.push_back(streamReport(0x3E, 0, noise, sizeof noise, sizeof noise));
        }
        // Only the announced length is false; the data itself is complete.
        const std::uint8_t lengthByte =
            is(Fault::LengthByteAbove60) ? std::uint8_t{200} : static_cast<std::uint8_t>(chunk);
        output.reports.push_back(streamReport(odd ? std::uint8_t{0xFF} : kHostAddressByte, index++,
                                              encoded.data() + offset, chunk, lengthByte));
    }
    return output;
}

std::vector<ZlbBootLoaderEngine::Request> ZlbBootLoaderEngine::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

int ZlbBootLoaderEngine::requestCount(std::uint8_t code) const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [code](const Request& request) { return request.code == code; }));
}

std::vector<std::string> ZlbBootLoaderEngine::protocolErrors() const
{
    std::lock_guard lock(mutex_);
    return protocolErrors_;
}

std::vector<std::uint8_t> ZlbBootLoaderEngine::flash(std::uint32_t address, std::uint32_t size) const
{
    std::lock_guard lock(mutex_);
    if (!inFlash(address, size)) {
        return {};
    }
    return readFlash(address, size);
}

void ZlbBootLoaderEngine::writeFlash(std::uint32_t address, const std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t index = 0; index < length; ++index) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(index);
        std::vector<std::uint8_t>& page = pages_[at / kPageSize];
        if (page.empty()) {
            // A page is created by its first write and filled with 0xFF, so its other bytes read
            // as erased. Writing replaces bytes without an erase beforehand.
            page.assign(kPageSize, 0xFF);
        }
        page[at % kPageSize] = bytes[index];
    }
}

void ZlbBootLoaderEngine::eraseFlash(std::uint32_t address, std::uint32_t size)
{
    const std::uint64_t end = static_cast<std::uint64_t>(address) + size;
    // Keys are page numbers, so the search starts at the page that contains the address. Pages not
    // stored already count as erased and are passed over.
    for (auto page = pages_.lower_bound(address / kPageSize); page != pages_.end();) {
        const std::uint64_t pageStart = static_cast<std::uint64_t>(page->first) * kPageSize;
        if (pageStart >= end) {
            break;
        }
        const std::uint64_t from = std::max<std::uint64_t>(pageStart, address);
        const std::uint64_t to = std::min<std::uint64_t>(pageStart + kPageSize, end);
        // A wholly covered page is removed, which reads the same as 0xFF; a partly covered one is
        // filled only within the range.
        if (from == pageStart && to == pageStart + kPageSize) {
            page = pages_.erase(page);
            continue;
        }
        std::fill(page->second.begin() + static_cast<std::ptrdiff_t>(from - pageStart),
                  page->second.begin() + static_cast<std::ptrdiff_t>(to - pageStart), 0xFF);
        ++page;
    }
}

std::vector<std::uint8_t> ZlbBootLoaderEngine::readFlash(std::uint32_t address, std::uint32_t size) const
{
    // Starting from 0xFF means only stored pages need copying, each clipped to the requested
    // range.
    std::vector<std::uint8_t> contents(size, 0xFF);
    for (auto page = pages_.lower_bound(address / kPageSize); page != pages_.end(); ++page) {
        const std::uint64_t pageStart = static_cast<std::uint64_t>(page->first) * kPageSize;
        if (pageStart >= static_cast<std::uint64_t>(address) + size) {
            break;
        }
        const std::uint64_t from = std::max<std::uint64_t>(pageStart, address);
        const std::uint64_t to =
            std::min<std::uint64_t>(pageStart + kPageSize, static_cast<std::uint64_t>(address) + size);
        std::copy(page->second.begin() + static_cast<std::ptrdiff_t>(from - pageStart),
                  page->second.begin() + static_cast<std::ptrdiff_t>(to - pageStart),
                  contents.begin() + static_cast<std::ptrdiff_t>(from - address));
    }
    return contents;
}

std::vector<ZlbBootLoaderEngine::Report> ZlbBootLoaderEngine::reportsTaken() const
{
    std::lock_guard lock(mutex_);
    return reportsTaken_;
}

} // namespace sim
