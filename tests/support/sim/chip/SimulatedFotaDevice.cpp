#include "support/sim/chip/SimulatedFotaDevice.h"

#include "chipsdk/base/CrcUtility.h"
#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/crypto/Sha256.h"

#include <algorithm>

namespace chipsim {

using chipsdk::RcpPayload;
using chipsdk::RcpResponseReader;

namespace {

constexpr uint8_t kCommand = 0x5A;
constexpr uint8_t kResponse = 0x5B;
constexpr uint8_t kNotification = 0x5C;
constexpr uint8_t kIndication = 0x5D;
constexpr std::size_t kBlock = 4096;
constexpr std::size_t kPage = 256;
constexpr std::size_t kRawPage = 1 + 4 + kPage;

constexpr uint8_t kStatusOutOfRange = 0x02;
constexpr uint8_t kStatusBadCrc = 0x03;
constexpr uint8_t kStatusMalformed = 0x04;
constexpr uint8_t kStatusIntegrity = 0x05;

// The MMI state of a device behind the attached one that is not connected.
constexpr uint8_t kMmiDisconnected = 1;

} // namespace

SimulatedFotaDevice::SimulatedFotaDevice(Settings settings)
    : mSettings(std::move(settings)),
      mFlash(mSettings.partitionLength, 0x00),
      mState(mSettings.initialState),
      mVersion(mSettings.version)
{
    std::copy_n(mSettings.initialFlash.begin(), std::min(mSettings.initialFlash.size(), mFlash.size()), mFlash.begin());
}

SimulatedFotaDevice::Frame SimulatedFotaDevice::answer(uint8_t recipient, uint8_t type, uint16_t rcpId,
                                                       const std::vector<uint8_t>& payload)
{
    RcpPayload frame;
    frame.u8(recipient).u8(0x05).u8(type).u16(static_cast<uint16_t>(payload.size() + 2)).u16(rcpId).append(payload);
    return frame.bytes();
}

SimulatedFotaDevice::Frame SimulatedFotaDevice::stopRequest(uint8_t reason, uint8_t first, uint8_t second,
                                                            uint8_t recipient)
{
    return answer(recipient, kCommand, 0x1C03, {first, second, reason});
}

SimulatedFotaDevice::Frame SimulatedFotaDevice::mmiStateNotification(uint8_t state, uint8_t recipient)
{
    return answer(recipient, kNotification, 0x2C80, {state});
}

SimulatedFotaDevice::Frame SimulatedFotaDevice::roleHandoverReport(uint8_t result, uint8_t agentChannel)
{
    // Sent without a recipient byte: 05 5A length id(0x0900) module(20) result channel.
    Frame frame = answer(0x00, kCommand, 0x0900, {20, 0, result, agentChannel});
    frame.erase(frame.begin());
    return frame;
}

bool SimulatedFotaDevice::isPresent()
{
    std::lock_guard<std::mutex> guard(mLock);
    return !mUnplugged && !(mRebooting && !mSettings.remote);
}

bool SimulatedFotaDevice::reopenAttempt()
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mUnplugged) return false;
    if (mRebooting && !mSettings.remote && !mSettings.rebootNeverReturns && --mAttemptsLeft <= 0) finishReboot();
    return !(mRebooting && !mSettings.remote);
}

void SimulatedFotaDevice::unplug()
{
    std::lock_guard<std::mutex> guard(mLock);
    mUnplugged = true;
}

void SimulatedFotaDevice::plugIn()
{
    std::lock_guard<std::mutex> guard(mLock);
    mUnplugged = false;
}

void SimulatedFotaDevice::onCommand(uint16_t rcpId, int nth, CommandHook hook)
{
    std::lock_guard<std::mutex> guard(mLock);
    mHooks[{rcpId, nth}] = std::move(hook);
}

void SimulatedFotaDevice::finishReboot()
{
    mRebooting = false;
    if (mCommitGood && !mSettings.commitFails) {
        mVersion = mSettings.newVersion;
        mState = kStateCommitted;
    }
}

void SimulatedFotaDevice::setSilent(uint16_t rcpId, bool silent)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (silent)
        mSilent.insert(rcpId);
    else
        mSilent.erase(rcpId);
}

void SimulatedFotaDevice::setFailingStatus(uint16_t rcpId, uint8_t status)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (status == 0)
        mFailing.erase(rcpId);
    else
        mFailing[rcpId] = status;
}

void SimulatedFotaDevice::setBusy(bool busy)
{
    std::lock_guard<std::mutex> guard(mLock);
    mBusy = busy;
}

void SimulatedFotaDevice::setBattery(uint8_t level)
{
    std::lock_guard<std::mutex> guard(mLock);
    mSettings.battery = level;
}

void SimulatedFotaDevice::setMmiState(uint8_t state)
{
    std::lock_guard<std::mutex> guard(mLock);
    mMmiState = state;
}

void SimulatedFotaDevice::dropAnswers(uint16_t rcpId, int count)
{
    std::lock_guard<std::mutex> guard(mLock);
    mDropped[rcpId] = count;
}

uint8_t SimulatedFotaDevice::status(uint16_t rcpId) const
{
    const auto failing = mFailing.find(rcpId);
    const uint8_t value = failing == mFailing.end() ? 0 : failing->second;
    return static_cast<uint8_t>(value | (mBusy ? 0x80 : 0x00));
}

bool SimulatedFotaDevice::inPartition(uint32_t address, uint32_t length) const
{
    return address >= mSettings.partitionAddress &&
           uint64_t{address} + length <= uint64_t{mSettings.partitionAddress} + mFlash.size();
}

bool SimulatedFotaDevice::blockErased(std::size_t offset) const
{
    const auto begin = mFlash.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = mFlash.begin() + static_cast<std::ptrdiff_t>(std::min(offset + kBlock, mFlash.size()));
    return std::all_of(begin, end, [](uint8_t byte) { return byte == 0xFF; });
}

std::vector<SimulatedFotaDevice::Frame> SimulatedFotaDevice::handle(const Frame& frame)
{
    const RcpResponseReader reader(frame);
    const auto recipient = reader.byteAt(0);
    const auto type = reader.byteAt(2);
    const auto length = reader.uint16At(3);
    const auto rcpId = reader.uint16At(5);
    if (!recipient || !type || !length || !rcpId || *length < 2) return {};
    const auto payload = reader.bytesAt(7, *length - 2u);
    if (!payload || *type != kCommand) return {};

    std::vector<Frame> answers;
    CommandHook hook;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mUnplugged) return {};
        mCommands.emplace_back(*rcpId, *payload);
        answers = answersTo(*recipient, *rcpId, *payload);
        const int nth = static_cast<int>(std::count_if(mCommands.begin(), mCommands.end(),
                                                       [&](const auto& command) { return command.first == *rcpId; }));
        if (auto found = mHooks.find({*rcpId, nth}); found != mHooks.end()) {
            hook = std::move(found->second);
            mHooks.erase(found);
        }
    }
    if (hook) {
        for (Frame& extra : hook()) answers.push_back(std::move(extra));
    }
    return answers;
}

std::vector<SimulatedFotaDevice::Frame> SimulatedFotaDevice::answersTo(uint8_t recipient, uint16_t rcpId,
                                                                       const std::vector<uint8_t>& payload)
{
    const bool toAttached = recipient == 0x00;
    const bool toUpdated = toAttached != mSettings.remote;
    if (mSettings.remote && toAttached && rcpId == 0x2C80) {
        // The attached device knows whether the one behind it is back.
        if (mRebooting && !mSettings.rebootNeverReturns && --mAttemptsLeft <= 0) finishReboot();
        if (mSilent.count(rcpId) != 0) return {};
        return {answer(recipient, kResponse, rcpId, {mRebooting ? kMmiDisconnected : mMmiState})};
    }
    if (!toUpdated || mRebooting || mSilent.count(rcpId) != 0) return {};
    if (auto dropped = mDropped.find(rcpId); dropped != mDropped.end() && dropped->second > 0) {
        --dropped->second;
        return {};
    }
    uint8_t answerType = kResponse;
    const auto reply = respond(rcpId, payload, answerType);
    if (!reply) return {};
    return {answer(recipient, answerType, rcpId, *reply)};
}

std::optional<std::vector<uint8_t>> SimulatedFotaDevice::respond(uint16_t rcpId, const std::vector<uint8_t>& payload,
                                                                 uint8_t& type)
{
    const RcpResponseReader in(payload);
    const uint8_t st = status(rcpId);
    const bool failing = (st & 0x7F) != 0;
    RcpPayload out;
    switch (rcpId) {
        case 0x1C07: { // version
            type = kIndication;
            const uint8_t role = in.byteAt(0).value_or(0);
            out.u8(st).u8(role).u8(static_cast<uint8_t>(mVersion.size()));
            out.append(std::vector<uint8_t>(mVersion.begin(), mVersion.end()));
            return out.bytes();
        }
        case 0x1C04: // state
            return out.u8(st).u16(mState).bytes();
        case 0x1C08: // start
        case 0x1C1B: // ping
            type = kIndication;
            return out.u8(st).bytes();
        case 0x1C0A: // start transaction
        case 0x1C03: // cancel
            return out.u8(st).bytes();
        case 0x1C00: // inquiry
            return out.u8(st)
                .u8(0x00)
                .u8(mSettings.storageType)
                .u32(mSettings.partitionAddress)
                .u32(mSettings.partitionLength)
                .bytes();
        case 0x1C06: { // write state
            const auto state = in.uint16At(0);
            if (!state) return out.u8(kStatusMalformed).bytes();
            if (!failing && !mSettings.stateWritesIgnored) mState = *state;
            return out.u8(st).bytes();
        }
        case 0x0433:   // erased status
        case 0x0431: { // digest
            type = kIndication;
            const auto storage = in.byteAt(0);
            const auto role = in.byteAt(1);
            const auto address = in.uint32At(2);
            const auto rangeLength = in.uint32At(6);
            if (!storage || !role || !address || !rangeLength) return out.u8(kStatusMalformed).bytes();
            const bool inside = inPartition(*address, *rangeLength);
            out.u8(inside ? st : kStatusOutOfRange).u8(*storage).u8(*role).u32(*address).u32(*rangeLength);
            const std::size_t offset = *address - std::min(*address, mSettings.partitionAddress);
            if (rcpId == 0x0431) {
                const auto digest =
                    inside ? chipsdk::Sha256::digest(mFlash.data() + offset, *rangeLength) : chipsdk::Sha256::Digest{};
                return out.append(std::vector<uint8_t>(digest.begin(), digest.end())).bytes();
            }
            const std::size_t bits = inside ? (*rangeLength + kBlock - 1) / kBlock : 0;
            std::vector<uint8_t> bitmap((bits + 7) / 8, 0);
            for (std::size_t bit = 0; bit < bits; ++bit)
                if (blockErased(offset + bit * kBlock)) bitmap[bit / 8] |= 0x80 >> (bit % 8);
            return out.u16(static_cast<uint16_t>(bitmap.size())).append(bitmap).bytes();
        }
        case 0x0404: { // erase
            type = kIndication;
            const auto storage = in.byteAt(0);
            const auto rangeLength = in.uint32At(1);
            const auto address = in.uint32At(5);
            if (!storage || !rangeLength || !address) return out.u8(kStatusMalformed).bytes();
            const bool inside = inPartition(*address, *rangeLength);
            if (inside && !failing) {
                const std::size_t offset = *address - mSettings.partitionAddress;
                std::fill_n(mFlash.begin() + static_cast<std::ptrdiff_t>(offset), *rangeLength, 0xFF);
            }
            return out.u8(inside ? st : kStatusOutOfRange).u8(*storage).u32(*rangeLength).u32(*address).bytes();
        }
        case 0x0402: { // page program
            const auto storage = in.byteAt(0);
            const auto count = in.byteAt(1);
            if (!storage || !count || !in.covers(2, *count * kRawPage)) return out.u8(kStatusMalformed).bytes();
            uint8_t result = st;
            std::vector<uint32_t> addresses;
            for (std::size_t page = 0; page < *count; ++page) {
                const std::size_t at = 2 + page * kRawPage;
                const uint8_t crc = payload[at];
                addresses.push_back(*in.uint32At(at + 1));
                const uint8_t* data = payload.data() + at + 5;
                if (chipsdk::CrcUtility::CRC8(data, kPage, 0x98) != crc) result = kStatusBadCrc;
                if (!inPartition(addresses.back(), kPage)) result = kStatusOutOfRange;
            }
            if (result == kStatusBadCrc) ++mCrcRejections;
            if ((result & 0x7F) == 0) {
                for (std::size_t page = 0; page < *count; ++page) {
                    const uint8_t* data = payload.data() + 2 + page * kRawPage + 5;
                    const std::size_t offset = addresses[page] - mSettings.partitionAddress;
                    for (std::size_t i = 0; i < kPage; ++i) mFlash[offset + i] &= data[i];
                }
            }
            out.u8(result).u8(*storage).u8(*count);
            for (uint32_t address : addresses) out.u32(address);
            return out.bytes();
        }
        case 0x1C01: { // integrity
            type = kIndication;
            const auto role = in.byteAt(1).value_or(0);
            const auto storage = in.byteAt(2).value_or(0);
            const bool intact = !mSettings.image.empty() && mSettings.image.size() <= mFlash.size() &&
                                std::equal(mSettings.image.begin(), mSettings.image.end(), mFlash.begin());
            return out.u8(intact ? st : kStatusIntegrity).u8(1).u8(role).u8(storage).bytes();
        }
        case 0x1C02: { // commit
            if (!failing) {
                ++mCommits;
                const bool intact = !mSettings.image.empty() && mSettings.image.size() <= mFlash.size() &&
                                    std::equal(mSettings.image.begin(), mSettings.image.end(), mFlash.begin());
                mCommitGood = intact && mState == kStateVerified;
                mRebooting = true;
                mAttemptsLeft = mSettings.rebootAttempts;
            }
            return out.u8(st).bytes();
        }
        case 0x0CD6: { // battery
            type = kIndication;
            return out.u8(st).u8(in.byteAt(0).value_or(0)).u8(mSettings.battery).bytes();
        }
        case 0x2C80: // MMI state: the byte in the status place is the state
            return out.u8(mMmiState).bytes();
        default:
            return std::nullopt;
    }
}

std::vector<uint8_t> SimulatedFotaDevice::flash()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mFlash;
}

uint16_t SimulatedFotaDevice::state()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mState;
}

std::string SimulatedFotaDevice::version()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mVersion;
}

bool SimulatedFotaDevice::rebooting()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mRebooting;
}

int SimulatedFotaDevice::commits()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCommits;
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> SimulatedFotaDevice::commands()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCommands;
}

std::vector<uint16_t> SimulatedFotaDevice::commandIds()
{
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<uint16_t> ids;
    for (const auto& [id, payload] : mCommands) ids.push_back(id);
    return ids;
}

int SimulatedFotaDevice::count(uint16_t rcpId)
{
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<int>(
        std::count_if(mCommands.begin(), mCommands.end(), [&](const auto& command) { return command.first == rcpId; }));
}

int SimulatedFotaDevice::crcRejections()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCrcRejections;
}

} // namespace chipsim
