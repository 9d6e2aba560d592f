#pragma once

#include "support/sim/chip/LoopbackHost.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace chipsim {

// The firmware-update side of a simulated Marlo chip: answers the update commands of one device and of an earbud
// pair (agent and partner) byte for byte from a model of each side's firmware partition.
//
// Frames in and out carry the recipient byte first ([recipient][05|flags][type][length LE16][id LE16][payload]),
// as SimulatedChip records them and as the host delivers answers; an answer repeats the request's recipient byte.
// A frame in the relay wrapper (id 0x0D01: destination type and id, then the inner frame) is for the partner; its
// answer comes back in the same wrapper, as an indication.
//
// The model of a side: a firmware partition (address, length, storage type) whose bytes start as `initialFlash`;
// a 4 KB block counts as erased while all its bytes are 0xFF. Erasing sets a block to 0xFF; programming a page
// checks its CRC-8 and clears bits (flash &= data), as NOR flash does. The digest query hashes the partition's
// bytes. The integrity check passes when the partition starts with `image`. The state word starts at
// `initialState`. Commands that name a side by a role byte (version, battery, erase status, digest, integrity)
// reach the partner with role 1; the dual commands (0x1C10-0x1C14, 0x0432) act on both sides.
//
// The commit answers, then the device reboots: it is absent (commands get no answer; for a device behind the
// attached one, the MMI state reads 1) until it has been asked for `rebootAttempts` times (reopen attempts of a
// local device, MMI state queries of a remote one). Each side comes back with its new version and state 0x0101
// when its image had passed its integrity check and its state was 0x0211, else with its old version and state
// (the commit failed). With `rebootNeverReturns` it stays away.
//
// Also answered: the available relay destinations (0x0D00), the AWS role (0x0CC4), the NVDM version NV key
// (0x0A0C, key 0x1001) and, when the settings give one, the product-category NV key (key 0x1002), the MCU commit
// (0x1102) and MCU update state (0x1103).
//
// Failure injection: ids that are never answered, ids answered with a failing status, the busy bit, a low
// battery, a lost partner; frames the device sends on its own (stop request, MMI state notification, role
// handover) are built by the helpers.
//
// Thread-safe: every member may be called from any thread.
class SimulatedFotaDevice final : public LoopbackPeer {
public:
    using Frame = std::vector<uint8_t>;

    // One side's firmware partition and what it reports.
    struct Side {
        std::string version = "1.0.0";
        std::string newVersion = "2.0.0";
        uint16_t initialState = 0xFFFF;
        uint8_t storageType = 0x01;
        uint32_t partitionAddress = 0x00100000;
        uint32_t partitionLength = 0x00200000;
        // The partition's bytes at start; shorter than the partition: the rest is 0x00 (an old image).
        std::vector<uint8_t> initialFlash;
        // The firmware the update is expected to write (the integrity check compares against it).
        std::vector<uint8_t> image;
        uint8_t battery = 80;
        // The side comes back from the commit's reboot with its old image (its commit failed).
        bool commitFails = false;
    };

    // An LE Audio device behind the dongle, which is the attached device (recipient 0x00). The dongle reports the
    // device's status by its address (0x2C93: connected with its remote id and group bytes, or 0xFF while it is
    // away); the device itself takes frames under the recipient byte of its remote id only.
    struct LeAudio {
        std::vector<uint8_t> address;
        uint8_t remoteId = 0x05;
        uint8_t groupId = 0x02;
        uint8_t groupByte = 0x10;
        // The remote id the device comes back with after the commit's reboot; 0 keeps the old one.
        uint8_t remoteIdAfterReboot = 0;
    };

    // The agent's side is the settings' own; a pair adds a partner.
    struct Settings : Side {
        std::optional<Side> partner;
        int rebootAttempts = 2;
        bool rebootNeverReturns = false;
        // The device at recipient 0x00 is the one updated; otherwise the device behind it (any other recipient).
        bool remote = false;
        // A device behind an LE Audio dongle (implies `remote`); its reboot ends after `rebootAttempts` status
        // queries to the dongle.
        std::optional<LeAudio> leAudio;
        // State writes are answered but not kept (a device that loses its state).
        bool stateWritesIgnored = false;
        // The 0x0D00 answer: (destination type, id) entries.
        std::vector<uint8_t> relayDestinations{0x00, 0x02, 0x05, 0x01};
        uint8_t awsRole = 0x40;
        uint8_t nvdmVersion = 1;
        // The product-category NV key (0x1002) as the device answers it; empty: not answered.
        std::string productCategory;
        // The MCU update states answered one after another; the last one repeats.
        std::vector<uint8_t> mcuStates{0};
    };

    // Runs after the device answered the `nth` command (from 1) with `rcpId`, outside the device's lock; the
    // frames it returns follow the answer (a stop request, a notification). It may call the device.
    using CommandHook = std::function<std::vector<Frame>()>;

    static constexpr uint16_t kStateCommitted = 0x0101;
    static constexpr int kAgent = 0;
    static constexpr int kPartner = 1;
    static constexpr uint16_t kStateVerified = 0x0211;

    explicit SimulatedFotaDevice(Settings settings);

    // The answers to one frame from the host (none for a frame it ignores or cannot parse).
    std::vector<Frame> handle(const Frame& frame) override;

    // Whether the attached device can be opened (false while a local device reboots).
    bool isPresent() override;
    // One reopen attempt of the host: counts towards the return of a rebooting local device.
    bool reopenAttempt() override;

    // Failure injection.
    void setSilent(uint16_t rcpId, bool silent);
    void setFailingStatus(uint16_t rcpId, uint8_t status);
    void setBusy(bool busy);
    void setBattery(uint8_t level);
    void setMmiState(uint8_t state);
    // The next `count` answers to `rcpId` are withheld, later ones are sent.
    void dropAnswers(uint16_t rcpId, int count);
    void onCommand(uint16_t rcpId, int nth, CommandHook hook);
    // The partner is gone (or back): nothing for it is answered.
    void setPartnerLost(bool lost);
    // The device is unplugged: it answers nothing and cannot be opened until it is plugged in again.
    void unplug();
    void plugIn();

    // Frames the device sends on its own.
    static Frame stopRequest(uint8_t reason, uint8_t first = 0x01, uint8_t second = 0x02, uint8_t recipient = 0x00);
    static Frame mmiStateNotification(uint8_t state, uint8_t recipient = 0x00);
    static Frame roleHandoverReport(uint8_t result, uint8_t agentChannel);
    // The dongle's notice that the device at `address` connected (state 1) or disconnected (0).
    static Frame leAudioConnectionNotice(uint8_t state, const std::vector<uint8_t>& address, uint8_t remoteId = 0x05);

    // Inspection; `side` is kAgent or kPartner.
    std::vector<uint8_t> flash(int side = kAgent);
    uint16_t state(int side = kAgent);
    std::string version(int side = kAgent);
    bool rebooting();
    int commits();
    // Every command received (id, payload), in order.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> commands();
    std::vector<uint16_t> commandIds();
    // Commands received with that id (relayed ones included).
    int count(uint16_t rcpId);
    // Commands with that id the partner received through the relay wrapper.
    int relayedCount(uint16_t rcpId);
    // Page-program commands refused for a wrong CRC-8.
    int crcRejections();

private:
    struct SideState {
        Side settings;
        std::vector<uint8_t> flash;
        uint16_t state = 0xFFFF;
        std::string version;
        bool commitGood = false;
    };
    struct Command {
        uint16_t rcpId = 0;
        std::vector<uint8_t> payload;
        bool relayed = false;
    };

    static Frame answer(uint8_t recipient, uint8_t type, uint16_t rcpId, const std::vector<uint8_t>& payload);
    std::vector<Frame> answersTo(uint8_t recipient, uint16_t rcpId, const std::vector<uint8_t>& payload,
                                 const std::vector<uint8_t>& relayHeader);
    std::optional<std::vector<uint8_t>> respond(uint16_t rcpId, const std::vector<uint8_t>& payload, uint8_t& type,
                                                bool relayed);
    // The side a role byte names; null for the partner of a device without one (or a lost one).
    SideState* side(uint8_t role);
    uint8_t status(uint16_t rcpId) const;
    static bool blockErased(const SideState& side, std::size_t offset);
    static bool inPartition(const SideState& side, uint32_t address, uint32_t length);
    static bool intact(const SideState& side);
    static void erase(SideState& side, uint32_t address, uint32_t length);
    void finishReboot();
    bool behindAttached() const { return mSettings.remote || mSettings.leAudio.has_value(); }
    // The dongle's status answer about the LE Audio device at `address` (counts as a reboot poll).
    Frame leAudioStatus(uint8_t recipient, const std::vector<uint8_t>& address);

    std::mutex mLock;
    Settings mSettings;
    SideState mAgent;
    std::optional<SideState> mPartner;
    bool mPartnerLost = false;
    bool mBusy = false;
    uint8_t mMmiState = 3;
    bool mRebooting = false;
    uint8_t mRemoteId = 0; // the LE Audio device's remote id now
    int mAttemptsLeft = 0;
    int mCommits = 0;
    int mCrcRejections = 0;
    std::size_t mMcuStateAnswers = 0;
    std::set<uint16_t> mSilent;
    std::map<uint16_t, uint8_t> mFailing;
    std::map<uint16_t, int> mDropped;
    std::map<std::pair<uint16_t, int>, CommandHook> mHooks;
    bool mUnplugged = false;
    std::vector<Command> mCommands;
};

} // namespace chipsim
