#include "chipsdk/command/key_action/KeyActionWritePacket.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/records/key_action/KeyActionStruct.h"
#include "chipsdk/records/registry/ChipFamily.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

#include <optional>

namespace chipsdk {

namespace {

// Stands for the key id of the gesture itself in the action table.
constexpr int kGestureKey = -1;
constexpr int kUnknownKey = 255;

struct Record {
    int keyId;
    int actionCode;
};

// The records of one action. The gestures on keys 5 and 14 have actions of their own that span
// several keys; `forKey5` and `forKey14` hold them where they differ from `forOtherKeys`.
struct ActionRow {
    int actionId = 0;
    std::vector<Record> forOtherKeys = {};
    std::optional<std::vector<Record>> forKey5 = std::nullopt;
    std::optional<std::vector<Record>> forKey14 = std::nullopt;
    bool needsExtraRecords = false;
};

const std::vector<ActionRow>& actionTable()
{
    static const std::vector<ActionRow> table = {
        {0, {{kGestureKey, 0}}},
        {1, {{kGestureKey, 10}}},
        {2, {{kGestureKey, 11}}},
        {3, {{kGestureKey, 145}}},
        {5, {{kGestureKey, 144}}},
        {6, {{kGestureKey, 90}}},
        {7, {{kGestureKey, 91}}},
        {8, {{kGestureKey, 83}, {kGestureKey, 85}}},
        {10, {{kGestureKey, 146}}},
        {160, {{kGestureKey, 32}}},
        {161, {}, {{{11, 33}, {5, 34}, {6, 24}}}, {{{15, 33}, {14, 34}}}},
        {162, {{kGestureKey, 260}}, std::nullopt, std::nullopt, true},
        {163, {{kGestureKey, 258}}, std::nullopt, std::nullopt, true},
        {164, {{kGestureKey, 259}}, {{{4, 259}, {6, 0}}}, std::nullopt, true},
        {165, {}, {{{11, 261}, {5, 262}, {6, 24}}}, {{{15, 261}, {14, 262}}}},
        {166, {}, {{{4, 282}, {0, 283}, {6, 0}}}, {{{14, 282}, {15, 283}}}},
        {167, {}, {{{11, 288}, {5, 289}, {6, 24}}}, {{{15, 288}, {14, 289}}}},
        {168, {}, {{{4, 291}, {0, 292}, {6, 0}}}, {{{14, 291}, {15, 292}}}},
        {169, {}, {{{11, 271}, {5, 272}, {6, 24}}}, {{{15, 271}, {14, 272}}}},
        {170, {}, {{{4, 277}, {0, 278}}}, {{{14, 277}, {15, 278}}}},
        {208, {{kGestureKey, 275}}},
        {210, {{kGestureKey, 304}}},
        {211, {{kGestureKey, 305}}},
    };
    return table;
}

// Appended once after all gestures when any action asked for them.
const Record kExtraRecords[] = {{9, 256}, {0, 257}};

} // namespace

KeyActionWritePacket::KeyActionWritePacket(int handle, const std::string& className, std::uint16_t nvKeyId,
                                           bool peerTable)
    : NvKeyWritePacket(handle, className, nvKeyId), mPeerTable(peerTable)
{
}

KeyActionWritePacket::~KeyActionWritePacket() = default;

int KeyActionWritePacket::getKeyType(int gestureId)
{
    switch (gestureId) {
        case 1:
        case 2:
            return 1;
        case 3:
        case 4:
            return 2;
        case 5:
        case 6:
            return 5;
        case 7:
        case 8:
            return 3;
        case 9:
        case 10:
            return 14;
        default:
            return kUnknownKey;
    }
}

std::string KeyActionWritePacket::recordText(int keyId, int actionCode) const
{
    const auto key = static_cast<std::uint8_t>(keyId);
    const auto action = static_cast<std::uint16_t>(actionCode);
    if (usesNewerChipFamily(mHandle)) return KeyActionStruct158x(key, action).ToString();
    return KeyActionStruct(key, action).ToString();
}

std::string KeyActionWritePacket::getGeneralKeyStruct(int gestureId, int actionId)
{
    const int key = getKeyType(gestureId);
    for (const ActionRow& row : actionTable()) {
        if (row.actionId != actionId) continue;
        const std::vector<Record>* records = &row.forOtherKeys;
        if (key == 5 && row.forKey5) records = &*row.forKey5;
        if (key == 14 && row.forKey14) records = &*row.forKey14;
        if (row.needsExtraRecords) mNeedExtraKeys = true;
        std::string text;
        for (const Record& record : *records)
            text += recordText(record.keyId == kGestureKey ? key : record.keyId, record.actionCode);
        return text;
    }
    return {};
}

bool KeyActionWritePacket::belongsToTable(int gestureId, bool agentOwnsEven) const
{
    const bool relayed = mCmdRecipient == RECIPIENT_LOCAL_PARTNER || mCmdRecipient == RECIPIENT_REMOTE_PARTNER;
    // The earbud the frame goes to owns the even ids when it is the agent and the flag is set, or
    // the partner and the flag is clear; the peer table holds the other earbud's gestures.
    const bool destinationOwnsEven = relayed ? !agentOwnsEven : agentOwnsEven;
    const bool tableHoldsEven = mPeerTable ? !destinationOwnsEven : destinationOwnsEven;
    const bool even = gestureId % 2 == 0;
    return even == tableHoldsEven;
}

std::vector<std::uint8_t> KeyActionWritePacket::genKeyStruct(const std::vector<MarloGestureInfo>& gestures)
{
    mNeedExtraKeys = false;
    const auto device = DeviceRegistry::current()->GetHandlerByHandle(mHandle);
    const bool agentOwnsEven = device && device->GetAgentChannelFlag();
    std::string text;
    for (const MarloGestureInfo& gesture : gestures) {
        if (belongsToTable(gesture.getGestureId(), agentOwnsEven))
            text += getGeneralKeyStruct(gesture.getGestureId(), gesture.getActionId());
    }
    if (mNeedExtraKeys) {
        for (const Record& record : kExtraRecords) text += recordText(record.keyId, record.actionCode);
    }
    // The firmware wants at least one record: an empty binding stands for "no gestures".
    if (text.empty()) text = KeyActionStruct(0, 0, 0).ToString();
    return ByteUtility::HexStringToBytes(text);
}

std::vector<std::uint8_t> KeyActionWritePacket::nvData()
{
    const auto data = KeyActionDataMap::getInstance()->GetKeyActionData(mHandle);
    return genKeyStruct(data ? data->getToSetKeyActionSettingList() : std::vector<MarloGestureInfo>());
}

} // namespace chipsdk
