#include "devices/tonewell/zlb/ZlbSlip.h"

#include "devices/tonewell/zlb/ZlbStreamReport.h"

#include <algorithm>
#include <cstring>

namespace zlb {

namespace {

bool abortSeen(slip_dev_t& channel)
{
    if (!channel.abortRequest.load()) {
        return false;
    }
    channel.aborted.store(true);
    return true;
}

bool deviceMissing(const slip_dev_t& channel)
{
    return !channel.device || !channel.services || channel.device->isGone();
}

} // namespace

const char* resultText(std::int64_t result)
{
    switch (result) {
        case kNoRoom:
            return "Cannot allocate memory";
        case kBadEscape:
            return "Invalid argument";
        case kTimedOut:
            return "Operation timed out";
        default:
            return "Unknown error";
    }
}

std::unique_ptr<slip_dev_t> slip_init(platform::RawHidHandleRef device, std::size_t transmitSize,
                                      std::size_t receiveSize, std::shared_ptr<ZlbServices> services)
{
    auto channel = std::make_unique<slip_dev_t>();
    channel->device = std::move(device);
    channel->transmit.assign(transmitSize, 0);
    channel->receive.assign(receiveSize, 0);
    channel->services = std::move(services);
    StreamReportBuffers& buffers = StreamReportBuffers::shared();
    const auto lock = buffers.lock();
    buffers.send[0] = kStreamReportId;
    buffers.send[1] = streamAddressByte(kBootLoaderChannel);
    return channel;
}

void slip_deinit(std::unique_ptr<slip_dev_t>& channel)
{
    if (!channel) {
        return;
    }
    channel->decoderState = 0;
    channel->abortRequest.store(false);
    channel->aborted.store(false);
    channel->device.reset();
    channel.reset();
}

std::int64_t slip_write(slip_dev_t& channel, const std::uint8_t* bytes, std::size_t length, int timeoutMs)
{
    std::vector<std::uint8_t>& transmit = channel.transmit;
    std::size_t encoded = 0;
    auto put = [&](std::uint8_t value) {
        if (encoded >= transmit.size()) {
            return false;
        }
        transmit[encoded++] = value;
        return true;
    };
    if (!put(kSlipEnd)) {
        return kNoRoom;
    }
    for (std::size_t index = 0; index < length; ++index) {
        if (abortSeen(channel)) {
            return kNoRoom;
        }
        const std::uint8_t value = bytes[index];
        bool fits = true;
        if (value == kSlipEnd) {
            fits = put(kSlipEscape) && put(kSlipEscapedEnd);
        } else if (value == kSlipEscape) {
            fits = put(kSlipEscape) && put(kSlipEscapedEscape);
        } else {
            fits = put(value);
        }
        if (!fits) {
            return kNoRoom;
        }
    }
    if (!put(kSlipEnd)) {
        return kNoRoom;
    }

    if (deviceMissing(channel)) {
        return kNoRoom;
    }
    ZlbServices& services = *channel.services;
    const std::int64_t startMs = services.nowMs();
    StreamReportBuffers& buffers = StreamReportBuffers::shared();
    const auto lock = buffers.lock();
    StreamReport& report = buffers.send;
    report[0] = kStreamReportId;
    report[1] = streamAddressByte(kBootLoaderChannel);
    std::size_t sent = 0;
    std::uint8_t chunkIndex = 0;
    while (sent < encoded) {
        if (abortSeen(channel) || deviceMissing(channel)) {
            return kNoRoom;
        }
        const std::size_t chunk = std::min(kStreamDataCapacity, encoded - sent);
        if (chunk < kStreamDataCapacity) {
            std::fill(report.begin() + kStreamDataOffset, report.end(), 0);
        }
        report[2] = chunkIndex;
        report[3] = static_cast<std::uint8_t>(chunk);
        std::memcpy(report.data() + kStreamDataOffset, transmit.data() + sent, chunk);
        if (channel.device->write(report.data(), report.size()) > 0) {
            sent += chunk;
            ++chunkIndex;
            continue;
        }
        if (services.nowMs() - startMs >= timeoutMs) {
            return kTimedOut;
        }
        services.sleepMs(kRetryPauseMs);
    }
    return static_cast<std::int64_t>(encoded);
}

std::int64_t slip_read(slip_dev_t& channel, std::uint8_t* output, std::size_t capacity, int timeoutMs)
{
    channel.decoderState = 0;
    if (deviceMissing(channel)) {
        return kNoRoom;
    }
    ZlbServices& services = *channel.services;
    const std::int64_t startMs = services.nowMs();
    std::vector<std::uint8_t>& receive = channel.receive;
    std::size_t filled = 0;
    std::size_t scanned = 0;
    std::size_t decoded = 0;
    StreamReportBuffers& buffers = StreamReportBuffers::shared();
    const auto lock = buffers.lock();
    StreamReport& report = buffers.receive;
    while (filled < receive.size()) {
        if (abortSeen(channel) || deviceMissing(channel)) {
            return kNoRoom;
        }
        // A device that keeps sending reports but never a whole frame still ends at the time-out.
        if (services.nowMs() - startMs >= timeoutMs) {
            return kTimedOut;
        }
        const int got = channel.device->readTimeout(report.data(), report.size(), kReportReadTimeoutMs);
        if (got <= 0) {
            if (got < 0) {
                services.sleepMs(kRetryPauseMs);
            }
            continue;
        }
        const auto length = static_cast<std::size_t>(got);
        if (!isStreamReport(report.data(), length)) {
            continue; // another report of the same interface adds nothing to the frame
        }
        const std::size_t data = streamDataLength(report.data(), length);
        if (data > receive.size() - filled) {
            return kNoRoom;
        }
        std::memcpy(receive.data() + filled, report.data() + kStreamDataOffset, data);
        filled += data;
        while (scanned < filled) {
            if (abortSeen(channel)) {
                return kNoRoom;
            }
            const std::uint8_t value = receive[scanned++];
            std::uint8_t stored = value;
            switch (channel.decoderState) {
                case 0:
                    if (value == kSlipEnd) {
                        channel.decoderState = 1;
                    }
                    continue;
                case 1:
                    if (value == kSlipEnd) {
                        return static_cast<std::int64_t>(decoded);
                    }
                    if (value == kSlipEscape) {
                        channel.decoderState = 2;
                        continue;
                    }
                    break;
                default:
                    if (value == kSlipEscapedEnd) {
                        stored = kSlipEnd;
                    } else if (value == kSlipEscapedEscape) {
                        stored = kSlipEscape;
                    } else {
                        return kBadEscape;
                    }
                    channel.decoderState = 1;
                    break;
            }
            if (decoded >= capacity) {
                return kNoRoom;
            }
            output[decoded++] = stored;
        }
    }
    return kNoRoom;
}

} // namespace zlb
