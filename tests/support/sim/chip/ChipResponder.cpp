/*
 * Plays the far end of the RCP link for tests: it takes each command frame the host sends to a
 * SimulatedChip and queues the answer that a dongle, an agent earbud or its relayed partner would
 * give. onFrame() unpacks the frame, picks the answering side and wraps the reply, while the
 * answer functions read and change the state kept for that side. Tests prepare and inspect this
 * state through edit() and the snapshot getters, and one mutex guards all of it. The report
 * builders at the end only form unsolicited frames, which the caller has to queue.
 */
#include "support/sim/chip/ChipResponder.h"

#include <algorithm>

namespace chipsim {

namespace {

using Bytes = ChipResponder::Bytes;

constexpr uint8_t kCommand = 0x5A;
constexpr uint8_t kResponse = 0x5B;
constexpr uint8_t kLogDump = 0x5C;
constexpr uint8_t kIndication = 0x5D;
// Identifies the relay wrapper in both directions: on the command that carries a frame to the
// partner and on the indication that brings its answer back.
constexpr uint16_t kRelayId = 0x0D01;
constexpr std::size_t kPageLength = 256;

// Little endian, so 0C 0A reads as 0x0A0C. A field that does not fit entirely reads as 0, which
// lets the handlers below take short payloads without a length check of their own.
uint16_t u16At(const Bytes& bytes, std::size_t at)
{
    if (bytes.size() < at + 2) return 0;
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// As u16At(), with 0 for a field that is cut short. Each byte is widened before its shift, so a
// top byte of 0x80 or more does not run into the sign bit of an int.
uint32_t u32At(const Bytes& bytes, std::size_t at)
{
    if (bytes.size() < at + 4) return 0;
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

void put16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

// The head is taken by value and grown, so the caller's bytes stay as they were and a braced list
// can be passed directly.
Bytes concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// The handler keeps a bare pointer to this responder, so the responder must outlive the last frame
// the chip delivers to it.
void ChipResponder::attach(SimulatedChip& chip)
{
    chip.setFrameHandler([this](SimulatedChip& self, const SimulatedChip::Frame& frame) { onFrame(self, frame); });
}

void ChipResponder::edit(
    const std::function<void(Earbud& agent, Earbud& partner, Dongle& dongle, DumpFlash& flash)>& change)
{
    // The change runs with the lock held, so a command is answered either wholly before or wholly
    // after it. It must not call other members that lock, such as agent() or silence(), because
    // the mutex is not recursive.
    std::lock_guard<std::mutex> guard(mLock);
    change(mAgent, mPartner, mDongle, mFlash);
}

// Returns a copy taken under the lock. It does not follow later commands, so a test has to call
// again to see their effect.
ChipResponder::Earbud ChipResponder::agent() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mAgent;
}

ChipResponder::Earbud ChipResponder::partner() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mPartner;
}

ChipResponder::Dongle ChipResponder::dongle() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mDongle;
}

ChipResponder::DumpFlash ChipResponder::flash() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mFlash;
}

// The bytes are sent back verbatim as the whole payload of the 0x0D00 answer, so the caller
// supplies them already encoded.
void ChipResponder::setRelayDestinations(Bytes entries)
{
    std::lock_guard<std::mutex> guard(mLock);
    mRelayDestinations = std::move(entries);
}

// The hook runs on the thread that delivers the frame, once for each well-formed command,
// including those that are then silenced.
void ChipResponder::setBeforeAnswer(std::function<void(const SimulatedChip::Frame&)> hook)
{
    std::lock_guard<std::mutex> guard(mLock);
    mBeforeAnswer = std::move(hook);
}

// For a relayed command this is the id of the inner frame, not 0x0D01. A silenced command is
// dropped before its handler runs, so it leaves no trace in the recorded state either. The id
// counts for agent and partner alike.
void ChipResponder::silence(uint16_t rcpId)
{
    std::lock_guard<std::mutex> guard(mLock);
    mSilenced.insert(rcpId);
}

// A second call for the same id replaces the status, and status 0 restores success. Answers
// without a status byte, such as 0x0D00 and 0x2C80, are not affected.
void ChipResponder::failWith(uint16_t rcpId, uint8_t status)
{
    std::lock_guard<std::mutex> guard(mLock);
    mFailures[rcpId] = status;
}

// The content follows from the address alone, so a test can compute what it expects: address
// 0x1010 gives 10 11 ... FF 00 ... 0F. Addresses on a 256-byte boundary all give 00 to FF.
Bytes ChipResponder::pageAt(uint32_t address)
{
    Bytes page(kPageLength);
    for (std::size_t i = 0; i < kPageLength; ++i) page[i] = static_cast<uint8_t>((address + i) & 0xFF);
    return page;
}

// Takes no lock itself; the answer functions call it while onFrame() holds the mutex.
uint8_t ChipResponder::statusFor(uint16_t rcpId) const
{
    const auto found = mFailures.find(rcpId);
    return found == mFailures.end() ? 0 : found->second;
}

void ChipResponder::onFrame(SimulatedChip& chip, const SimulatedChip::Frame& frame)
{
    // [recipient][05|flags][type][length LE][id LE][payload]
    if (frame.size() < 7 || frame[2] != kCommand) return;
    std::function<void(const SimulatedChip::Frame&)> hook;
    {
        // The hook is copied under the lock and called after its release, so it may use edit(),
        // silence() or failWith(). What it changes already counts for the answer to this very
        // frame.
        std::lock_guard<std::mutex> guard(mLock);
        hook = mBeforeAnswer;
    }
    if (hook) hook(frame);
    const uint8_t recipient = frame[0];
    const uint16_t rcpId = u16At(frame, 5);
    // The payload is whatever follows the 7 header bytes. The length field is not consulted, so
    // the chip has to deliver exactly one frame per call.
    Bytes payload(frame.begin() + 7, frame.end());

    std::optional<Answer> reply;
    bool relayed = false;
    Bytes relayDestination;
    // For a direct command this stays the outer id, so the reply below can be built the same way
    // in both cases.
    uint16_t innerId = rcpId;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // The smallest wrapper holds 2 destination bytes and a 6-byte inner header with no
        // payload. A shorter one is handled as an ordinary command to the agent and gets a bare
        // status.
        if (rcpId == kRelayId && payload.size() >= 2 + 6) {
            // The relay wrapper: destination (2), then the partner's own frame from its start byte.
            relayed = true;
            relayDestination = Bytes(payload.begin(), payload.begin() + 2);
            const Bytes inner(payload.begin() + 2, payload.end());
            // The inner frame has no recipient byte, so its id sits at 4 and its payload at 6, one
            // less than in the outer frame.
            innerId = u16At(inner, 4);
            if (mSilenced.count(innerId) != 0) return;
            reply = answer(mPartner, true, innerId, Bytes(inner.begin() + 6, inner.end()));
        } else {
            if (mSilenced.count(rcpId) != 0) return;
            // The order decides who owns an id: dongle, then dump, then agent, whose handler
            // answers any id. Relayed commands skip the first two, so a dongle id sent to the
            // partner gets only its default answer.
            reply = answerDongle(rcpId, payload);
            if (!reply) reply = answerDump(rcpId, payload);
            if (!reply) reply = answer(mAgent, false, rcpId, payload);
        }
    }
    if (!reply || reply->silent) return;
    // The lock is released by now, so the chip's queue is never entered with it held.
    Bytes inner = SimulatedChip::rcpFrame(reply->type, innerId, reply->payload);
    if (!relayed) {
        chip.queueResponse(concat({recipient}, inner));
        return;
    }
    // The partner's answer comes back as a relay indication around its own frame.
    Bytes wrapped{recipient, 0x05, kIndication};
    // The length counts the id and all that follows it. The inner size less its 4 bytes before the
    // id is the inner length; the 8 added are those 4 bytes again, the relay id and the
    // destination. An inner frame of 7 bytes gives 11: 2 + 2 + 7.
    put16(wrapped, static_cast<uint16_t>(inner.size() - 4 + 8));
    put16(wrapped, kRelayId);
    wrapped.insert(wrapped.end(), relayDestination.begin(), relayDestination.end());
    chip.queueResponse(concat(wrapped, inner));
}

// Serves both earbuds; the reference makes writes last in the side that was addressed. The caller
// holds the lock, which also covers the reads of mPartner. An injected status blocks the stored
// change only where a case tests it (0x0A0D, 0x2C82, 0x0900); the others record or store
// regardless.
std::optional<ChipResponder::Answer> ChipResponder::answer(Earbud& earbud, bool isPartner, uint16_t rcpId,
                                                           const Bytes& payload)
{
    const uint8_t status = statusFor(rcpId);
    Answer reply;
    switch (rcpId) {
        case 0x0A0C: { // NV read: key, maximum length -> status, key, n, data
            const uint16_t key = u16At(payload, 0);
            // An unknown key is no error: it answers with the status, the key and a size of 0.
            const auto found = earbud.nv.find(key);
            const Bytes value = found == earbud.nv.end() ? Bytes() : found->second;
            reply.payload = {status};
            put16(reply.payload, key);
            put16(reply.payload, static_cast<uint16_t>(value.size()));
            reply.payload.insert(reply.payload.end(), value.begin(), value.end());
            return reply;
        }
        case 0x0A0D: { // NV write: key, data -> status, key
            const uint16_t key = u16At(payload, 0);
            // The payload 34 12 01 stores the single byte 01 under key 0x1234. The min() keeps the
            // start within a payload shorter than the key.
            if (status == 0)
                earbud.nv[key] = Bytes(payload.begin() + std::min<std::size_t>(2, payload.size()), payload.end());
            reply.payload = {status};
            put16(reply.payload, key);
            return reply;
        }
        case 0x0A03: // NV reclaim: size
            earbud.reclaims.push_back(u16At(payload, 0));
            reply.payload = {status};
            return reply;
        case 0x0A09: // NV reload: key
            earbud.reloads.push_back(u16At(payload, 0));
            reply.payload = {status};
            return reply;
        case 0x2C83: { // MMI module read: module -> status, module, value
            const uint16_t module = u16At(payload, 0);
            reply.payload = {status};
            put16(reply.payload, module);
            const auto found = earbud.modules.find(module);
            if (found != earbud.modules.end())
                reply.payload.insert(reply.payload.end(), found->second.begin(), found->second.end());
            return reply;
        }
        case 0x2C82: { // MMI module write: module, value -> status, module
            const uint16_t module = u16At(payload, 0);
            if (status == 0 && payload.size() >= 2) earbud.modules[module] = Bytes(payload.begin() + 2, payload.end());
            reply.payload = {status};
            put16(reply.payload, module);
            return reply;
        }
        case 0x0901: { // status item: item -> item, status, value
            const uint16_t item = u16At(payload, 0);
            put16(reply.payload, item);
            reply.payload.push_back(status);
            const auto found = earbud.statusItems.find(item);
            if (found != earbud.statusItems.end())
                reply.payload.insert(reply.payload.end(), found->second.begin(), found->second.end());
            return reply;
        }
        case 0x0900: { // equaliser group index: item, index -> item, status
            const uint16_t item = u16At(payload, 0);
            // The index replaces the item's whole value with one byte, which a later 0x0901 for
            // the same item returns.
            if (status == 0 && payload.size() >= 3) earbud.statusItems[item] = {payload[2]};
            put16(reply.payload, item);
            reply.payload.push_back(status);
            return reply;
        }
        case 0x2C80: // MMI state: no status byte
            reply.payload = {earbud.mmiState};
            return reply;
        case 0x1101: // action code
            earbud.actions.push_back(u16At(payload, 0));
            reply.payload = {status};
            return reply;
        case 0x0CD6: { // battery: selector -> status, selector, level (indication)
            const uint8_t selector = payload.empty() ? 0 : payload[0];
            // Selector 1 sent to the agent asks for the partner's level. Through the relay the
            // partner answers for itself whatever the selector. The version command below follows
            // the same rule.
            const uint8_t level = selector == 1 && !isPartner ? mPartner.batteryLevel : earbud.batteryLevel;
            reply.type = kIndication;
            reply.payload = {status, selector, level};
            return reply;
        }
        case 0x1C07: { // version: selector -> status, selector, n, text (indication)
            const uint8_t selector = payload.empty() ? 0 : payload[0];
            const std::string& text = selector == 1 && !isPartner ? mPartner.firmwareVersion : earbud.firmwareVersion;
            reply.type = kIndication;
            // The size travels in one byte, so it is exact for texts of up to 255 bytes.
            reply.payload = {status, selector, static_cast<uint8_t>(text.size())};
            reply.payload.insert(reply.payload.end(), text.begin(), text.end());
            return reply;
        }
        case 0x0CD4: // agent channel
            reply.payload = {status, earbud.agentChannel};
            return reply;
        case 0x0CC4: // AWS role: no status byte is tested, the role follows it
            reply.payload = {status, earbud.awsRole};
            return reply;
        case 0x0D00: // relay destinations: the entries alone
            reply.payload = mRelayDestinations;
            return reply;
        case 0x0E06: { // noise control: 00, sub-command, ... -> status, sub-command[, x, gain]
            const uint8_t sub = payload.size() >= 2 ? payload[1] : 0;
            earbud.ancCommands.push_back(sub);
            reply.payload = {status, sub};
            // The command 00 0F 02 10 is answered with status, 0F 00 02 10; other sub-commands are
            // answered with two bytes.
            if (sub == 0x0F && payload.size() >= 4)
                reply.payload.insert(reply.payload.end(), {0x00, payload[2], payload[3]});
            return reply;
        }
        case 0x0E13: { // sealing test: mode, 01 -> indication: status, mode, ..., the two values at 13-14
            reply.type = kIndication;
            // Fifteen bytes leave room for exactly the two values at 13 and 14. The copy below is
            // capped at 2, and absent values stay 0.
            reply.payload = Bytes(15, 0);
            reply.payload[0] = status;
            reply.payload[1] = payload.empty() ? 0 : payload[0];
            std::copy_n(earbud.sealing.begin(), std::min<std::size_t>(2, earbud.sealing.size()),
                        reply.payload.begin() + 13);
            return reply;
        }
        case 0x0E17: // environment detection: 03 02 reads the status, 03 s sets it; both answer with it
            // Sub-value 02 is the read, so it never becomes the stored status. A set takes effect
            // before the answer is formed: 03 05 returns status, 03 05.
            if (payload.size() >= 2 && payload[1] != 0x02) earbud.environmentStatus = payload[1];
            reply.payload = {status, 0x03, earbud.environmentStatus};
            return reply;
        case 0x0E15: // environment information: 03 -> status, 03, nine bytes
            reply.payload = concat({status, 0x03}, earbud.environmentInformation);
            return reply;
        case 0x0E03: // real-time equaliser: 00, coefficients
            earbud.coefficientUpdates.push_back(
                Bytes(payload.begin() + std::min<std::size_t>(1, payload.size()), payload.end()));
            reply.payload = {status};
            return reply;
        case 0x09FD: // host audio status
            earbud.hostAudioStatus.push_back(payload);
            reply.payload = {status};
            return reply;
        default:
            // An id without a case is acknowledged with its status alone, so failWith() works for
            // it too and the host is not left waiting.
            reply.payload = {status};
            return reply;
    }
}

// Returns nullopt for an id that is not the dongle's, which passes the command on to the next
// handler.
std::optional<ChipResponder::Answer> ChipResponder::answerDongle(uint16_t rcpId, const Bytes& payload)
{
    const uint8_t status = statusFor(rcpId);
    Answer reply;
    switch (rcpId) {
        case 0x2C90: // scan: switch, parameter
            // The parameter follows the switch byte: 01 2C 01 is recorded as switch 1 and
            // parameter 0x012C.
            mDongle.scans.emplace_back(payload.empty() ? 0 : payload[0], u16At(payload, 1));
            reply.payload = {status};
            return reply;
        case 0x2C92: { // connect: flag, address -> status, state, address
            const uint8_t flag = payload.empty() ? 0 : payload[0];
            const Bytes address(payload.begin() + std::min<std::size_t>(1, payload.size()), payload.end());
            // The attempt is only recorded. It does not add to the connected devices, so a test
            // puts the device there with edit() and queues a connection report itself.
            mDongle.connects.emplace_back(flag, address);
            // A set connectEcho replaces the requested address in the answer, which lets a test
            // reply for a different device.
            reply.payload = concat({status, flag}, mDongle.connectEcho.value_or(address));
            return reply;
        }
        case 0x2C93: { // device status: address -> 00 address handle group attribute, or FF
            // The whole payload must equal the stored address. A miss always answers FF, even when
            // failWith() has set another status.
            const auto found = std::find_if(mDongle.connected.begin(), mDongle.connected.end(),
                                            [&](const RemoteDevice& device) { return device.address == payload; });
            if (found == mDongle.connected.end()) {
                reply.payload = {0xFF};
                return reply;
            }
            reply.payload = concat({status}, found->address);
            reply.payload.insert(reply.payload.end(), {found->handle, found->groupId, found->attribute});
            return reply;
        }
        case 0x2C94: // device list: status, 10-byte entries
            reply.payload = {status};
            for (const RemoteDevice& device : mDongle.connected) {
                // The entries have no separators or count, so they come to 10 bytes only if each
                // stored address has 7.
                reply.payload.insert(reply.payload.end(), device.address.begin(), device.address.end());
                reply.payload.insert(reply.payload.end(), {device.handle, device.groupId, device.attribute});
            }
            return reply;
        case 0x2C95: { // active device: 00 FF reads it, 01 d sets it
            const uint8_t kind = payload.empty() ? 0 : payload[0];
            if (kind == 0x01 && payload.size() >= 2) mDongle.activeDevice = payload[1];
            reply.payload = {status, kind};
            if (kind == 0x00) reply.payload.push_back(mDongle.activeDevice);
            return reply;
        }
        case 0x2CB2: // link type
            if (!payload.empty()) mDongle.linkType = payload[0];
            reply.payload = {status};
            return reply;
        case 0x2206: // stream mode read
            reply.payload = {status, mDongle.streamMode};
            return reply;
        case 0x2205: // stream mode write
            if (!payload.empty()) mDongle.streamMode = payload[0];
            reply.payload = {status};
            return reply;
        default:
            return std::nullopt;
    }
}

std::optional<ChipResponder::Answer> ChipResponder::answerDump(uint16_t rcpId, const Bytes& payload)
{
    const uint8_t status = statusFor(rcpId);
    Answer reply;
    switch (rcpId) {
        case 0x1E07: // trigger: answered as a log-dump message
            ++mFlash.triggers;
            reply.type = kLogDump;
            reply.payload = {status};
            return reply;
        case 0x1E04: { // regions of a dump type -> status, 00, first, last
            const auto found = mFlash.regions.find(payload.empty() ? 0 : payload[0]);
            // An unknown dump type gets first 1 and last 0, a range that holds no region.
            const auto range = found == mFlash.regions.end() ? std::make_pair(1u, 0u) : found->second;
            reply.payload = {status, 0x00};
            put32(reply.payload, range.first);
            put32(reply.payload, range.second);
            return reply;
        }
        case 0x1E05: { // span of one region -> status, 00, length, address
            // The key is the pair of type and region: 02 05 00 00 00 looks up region 5 of type 2.
            // An unknown pair gives length 0 and address 0.
            const auto found = mFlash.spans.find({payload.empty() ? uint8_t{0} : payload[0], u32At(payload, 1)});
            const auto span = found == mFlash.spans.end() ? std::make_pair(0u, 0u) : found->second;
            reply.payload = {status, 0x00};
            put32(reply.payload, span.first);
            put32(reply.payload, span.second);
            return reply;
        }
        case 0x0403: { // page read: storage, count, address -> status, 00, storage, count, address, page
            const uint32_t address = u32At(payload, 2);
            // A missing page gets no answer at all rather than an error status, so the host's read
            // has to time out.
            if (mFlash.missingPages.count(address) != 0) return Answer{kResponse, {}, true};
            reply.payload = {status, 0x00, payload.size() > 0 ? payload[0] : uint8_t{0},
                             payload.size() > 1 ? payload[1] : uint8_t{0}};
            put32(reply.payload, address);
            const Bytes page = pageAt(address);
            reply.payload.insert(reply.payload.end(), page.begin(), page.end());
            return reply;
        }
        default:
            return std::nullopt;
    }
}

// Puts the recipient byte and a zero status in front of the data, as an indication no command
// asked for. No state is read or changed, so a report need not agree with what the dongle handlers
// answer.
ChipResponder::Bytes ChipResponder::dongleReport(uint16_t rcpId, const Bytes& data, uint8_t recipient)
{
    return concat({recipient}, SimulatedChip::rcpFrame(kIndication, rcpId, concat({0x00}, data)));
}

ChipResponder::Bytes ChipResponder::scanReport(const Bytes& data, bool secondForm, uint8_t recipient)
{
    return dongleReport(secondForm ? 0x2CB0 : 0x2C91, data, recipient);
}

ChipResponder::Bytes ChipResponder::connectionReport(uint8_t state, const Bytes& address, uint8_t remoteId,
                                                     uint8_t groupId, uint8_t recipient)
{
    Bytes data = concat({state}, address);
    data.insert(data.end(), {remoteId, groupId});
    return dongleReport(0x2C92, data, recipient);
}

// Differs from connectionReport() in its id and in the link type before the state: the payload is
// 00, link type, state, address, remote id, group id.
ChipResponder::Bytes ChipResponder::connectionReportWithLinkType(uint8_t linkType, uint8_t state, const Bytes& address,
                                                                 uint8_t remoteId, uint8_t groupId, uint8_t recipient)
{
    Bytes data = concat({linkType, state}, address);
    data.insert(data.end(), {remoteId, groupId});
    return dongleReport(0x2CB1, data, recipient);
}

} // namespace chipsim
