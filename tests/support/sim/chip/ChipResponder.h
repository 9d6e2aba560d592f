#pragma once

#include "support/sim/chip/SimulatedChip.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace chipsim {

// The settings side of a simulated Marlo chip: answers the RCP commands of the settings tasks byte for byte, from
// a state the test sets up and reads back.
//
// Two earbuds: the agent answers every frame sent to it directly (whatever recipient byte: the attached device
// or a headset behind a dongle); the partner answers frames that come inside the relay wrapper (0x0D01), and its
// answer goes back wrapped as a relay indication. Each earbud has an NV store, MMI modules (read 0x2C83, write
// 0x2C82), status items (0x0901, and the equaliser group index 0x0900), the MMI state, a battery level, a firmware
// version text, an agent channel, an AWS role, noise-control state, sealing values and environment-detection data.
// The agent also answers for the partner's battery level and version (selector 1), lists the relay destinations,
// and plays the LE Audio dongle (scan, connect, device status and list, active device, link type, stream mode) and
// the crash-dump flash (regions, region spans, page reads).
//
// Commands it does not know get a bare status 0 answer. A test can silence an RCP id (no answer at all) or give
// it a failing status.
//
// Thread-safe: frames arrive on the host's transmit thread while the test reads and changes the state.
class ChipResponder {
public:
    using Bytes = std::vector<uint8_t>;

    struct Earbud {
        std::map<uint16_t, Bytes> nv;          // NV key -> value
        std::map<uint16_t, Bytes> modules;     // MMI module -> value bytes after the module number
        std::map<uint16_t, Bytes> statusItems; // status item (0x0901) -> value bytes after the status
        uint8_t mmiState = 3;
        uint8_t batteryLevel = 80;
        std::string firmwareVersion = "1.0.0";
        uint8_t agentChannel = 1;
        uint8_t awsRole = 0x40; // answers the role query (0x0CC4)
        Bytes sealing = {0, 0}; // the two sealing values
        uint8_t environmentStatus = 0;
        Bytes environmentInformation = Bytes(9, 0); // the nine information bytes
        std::vector<uint16_t> actions;              // action codes received (0x1101)
        std::vector<uint16_t> reclaims;             // NV reclaim sizes received (0x0A03)
        std::vector<uint16_t> reloads;              // NV keys reloaded
        Bytes ancCommands;                          // ANC sub-commands received (0x0A on, 0x0B off, 0x0F gain)
        std::vector<Bytes> coefficientUpdates;      // real-time equaliser payloads received
        std::vector<Bytes> hostAudioStatus;         // host audio status payloads received
    };

    struct RemoteDevice {
        Bytes address; // 7 bytes
        uint8_t handle = 0;
        uint8_t groupId = 0;
        uint8_t attribute = 0xFF;
    };

    struct Dongle {
        std::vector<RemoteDevice> connected; // answers device status and list queries
        uint8_t activeDevice = 0;
        uint8_t streamMode = 0;
        uint8_t linkType = 0;
        std::vector<std::pair<uint8_t, uint16_t>> scans; // (switch, parameter) received
        std::vector<std::pair<uint8_t, Bytes>> connects; // (flag, address) received
        // Set: connect answers echo this address instead of the one asked for.
        std::optional<Bytes> connectEcho;
    };

    struct DumpFlash {
        // Per dump type (0 exception, 1 mini): first and last region number.
        std::map<uint8_t, std::pair<uint32_t, uint32_t>> regions;
        // Per (dump type, region): length and flash address.
        std::map<std::pair<uint8_t, uint32_t>, std::pair<uint32_t, uint32_t>> spans;
        std::set<uint32_t> missingPages; // page addresses never answered
        int triggers = 0;
    };

    // Installs itself as the chip's frame handler.
    void attach(SimulatedChip& chip);

    // Runs `change` on the state under the responder's lock.
    void edit(const std::function<void(Earbud& agent, Earbud& partner, Dongle& dongle, DumpFlash& flash)>& change);
    Earbud agent() const;
    Earbud partner() const;
    Dongle dongle() const;
    DumpFlash flash() const;
    // The relay destinations the agent lists (0x0D00): two bytes per entry.
    void setRelayDestinations(Bytes entries);

    // Runs `hook` with every frame before it is answered (on the host's transmit thread, without the lock).
    void setBeforeAnswer(std::function<void(const SimulatedChip::Frame&)> hook);
    // No answer at all to commands with this id.
    void silence(uint16_t rcpId);
    // Answers to commands with this id carry `status` instead of 0 (where they have a status byte).
    void failWith(uint16_t rcpId, uint8_t status);

    // A page of the simulated flash: byte i of the page at `address` is (address + i) & 0xFF.
    static Bytes pageAt(uint32_t address);

    // Reports the dongle sends on its own, as packets for SimulatedChip::queueResponse (recipient byte first): an
    // indication with status byte 0 and then `data`.
    static Bytes dongleReport(uint16_t rcpId, const Bytes& data, uint8_t recipient = 0x00);
    // A scan report (0x2C91, or 0x2CB0 in the second form) carrying `data`.
    static Bytes scanReport(const Bytes& data, bool secondForm = false, uint8_t recipient = 0x00);
    // A connection report (0x2C92): state (1 connected, 0 disconnected), the 7 address bytes, remote id, group id.
    static Bytes connectionReport(uint8_t state, const Bytes& address, uint8_t remoteId, uint8_t groupId,
                                  uint8_t recipient = 0x00);
    // The same with the link type first (0x2CB1).
    static Bytes connectionReportWithLinkType(uint8_t linkType, uint8_t state, const Bytes& address, uint8_t remoteId,
                                              uint8_t groupId, uint8_t recipient = 0x00);

private:
    // The answer payload (after the id) and the answer type, or nothing for no answer.
    struct Answer {
        uint8_t type = 0x5B;
        Bytes payload;
        bool silent = false; // the command is known and deliberately left unanswered
    };

    void onFrame(SimulatedChip& chip, const SimulatedChip::Frame& frame);
    std::optional<Answer> answer(Earbud& earbud, bool isPartner, uint16_t rcpId, const Bytes& payload);
    std::optional<Answer> answerDongle(uint16_t rcpId, const Bytes& payload);
    std::optional<Answer> answerDump(uint16_t rcpId, const Bytes& payload);
    uint8_t statusFor(uint16_t rcpId) const;

    mutable std::mutex mLock;
    std::function<void(const SimulatedChip::Frame&)> mBeforeAnswer;
    Earbud mAgent;
    Earbud mPartner;
    Dongle mDongle;
    DumpFlash mFlash;
    Bytes mRelayDestinations;
    std::set<uint16_t> mSilenced;
    std::map<uint16_t, uint8_t> mFailures;
};

} // namespace chipsim
