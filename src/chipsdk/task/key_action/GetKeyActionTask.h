#pragma once

#include "chipsdk/records/key_action/KeyActionStruct.h"
#include "chipsdk/records/key_action/MarloGestureInfo.h"
#include "chipsdk/task/SettingsTask.h"

#include <string>
#include <vector>

namespace chipsdk {

// Reads the key-action tables of the device and, when the partner exists, of the partner, decodes each into the
// five gestures of its earbud and stores the list (the device's five first) as the handle's current gesture list
// (KeyActionData), both of whose lists it clears first. Record: code 4001.
//
// Decoding: every key event the SDK knows (1, 2, 5, 3, 14) gets the action id of the first rule its records
// match, later rules replacing earlier ones, then the combination rules that span several key events; an event no
// rule gave an action gets 209. Gesture ids come in pairs, the odd one for one earbud and the even one for the
// other: the agent's side is its agent-channel flag, the partner's the opposite.
class GetKeyActionTask final : public SettingsTask {
public:
    // The action id of a key event that no rule matched.
    static constexpr int kNoAction = 209;

    explicit GetKeyActionTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // Replaces mKeyActionStructs with the records of `hex` (16 hex digits each) and decodes them.
    std::vector<MarloGestureInfo> parseKeyAction(bool isPartner, const std::string& hex);
    // The five gestures of mKeyActionStructs, in key-event order 1, 2, 3, 5, 14.
    std::vector<MarloGestureInfo> parseKeyActionStruct(bool isPartner) const;
    // Whether mKeyActionStructs holds a record with this key event and action code.
    bool containKeySetting(uint8_t keyEvent, uint16_t actionCode) const;
    // The gesture id of a key event on the agent's or the partner's side; -1 for an event without one.
    int getGestureId(bool isPartner, int keyEvent) const;

    std::vector<KeyActionStruct> mKeyActionStructs;

private:
    bool mAskedPartner = false;
};

} // namespace chipsdk
