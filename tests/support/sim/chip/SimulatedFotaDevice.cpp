/*
 * Answers firmware update commands from a model in memory: an agent and an optional partner, each
 * with flash, a state word and a version. A frame enters through handle(), which unwraps relayed
 * commands and logs them; answersTo() decides whether anyone replies, and respond() applies the
 * command and builds the reply. A commit starts a simulated reboot, which the host's own polls or
 * reopen attempts count down until finishReboot() switches the versions. The public members take
 * mLock, while the private helpers that touch this state expect it held. Hooks run after the lock
 * is released.
 */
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
constexpr uint16_t kRelayId = 0x0D01;
constexpr std::size_t kBlock = 4096;
constexpr std::size_t kPage = 256;
// A page on the wire is a CRC byte, four address bytes and 256 data bytes, 261 in all.
constexpr std::size_t kRawPage = 1 + 4 + kPage;

// The codes stay below 0x80 because status() uses the top bit for the busy flag.
constexpr uint8_t kStatusOutOfRange = 0x02;
constexpr uint8_t kStatusBadCrc = 0x03;
constexpr uint8_t kStatusMalformed = 0x04;
constexpr uint8_t kStatusIntegrity = 0x05;

// The MMI state of a device behind the attached one that is not connected.
constexpr uint8_t kMmiDisconnected = 1;

} // namespace

SimulatedFotaDevice::SimulatedFotaDevice(Settings settings) : mSettings(std::move(settings))
{
    auto makeSide = [](const Side& side) {
        SideState state;
        state.settings = side;
        // Flash starts as 0x00 rather than the erased 0xFF, so a range that initialFlash does not
        // cover reads as not erased until an erase command has run on it.
        state.flash.assign(side.partitionLength, 0x00);
        // Initial contents longer than the partition are cut to it; shorter ones leave the rest at
        // 0x00.
        std::copy_n(side.initialFlash.begin(), std::min(side.initialFlash.size(), state.flash.size()),
                    state.flash.begin());
        state.state = side.initialState;
        state.version = side.version;
        return state;
    };
    if (mSettings.leAudio) mRemoteId = mSettings.leAudio->remoteId;
    // The settings double as the agent's own side; the partner exists only when they name one.
    mAgent = makeSide(mSettings);
    if (mSettings.partner) mPartner = makeSide(*mSettings.partner);
}

// Builds a whole packet, recipient first and start byte 05 next. The length counts the id as well
// as the payload, so three payload bytes give a length of 5.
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
    // On the wire the reason comes last, after the two other bytes, unlike in the parameter list.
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
    // answer() puts a recipient byte in front, so it is taken off again to leave a frame that
    // begins with its start byte.
    frame.erase(frame.begin());
    return frame;
}

SimulatedFotaDevice::Frame SimulatedFotaDevice::leAudioConnectionNotice(uint8_t state,
                                                                        const std::vector<uint8_t>& address,
                                                                        uint8_t remoteId)
{
    // Status, connection state, address, remote id, group id.
    RcpPayload payload;
    payload.u8(0x00).u8(state).append(address).u8(remoteId).u8(0x02);
    return answer(0x00, kIndication, 0x2C92, payload.bytes());
}

SimulatedFotaDevice::Frame SimulatedFotaDevice::leAudioStatus(uint8_t recipient, const std::vector<uint8_t>& address)
{
    // Each status query during a reboot uses up one attempt. With three attempts the third query
    // ends the reboot and is itself answered as connected. The order of the conditions matters:
    // the counter moves only while a reboot is running that can end.
    if (mRebooting && !mSettings.rebootNeverReturns && --mAttemptsLeft <= 0) finishReboot();
    const LeAudio& device = *mSettings.leAudio;
    // An unknown address gets the same single 0xFF as a device still rebooting.
    if (mRebooting || address != device.address) return answer(recipient, kResponse, 0x2C93, {0xFF});
    RcpPayload payload;
    // mRemoteId is read after a possible finishReboot(), so the query that ends the reboot already
    // reports the new id.
    payload.u8(0x00).append(device.address).u8(mRemoteId).u8(device.groupId).u8(device.groupByte);
    return answer(recipient, kResponse, 0x2C93, payload.bytes());
}

// A reboot makes the device vanish from the host unless behindAttached() holds, in which case the
// attached device stays present. Asking does not advance the reboot.
bool SimulatedFotaDevice::isPresent()
{
    std::lock_guard<std::mutex> guard(mLock);
    return !mUnplugged && !(mRebooting && !behindAttached());
}

// Counts down the reboot of a directly attached device: with three attempts the first two fail and
// the third succeeds. While unplugged, an attempt fails without using up the count.
bool SimulatedFotaDevice::reopenAttempt()
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mUnplugged) return false;
    if (mRebooting && !behindAttached() && !mSettings.rebootNeverReturns && --mAttemptsLeft <= 0) finishReboot();
    return !(mRebooting && !behindAttached());
}

// Needs mLock held. Ends the reboot and lets each side whose image was found good at the commit
// take its new version and the committed state. A side that was not good, or is set to fail its
// commit, comes back with its old version and state.
void SimulatedFotaDevice::finishReboot()
{
    mRebooting = false;
    // A remoteIdAfterReboot of 0 keeps the id. Otherwise commands sent to the old id go unanswered
    // from here on.
    if (mSettings.leAudio && mSettings.leAudio->remoteIdAfterReboot != 0)
        mRemoteId = mSettings.leAudio->remoteIdAfterReboot;
    for (SideState* each : {&mAgent, mPartner ? &*mPartner : nullptr}) {
        if (each == nullptr || !each->commitGood || each->settings.commitFails) continue;
        each->version = each->settings.newVersion;
        each->state = kStateCommitted;
    }
}

void SimulatedFotaDevice::unplug()
{
    std::lock_guard<std::mutex> guard(mLock);
    // While this is set, handle() drops frames without logging them, so they do not show in the
    // command counts.
    mUnplugged = true;
}

void SimulatedFotaDevice::plugIn()
{
    std::lock_guard<std::mutex> guard(mLock);
    mUnplugged = false;
}

// A lost partner stops answering but keeps its flash, state and version, which the test can still
// read and which return with it.
void SimulatedFotaDevice::setPartnerLost(bool lost)
{
    std::lock_guard<std::mutex> guard(mLock);
    mPartnerLost = lost;
}

// The hook fires once, on the nth command with this id, counted from 1 over the whole log and not
// from this call. An nth already passed does not fire, and a second hook for the same pair
// replaces the first.
void SimulatedFotaDevice::onCommand(uint16_t rcpId, int nth, CommandHook hook)
{
    std::lock_guard<std::mutex> guard(mLock);
    mHooks[{rcpId, nth}] = std::move(hook);
}

// A silenced command is still logged, but it gets no answer and does not reach respond(), so it
// changes neither flash nor state.
void SimulatedFotaDevice::setSilent(uint16_t rcpId, bool silent)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (silent)
        mSilent.insert(rcpId);
    else
        mSilent.erase(rcpId);
}

// A status other than 0 is reported in the answers that carry status(), and also keeps erases,
// state writes, page programs and commits from taking effect. 0 clears it.
void SimulatedFotaDevice::setFailingStatus(uint16_t rcpId, uint8_t status)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (status == 0)
        mFailing.erase(rcpId);
    else
        mFailing[rcpId] = status;
}

// Busy only sets the top bit of the status; commands still take effect.
void SimulatedFotaDevice::setBusy(bool busy)
{
    std::lock_guard<std::mutex> guard(mLock);
    mBusy = busy;
}

void SimulatedFotaDevice::setBattery(uint8_t level)
{
    std::lock_guard<std::mutex> guard(mLock);
    mAgent.settings.battery = level;
}

void SimulatedFotaDevice::setMmiState(uint8_t state)
{
    std::lock_guard<std::mutex> guard(mLock);
    mMmiState = state;
}

void SimulatedFotaDevice::dropAnswers(uint16_t rcpId, int count)
{
    std::lock_guard<std::mutex> guard(mLock);
    // Sets the number still to drop, replacing any remainder. The commands dropped are not carried
    // out either, since answersTo() stops before respond().
    mDropped[rcpId] = count;
}

// Joins the injected code and the busy flag: code 0x03 on a busy device gives 0x83. Needs mLock
// held.
uint8_t SimulatedFotaDevice::status(uint16_t rcpId) const
{
    const auto failing = mFailing.find(rcpId);
    const uint8_t value = failing == mFailing.end() ? 0 : failing->second;
    return static_cast<uint8_t>(value | (mBusy ? 0x80 : 0x00));
}

// Role 0 is the agent and any other value the partner. The result is null when there is no partner
// or it is lost, and callers turn that into no answer.
SimulatedFotaDevice::SideState* SimulatedFotaDevice::side(uint8_t role)
{
    if (role == 0) return &mAgent;
    return mPartner && !mPartnerLost ? &*mPartner : nullptr;
}

// The sums are 64 bits wide so that the end cannot wrap: 0xFFFFFF00 plus 0x200 would be 0x100 in
// 32 bits and pass as inside.
bool SimulatedFotaDevice::inPartition(const SideState& side, uint32_t address, uint32_t length)
{
    return address >= side.settings.partitionAddress &&
           uint64_t{address} + length <= uint64_t{side.settings.partitionAddress} + side.flash.size();
}

bool SimulatedFotaDevice::blockErased(const SideState& side, std::size_t offset)
{
    const auto begin = side.flash.begin() + static_cast<std::ptrdiff_t>(offset);
    // A partition that is not a multiple of 4096 ends in a short block, which is judged by the
    // bytes it has.
    const auto end = side.flash.begin() + static_cast<std::ptrdiff_t>(std::min(offset + kBlock, side.flash.size()));
    return std::all_of(begin, end, [](uint8_t byte) { return byte == 0xFF; });
}

// Compares the image with the start of the partition and ignores what follows it. A side without
// an image does not count as intact.
bool SimulatedFotaDevice::intact(const SideState& side)
{
    const auto& image = side.settings.image;
    return !image.empty() && image.size() <= side.flash.size() &&
           std::equal(image.begin(), image.end(), side.flash.begin());
}

// The caller must have checked the range with inPartition(), as nothing is checked here. Exactly
// length bytes are set, with no rounding to blocks.
void SimulatedFotaDevice::erase(SideState& side, uint32_t address, uint32_t length)
{
    const std::size_t offset = address - side.settings.partitionAddress;
    std::fill_n(side.flash.begin() + static_cast<std::ptrdiff_t>(offset), length, 0xFF);
}

std::vector<SimulatedFotaDevice::Frame> SimulatedFotaDevice::handle(const Frame& frame)
{
    const RcpResponseReader reader(frame);
    const auto recipient = reader.byteAt(0);
    const auto type = reader.byteAt(2);
    const auto length = reader.uint16At(3);
    auto rcpId = reader.uint16At(5);
    // The length includes the two id bytes. Below 2, the subtraction that sizes the payload would
    // wrap to a huge number.
    if (!recipient || !type || !length || !rcpId || *length < 2) return {};
    auto payload = reader.bytesAt(7, *length - 2u);
    if (!payload || *type != kCommand) return {};
    // The relay wrapper: destination type and id, then the partner's frame from its start byte.
    std::vector<uint8_t> relayHeader;
    if (*rcpId == kRelayId) {
        // Inside the wrapper, bytes 0 and 1 are the destination and byte 2 the start byte, so the
        // inner type, length, id and payload sit one place further on than in a plain frame.
        const RcpResponseReader inner(*payload);
        const auto innerType = inner.byteAt(3);
        const auto innerLength = inner.uint16At(4);
        const auto innerId = inner.uint16At(6);
        if (!innerType || !innerLength || !innerId || *innerLength < 2 || *innerType != kCommand) return {};
        const auto innerPayload = inner.bytesAt(8, *innerLength - 2u);
        if (!innerPayload) return {};
        // Kept to be put in front of the partner's answer; a header that is not empty also marks
        // the command as relayed.
        relayHeader = {(*payload)[0], (*payload)[1]};
        // From here on the inner id and payload stand for the command, so the log, hooks, silences
        // and drops go by the inner id and not by the relay's.
        rcpId = innerId;
        payload = innerPayload;
    }

    std::vector<Frame> answers;
    CommandHook hook;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mUnplugged) return {};
        // Logged before anyone decides on an answer, so silenced, dropped and misaddressed
        // commands are counted too.
        mCommands.push_back({*rcpId, *payload, !relayHeader.empty()});
        answers = answersTo(*recipient, *rcpId, *payload, relayHeader);
        // The command just logged is included, which makes nth start at 1. Relayed and direct
        // commands with the same id share one count.
        const int nth = static_cast<int>(std::count_if(
            mCommands.begin(), mCommands.end(), [&](const Command& command) { return command.rcpId == *rcpId; }));
        if (auto found = mHooks.find({*rcpId, nth}); found != mHooks.end()) {
            hook = std::move(found->second);
            mHooks.erase(found);
        }
    }
    if (hook) {
        // Called without the lock, so a hook may call members such as unplug() or
        // setPartnerLost(). The regular answer is already built and goes out first; what the hook
        // changes applies from the next command.
        for (Frame& extra : hook()) answers.push_back(std::move(extra));
    }
    return answers;
}

// Needs mLock held. The checks run from who is addressed to whether it can answer, and only a
// command that passes them all reaches respond().
std::vector<SimulatedFotaDevice::Frame> SimulatedFotaDevice::answersTo(uint8_t recipient, uint16_t rcpId,
                                                                       const std::vector<uint8_t>& payload,
                                                                       const std::vector<uint8_t>& relayHeader)
{
    const bool relayed = !relayHeader.empty();
    const bool toAttached = recipient == 0x00;
    // Comes before the reboot check below because this query must be answered during a reboot: it
    // is what counts the reboot down.
    if (mSettings.leAudio && toAttached && rcpId == 0x2C93 && !relayed) {
        if (mSilent.count(rcpId) != 0) return {};
        return {leAudioStatus(recipient, payload)};
    }
    // With LE Audio the updated device is reached by its current remote id. Otherwise recipient
    // 0x00 is the updated device when it is attached directly, and a recipient other than 0x00 is
    // when mSettings.remote is set.
    const bool toUpdated = mSettings.leAudio ? recipient == mRemoteId : toAttached != mSettings.remote;
    if (mSettings.remote && toAttached && rcpId == 0x2C80 && !relayed) {
        // The attached device knows whether the one behind it is back.
        if (mRebooting && !mSettings.rebootNeverReturns && --mAttemptsLeft <= 0) finishReboot();
        // Checked after the countdown, so polls that go unanswered still bring the device back.
        if (mSilent.count(rcpId) != 0) return {};
        return {answer(recipient, kResponse, rcpId, {mRebooting ? kMmiDisconnected : mMmiState})};
    }
    if (!toUpdated || mRebooting || mSilent.count(rcpId) != 0) return {};
    // respond() uses the partner without a null check, so a relayed command must stop here when
    // there is none.
    if (relayed && side(1) == nullptr) return {};
    if (auto dropped = mDropped.find(rcpId); dropped != mDropped.end() && dropped->second > 0) {
        --dropped->second;
        return {};
    }
    uint8_t answerType = kResponse;
    // respond() may change answerType to an indication. An empty result means that no frame is
    // sent, which differs from an error status.
    const auto reply = respond(rcpId, payload, answerType, relayed);
    if (!reply) return {};
    if (!relayed) return {answer(recipient, answerType, rcpId, *reply)};
    // The partner's answer goes back inside the relay wrapper, as an indication.
    Frame inner = answer(0x00, answerType, rcpId, *reply);
    // The wrapper carries the partner's frame from its start byte, so the recipient byte goes. The
    // receiver then finds the two destination bytes followed by 05.
    inner.erase(inner.begin());
    RcpPayload wrapped;
    wrapped.append(relayHeader).append(inner);
    return {answer(recipient, kIndication, kRelayId, wrapped.bytes())};
}

std::optional<std::vector<uint8_t>> SimulatedFotaDevice::respond(uint16_t rcpId, const std::vector<uint8_t>& payload,
                                                                 uint8_t& type, bool relayed)
{
    const RcpResponseReader in(payload);
    const uint8_t st = status(rcpId);
    // The busy bit is masked out: a device that is only busy reports 0x80 and still does the work.
    const bool failing = (st & 0x7F) != 0;
    // The device a plain command acts on: the partner when it came through the relay.
    SideState* device = relayed ? side(1) : &mAgent;
    RcpPayload out;
    switch (rcpId) {
        case 0x1C07: { // version of one side
            type = kIndication;
            // A missing role byte means the agent.
            const uint8_t role = in.byteAt(0).value_or(0);
            const SideState* named = side(role);
            if (named == nullptr) return std::nullopt;
            out.u8(st).u8(role).u8(static_cast<uint8_t>(named->version.size()));
            return out.append(std::vector<uint8_t>(named->version.begin(), named->version.end())).bytes();
        }
        case 0x0CD6: { // battery of one side
            type = kIndication;
            const uint8_t role = in.byteAt(0).value_or(0);
            const SideState* named = side(role);
            if (named == nullptr) return std::nullopt;
            return out.u8(st).u8(role).u8(named->settings.battery).bytes();
        }
        case 0x1C04: // state
            return out.u8(st).u16(device->state).bytes();
        case 0x1C12: // both states
            type = kIndication;
            // Without a partner its place holds 0xFFFF, which keeps the answer the same length.
            return out.u8(st).u16(mAgent.state).u16(mPartner ? mPartner->state : 0xFFFF).bytes();
        // These are acknowledged with the status alone; the model keeps no record of a
        // transaction, so it does not enforce an order of commands.
        case 0x1C08: // start
        case 0x1C1B: // ping
        case 0x1C10: // dual start transaction
            type = kIndication;
            return out.u8(st).bytes();
        case 0x1C0A: // start transaction
        case 0x1C03: // cancel
            return out.u8(st).bytes();
        case 0x1C00: // inquiry
            return out.u8(st)
                .u8(0x00)
                .u8(mAgent.settings.storageType)
                .u32(mAgent.settings.partitionAddress)
                .u32(mAgent.settings.partitionLength)
                .bytes();
        case 0x1C14: { // dual inquiry
            type = kIndication;
            out.u8(st).u8(0x00);
            // Without a partner the agent's partition is listed twice, so there are always two
            // entries.
            for (const SideState* each : {&mAgent, mPartner ? &*mPartner : &mAgent})
                out.u8(each->settings.storageType)
                    .u32(each->settings.partitionAddress)
                    .u32(each->settings.partitionLength);
            return out.bytes();
        }
        case 0x1C06:   // write state
        case 0x1C13: { // write both states
            const auto state = in.uint16At(0);
            if (!state) return out.u8(kStatusMalformed).bytes();
            if (rcpId == 0x1C13) type = kIndication;
            // With stateWritesIgnored the answer still reports the usual status while the state
            // stays as it was, which the host can see only by reading it back.
            if (!failing && !mSettings.stateWritesIgnored) {
                device->state = *state;
                // The second value is for the partner; if it is missing, both sides take the
                // first.
                if (rcpId == 0x1C13 && mPartner) mPartner->state = in.uint16At(2).value_or(*state);
            }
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
            const SideState* named = side(*role);
            if (named == nullptr) return std::nullopt;
            const bool inside = inPartition(*named, *address, *rangeLength);
            // The request's fields are echoed even for a range outside the partition; only the
            // status tells the difference.
            out.u8(inside ? st : kStatusOutOfRange).u8(*storage).u8(*role).u32(*address).u32(*rangeLength);
            // The min keeps an address below the partition from wrapping; such an offset is 0 and
            // is not used, because the range is not inside.
            const std::size_t offset = *address - std::min(*address, named->settings.partitionAddress);
            if (rcpId == 0x0431) {
                const auto digest = inside ? chipsdk::Sha256::digest(named->flash.data() + offset, *rangeLength)
                                           : chipsdk::Sha256::Digest{};
                return out.append(std::vector<uint8_t>(digest.begin(), digest.end())).bytes();
            }
            // One bit per 4096-byte block, counted from the requested address and rounded up:
            // 10000 bytes give 3 bits in 1 byte. The first block is the top bit, so with blocks 0
            // and 2 erased the byte is 0xA0.
            const std::size_t bits = inside ? (*rangeLength + kBlock - 1) / kBlock : 0;
            std::vector<uint8_t> bitmap((bits + 7) / 8, 0);
            for (std::size_t bit = 0; bit < bits; ++bit)
                if (blockErased(*named, offset + bit * kBlock)) bitmap[bit / 8] |= 0x80 >> (bit % 8);
            return out.u16(static_cast<uint16_t>(bitmap.size())).append(bitmap).bytes();
        }
        case 0x0404: { // erase
            type = kIndication;
            const auto storage = in.byteAt(0);
            // Here the length comes before the address, the reverse of the digest and
            // erased-status requests.
            const auto rangeLength = in.uint32At(1);
            const auto address = in.uint32At(5);
            if (!storage || !rangeLength || !address) return out.u8(kStatusMalformed).bytes();
            const bool inside = inPartition(*device, *address, *rangeLength);
            if (inside && !failing) erase(*device, *address, *rangeLength);
            return out.u8(inside ? st : kStatusOutOfRange).u8(*storage).u32(*rangeLength).u32(*address).bytes();
        }
        case 0x0432: { // erase on both sides: a half of length 0 erases nothing
            type = kIndication;
            out.u8(st);
            for (int half = 0; half < 2; ++half) {
                // Each half takes 9 bytes: storage, a four-byte length and a four-byte address.
                // The first is the agent's, the second the partner's.
                const std::size_t at = static_cast<std::size_t>(half) * 9;
                const auto storage = in.byteAt(at);
                const auto rangeLength = in.uint32At(at + 1);
                const auto address = in.uint32At(at + 5);
                if (!storage || !rangeLength || !address) return RcpPayload().u8(kStatusMalformed).bytes();
                SideState* named = side(static_cast<uint8_t>(half));
                if (*rangeLength > 0 && named != nullptr && inPartition(*named, *address, *rangeLength) && !failing)
                    erase(*named, *address, *rangeLength);
                out.u8(*storage).u32(*rangeLength).u32(*address);
            }
            return out.bytes();
        }
        case 0x0402: { // page program
            const auto storage = in.byteAt(0);
            const auto count = in.byteAt(1);
            // Two pages need 2 + 2 * 261 = 524 bytes. This check is what lets the loops below read
            // addresses and data without testing each one.
            if (!storage || !count || !in.covers(2, *count * kRawPage)) return out.u8(kStatusMalformed).bytes();
            // All pages are checked before any is written, so one bad page keeps the whole command
            // from touching flash. The last page with a fault sets the result, and within a page
            // the range outranks the CRC.
            uint8_t result = st;
            std::vector<uint32_t> addresses;
            for (std::size_t page = 0; page < *count; ++page) {
                const std::size_t at = 2 + page * kRawPage;
                addresses.push_back(*in.uint32At(at + 1));
                // The CRC covers the 256 data bytes but not the address in front of them.
                if (chipsdk::CrcUtility::CRC8(payload.data() + at + 5, kPage, 0x98) != payload[at])
                    result = kStatusBadCrc;
                if (!inPartition(*device, addresses.back(), kPage)) result = kStatusOutOfRange;
            }
            if (result == kStatusBadCrc) ++mCrcRejections;
            if ((result & 0x7F) == 0) {
                for (std::size_t page = 0; page < *count; ++page) {
                    const uint8_t* data = payload.data() + 2 + page * kRawPage + 5;
                    const std::size_t offset = addresses[page] - device->settings.partitionAddress;
                    // Programming can only clear bits, as in NOR flash: writing 0xF0 over 0x0F
                    // leaves 0x00. Data reads back as sent only where the range was erased first.
                    for (std::size_t i = 0; i < kPage; ++i) device->flash[offset + i] &= data[i];
                }
            }
            out.u8(result).u8(*storage).u8(*count);
            for (uint32_t address : addresses) out.u32(address);
            return out.bytes();
        }
        case 0x1C01: { // integrity of one side
            type = kIndication;
            const uint8_t role = in.byteAt(1).value_or(0);
            const SideState* named = side(role);
            if (named == nullptr) return std::nullopt;
            // A damaged image outranks the injected status and the busy bit; st is reported only
            // when the image is intact.
            return out.u8(intact(*named) ? st : kStatusIntegrity).u8(1).u8(role).u8(in.byteAt(2).value_or(0)).bytes();
        }
        case 0x1C02:   // commit
        case 0x1C11: { // commit both sides
            if (!failing) {
                ++mCommits;
                for (SideState* each : {&mAgent, mPartner ? &*mPartner : nullptr})
                    if (each != nullptr) each->commitGood = intact(*each) && each->state == kStateVerified;
                mRebooting = true;
                // The commit itself is still answered, because answersTo() tested mRebooting
                // before this point. Later commands to the device stay unanswered until the
                // countdown ends.
                mAttemptsLeft = mSettings.rebootAttempts;
            }
            return out.u8(st).bytes();
        }
        case 0x2C80: // MMI state: the byte in the status place is the state
            return out.u8(mMmiState).bytes();
        case 0x0D00: // available relay destinations: no status, the entries
            return mSettings.relayDestinations;
        case 0x0CC4: // AWS role: the role is the second payload byte
            return out.u8(0x00).u8(mSettings.awsRole).bytes();
        case 0x0A0C: { // NV read: only the NVDM version key is known here
            const uint16_t key = in.uint16At(0).value_or(0);
            // With no product category set, key 0x1002 falls through to the test below and gets no
            // answer, like any other unknown key.
            if (key == 0x1002 && !mSettings.productCategory.empty()) {
                const std::string& text = mSettings.productCategory;
                out.u8(st).u16(key).u16(static_cast<uint16_t>(text.size()));
                for (char each : text) out.u8(static_cast<uint8_t>(each));
                return out.bytes();
            }
            if (key != 0x1001) return std::nullopt;
            return out.u8(st).u16(key).u16(1).u8(mSettings.nvdmVersion).bytes();
        }
        // Only acknowledged: it starts no reboot and is not counted by commits().
        case 0x1102: // MCU commit
            return out.u8(st).bytes();
        case 0x1103: { // MCU update state, in the status place
            const auto& states = mSettings.mcuStates;
            // Plays the configured states in order and then repeats the last: 1, 2, 3 is answered
            // as 1, 2, 3, 3 and so on. An empty list gives 0.
            const uint8_t state = states.empty() ? 0 : states[std::min(mMcuStateAnswers++, states.size() - 1)];
            return out.u8(state).bytes();
        }
        default:
            // An unknown command gets no answer at all, so the host sees silence and not an error
            // status.
            return std::nullopt;
    }
}

// Returns a copy taken under the lock. Asking for the partner when none is configured gives the
// agent's contents, as in state() and version().
std::vector<uint8_t> SimulatedFotaDevice::flash(int sideIndex)
{
    std::lock_guard<std::mutex> guard(mLock);
    return sideIndex == kPartner && mPartner ? mPartner->flash : mAgent.flash;
}

uint16_t SimulatedFotaDevice::state(int sideIndex)
{
    std::lock_guard<std::mutex> guard(mLock);
    return sideIndex == kPartner && mPartner ? mPartner->state : mAgent.state;
}

std::string SimulatedFotaDevice::version(int sideIndex)
{
    std::lock_guard<std::mutex> guard(mLock);
    return sideIndex == kPartner && mPartner ? mPartner->version : mAgent.version;
}

bool SimulatedFotaDevice::rebooting()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mRebooting;
}

// Counts single and dual commits alike, but not those refused by an injected status.
int SimulatedFotaDevice::commits()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCommits;
}

// Lists relayed commands by their inner id and payload, without saying which ones were relayed;
// relayedCount() tells them apart.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> SimulatedFotaDevice::commands()
{
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> all;
    for (const Command& command : mCommands) all.emplace_back(command.rcpId, command.payload);
    return all;
}

std::vector<uint16_t> SimulatedFotaDevice::commandIds()
{
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<uint16_t> ids;
    for (const Command& command : mCommands) ids.push_back(command.rcpId);
    return ids;
}

// Counts commands that arrived, answered or not, both direct and relayed.
int SimulatedFotaDevice::count(uint16_t rcpId)
{
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<int>(std::count_if(mCommands.begin(), mCommands.end(),
                                          [&](const Command& command) { return command.rcpId == rcpId; }));
}

int SimulatedFotaDevice::relayedCount(uint16_t rcpId)
{
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<int>(std::count_if(mCommands.begin(), mCommands.end(), [&](const Command& command) {
        return command.rcpId == rcpId && command.relayed;
    }));
}

// Counts rejected commands rather than pages: two bad pages in one command add 1.
int SimulatedFotaDevice::crcRejections()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCrcRejections;
}

} // namespace chipsim
