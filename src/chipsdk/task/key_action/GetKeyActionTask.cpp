#include "chipsdk/task/key_action/GetKeyActionTask.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/command/key_action/GetKeyActionCmd.h"
#include "chipsdk/records/key_action/KeyActionConverter.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"

#include <algorithm>
#include <map>

namespace chipsdk {

namespace {

// The key events whose gestures the SDK reports, in the order the rules run over them.
constexpr int kKeyEvents[] = {1, 2, 5, 3, 14};

// One rule for a single key event: when the event's records hold every listed action code, the event gets the
// action id. Rules run in table order; a later match replaces an earlier one.
struct EventRule {
    std::vector<uint16_t> actionCodes;
    int actionId;
};

const EventRule kEventRules[] = {
    {{0}, 0},      {{10}, 1},   {{11}, 2},   {{145}, 3},   {{144}, 5},   {{90}, 6},    {{91}, 7},
    {{83, 85}, 8}, {{146}, 10}, {{32}, 160}, {{275}, 208}, {{304}, 210}, {{305}, 211},
};

// A rule over several key events: when every listed (key event, action code) record is present, `keyEvent` gets
// the action id. Runs after the single-event rules, in table order.
struct CombinationRule {
    std::vector<std::pair<uint8_t, uint16_t>> records;
    int keyEvent;
    int actionId;
};

const CombinationRule kCombinationRules[] = {
    {{{11, 33}, {5, 34}, {6, 24}}, 5, 161},
    {{{15, 33}, {14, 34}}, 14, 161},
    {{{3, 260}}, 3, 162},
    {{{2, 258}}, 2, 163},
    {{{4, 259}, {6, 0}}, 5, 164},
    {{{14, 259}}, 14, 164},
    {{{11, 261}, {5, 262}, {6, 24}}, 5, 165},
    {{{15, 261}, {14, 262}}, 14, 165},
    {{{4, 282}, {0, 283}, {6, 0}}, 5, 166},
    {{{14, 282}, {15, 283}}, 14, 166},
    {{{11, 288}, {5, 289}, {6, 24}}, 5, 167},
    {{{15, 288}, {14, 289}}, 14, 167},
    {{{4, 291}, {0, 292}, {6, 0}}, 5, 168},
    {{{14, 291}, {15, 292}}, 14, 168},
    {{{11, 271}, {5, 272}, {6, 24}}, 5, 169},
    {{{15, 271}, {14, 272}}, 14, 169},
    {{{4, 277}, {0, 278}}, 5, 170},
    {{{14, 277}, {15, 278}}, 14, 170},
};

// The odd (side 0) gesture id of each key event; the even one (side 1) follows it.
int firstGestureId(int keyEvent)
{
    switch (keyEvent) {
        case 1:
            return 1;
        case 2:
            return 3;
        case 4:
        case 5:
            return 5;
        case 3:
            return 7;
        case 14:
            return 9;
        default:
            return -1;
    }
}

} // namespace

GetKeyActionTask::GetKeyActionTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_GESTURE_STATUS, "GetKeyActionTask", kHighPriority, 4001)
{
}

void GetKeyActionTask::genTaskCmdList()
{
    mAskedPartner = false;
    addForAgentAndPartner([this](const std::string& side, MarloCmdRecipient recipient) {
        mAskedPartner = mAskedPartner || side == "_Partner";
        addPacket(std::make_shared<GetKeyActionCmd>(mHandle), "GetKeyActionCmd" + side, recipient);
    });
}

bool GetKeyActionTask::containKeySetting(uint8_t keyEvent, uint16_t actionCode) const
{
    return std::any_of(mKeyActionStructs.begin(), mKeyActionStructs.end(), [&](const KeyActionStruct& record) {
        return record.mKeyId == keyEvent && record.mAction == actionCode;
    });
}

int GetKeyActionTask::getGestureId(bool isPartner, int keyEvent) const
{
    const int first = firstGestureId(keyEvent);
    if (first < 0) return -1;
    const auto found = device();
    const bool agentSide = found && found->GetAgentChannelFlag();
    const bool side = isPartner ? !agentSide : agentSide;
    return first + (side ? 1 : 0);
}

std::vector<MarloGestureInfo> GetKeyActionTask::parseKeyAction(bool isPartner, const std::string& hex)
{
    log("key action setting string: " + hex);
    mKeyActionStructs = KeyActionConverter::ToStruct(hex);
    return parseKeyActionStruct(isPartner);
}

std::vector<MarloGestureInfo> GetKeyActionTask::parseKeyActionStruct(bool isPartner) const
{
    std::map<int, int> actions; // key event -> action id, in ascending key-event order
    for (const int keyEvent : kKeyEvents) {
        for (const EventRule& rule : kEventRules) {
            const bool matches = std::all_of(rule.actionCodes.begin(), rule.actionCodes.end(), [&](uint16_t code) {
                return containKeySetting(static_cast<uint8_t>(keyEvent), code);
            });
            if (matches) actions[keyEvent] = rule.actionId;
        }
    }
    for (const CombinationRule& rule : kCombinationRules) {
        const bool matches = std::all_of(rule.records.begin(), rule.records.end(), [&](const auto& record) {
            return containKeySetting(record.first, record.second);
        });
        if (matches) actions[rule.keyEvent] = rule.actionId;
    }
    for (const int keyEvent : kKeyEvents) actions.emplace(keyEvent, kNoAction);

    std::vector<MarloGestureInfo> gestures;
    for (const auto& [keyEvent, actionId] : actions) gestures.emplace_back(getGestureId(isPartner, keyEvent), actionId);
    return gestures;
}

std::shared_ptr<BaseMessage> GetKeyActionTask::getResults()
{
    const auto agent = answerBytes("GetKeyActionCmd_Agent");
    const bool withPartner = mAskedPartner && isPartnerExisting();
    const auto partner = answerBytes("GetKeyActionCmd_Partner");
    if (!agent || (withPartner && !partner)) return failure("no key-action table");

    const auto data = KeyActionDataMap::getInstance()->GetKeyActionData(mHandle);
    log("KEY ACTION data init");
    data->init();
    auto hexOf = [](const std::vector<uint8_t>& bytes) { return ByteUtility::BytesToHexString(bytes).substr(2); };
    std::vector<MarloGestureInfo> list = parseKeyAction(false, hexOf(*agent));
    if (withPartner) {
        const std::vector<MarloGestureInfo> partnerList = parseKeyAction(true, hexOf(*partner));
        list.insert(list.end(), partnerList.begin(), partnerList.end());
    }
    log("GetKeyActionInfo: all key Action info = " + KeyActionConverter::ToGestureInfoListString(list));
    data->setKeyActionSettingList(std::move(list));
    return record();
}

} // namespace chipsdk
