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

// The firmware-update side of a simulated Marlo chip: answers the single-device update commands byte for byte
// from a model of the device's firmware partition.
//
// Frames in and out carry the recipient byte first ([recipient][05|flags][type][length LE16][id LE16][payload]),
// as SimulatedChip records them and as the host delivers answers; an answer repeats the request's recipient byte.
//
// The model: a firmware partition (address, length, storage type) whose bytes start as `initialFlash`; a 4 KB
// block counts as erased while all its bytes are 0xFF. Erasing sets a block to 0xFF; programming a page checks
// its CRC-8 and clears bits (flash &= data), as NOR flash does. The digest query hashes the partition's bytes.
// The integrity check passes when the partition starts with `image`. The state word starts at `initialState`.
//
// The commit answers, then the device reboots: it is absent (commands get no answer; for a device behind the
// attached one, the MMI state reads 1) until it has been asked for `rebootAttempts` times (reopen attempts of a
// local device, MMI state queries of a remote one). It comes back with the new version and state 0x0101 when the
// image had passed its integrity check and the state was 0x0211, else with the old version and its old state
// (the commit failed). With `rebootNeverReturns` it stays away.
//
// Failure injection: ids that are never answered, ids answered with a failing status, the busy bit, a low
// battery; frames the device sends on its own (stop request, MMI state notification) are built by the helpers.
//
// Thread-safe: every member may be called from any thread.
class SimulatedFotaDevice final : public LoopbackPeer {
public:
    using Frame = std::vector<uint8_t>;

    struct Settings {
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
        int rebootAttempts = 2;
        bool rebootNeverReturns = false;
        // The device at recipient 0x00 is the one updated; otherwise the device behind it (any other recipient).
        bool remote = false;
        // The device comes back from the commit's reboot with its old image (the commit failed).
        bool commitFails = false;
        // State writes are answered but not kept (a device that loses its state).
        bool stateWritesIgnored = false;
    };

    // Runs after the device answered the `nth` command (from 1) with `rcpId`, outside the device's lock; the
    // frames it returns follow the answer (a stop request, a notification). It may call the device.
    using CommandHook = std::function<std::vector<Frame>()>;

    static constexpr uint16_t kStateCommitted = 0x0101;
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
    // The device is unplugged: it answers nothing and cannot be opened until it is plugged in again.
    void unplug();
    void plugIn();

    // Frames the device sends on its own.
    static Frame stopRequest(uint8_t reason, uint8_t first = 0x01, uint8_t second = 0x02, uint8_t recipient = 0x00);
    static Frame mmiStateNotification(uint8_t state, uint8_t recipient = 0x00);
    static Frame roleHandoverReport(uint8_t result, uint8_t agentChannel);

    // Inspection.
    std::vector<uint8_t> flash();
    uint16_t state();
    std::string version();
    bool rebooting();
    int commits();
    // Every command received (id, payload), in order.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> commands();
    std::vector<uint16_t> commandIds();
    // Commands received with that id.
    int count(uint16_t rcpId);
    // Page-program commands refused for a wrong CRC-8.
    int crcRejections();

private:
    static Frame answer(uint8_t recipient, uint8_t type, uint16_t rcpId, const std::vector<uint8_t>& payload);
    std::vector<Frame> answersTo(uint8_t recipient, uint16_t rcpId, const std::vector<uint8_t>& payload);
    std::optional<std::vector<uint8_t>> respond(uint16_t rcpId, const std::vector<uint8_t>& payload, uint8_t& type);
    uint8_t status(uint16_t rcpId) const;
    bool blockErased(std::size_t offset) const;
    bool inPartition(uint32_t address, uint32_t length) const;
    void finishReboot();

    std::mutex mLock;
    Settings mSettings;
    std::vector<uint8_t> mFlash;
    uint16_t mState;
    std::string mVersion;
    bool mBusy = false;
    uint8_t mMmiState = 3;
    bool mRebooting = false;
    int mAttemptsLeft = 0;
    bool mCommitGood = false;
    int mCommits = 0;
    int mCrcRejections = 0;
    std::set<uint16_t> mSilent;
    std::map<uint16_t, uint8_t> mFailing;
    std::map<uint16_t, int> mDropped;
    std::map<std::pair<uint16_t, int>, CommandHook> mHooks;
    bool mUnplugged = false;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> mCommands;
};

} // namespace chipsim
