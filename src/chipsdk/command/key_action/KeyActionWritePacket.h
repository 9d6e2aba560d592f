#pragma once

#include "chipsdk/command/NvKeyWritePacket.h"
#include "chipsdk/records/key_action/MarloGestureInfo.h"

#include <string>
#include <vector>

namespace chipsdk {

// Writes gesture settings into an earbud's NV as the firmware's key-action records. When the frame
// is built, the handle's pending settings (KeyActionData) are filtered to the earbud the table is
// for, each gesture is mapped to its records (key id of the gesture, firmware action code), and
// the records follow the NV key, 8 bytes each.
//
// Which gestures an earbud owns: gesture ids come in pairs, odd on one earbud and even on the
// other; the agent owns the even ids when the device's agent-channel flag is set. A frame without
// relay goes to the agent, a relayed one (routes 2 and 3) to the partner. The own-table write takes
// the gestures of the earbud it goes to, the peer write those of the other earbud.
//
// Records are KeyActionStruct158x (no state mask) on the newer chip families, KeyActionStruct
// (state mask by action) otherwise.
//
// Threads: built on the task's thread; reads the handle's KeyActionData, which the caller keeps
// to that thread meanwhile.
class KeyActionWritePacket : public NvKeyWritePacket {
public:
    ~KeyActionWritePacket() override;

    // The records of the gestures that belong to this table, as bytes (at least one record).
    std::vector<std::uint8_t> genKeyStruct(const std::vector<MarloGestureInfo>& gestures);
    // The records of one gesture's action as concatenated 16-digit hex texts; empty for an action
    // without records. Sets mNeedExtraKeys when the action needs the two extra records.
    std::string getGeneralKeyStruct(int gestureId, int actionId);
    // The firmware key id of a gesture (255 for an id outside 1 to 10).
    static int getKeyType(int gestureId);

    // Set while the records are built when an action needs the extra records (9, 256), (0, 257).
    bool mNeedExtraKeys = false;

protected:
    // `peerTable`: the table holds the other earbud's gestures (the peer write).
    KeyActionWritePacket(int handle, const std::string& className, std::uint16_t nvKeyId, bool peerTable);

    std::vector<std::uint8_t> nvData() override;

private:
    bool belongsToTable(int gestureId, bool agentOwnsEven) const;
    std::string recordText(int keyId, int actionCode) const;

    bool mPeerTable;
};

} // namespace chipsdk
