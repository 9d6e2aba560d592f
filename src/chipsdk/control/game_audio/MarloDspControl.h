#pragma once

#include "chipsdk/engine/MarloCommonControl.h"

#include <memory>
#include <vector>

namespace chipsdk {

// The game-audio settings of a headset: the game/chat balance settings, the game/chat mix ratio and the game
// microphone volume. Each call becomes one reported settings task; the control checks nothing and refuses nothing.
// The two setters take the low 8 bits of the call's first number (300 is sent as 44); the balance setter writes the
// gain settings the SDK holds for the device, so its call carries no value.
//
// Threads: execApi on whichever thread the device's API scheduler starts a call on; the tasks' records on the
// host's receive thread (see MarloCommonControl). The control adds no state or lock of its own.
class MarloDspControl final : public MarloCommonControl {
public:
    static constexpr const char* kLockerKey = "DspControlKey";

    // The calls this control runs; the last four have no name of their own among the API values.
    static constexpr MarloApi kGetBalanceSettings = MarloApi::GET_GAME_CHAT_BALANCE_SETTINGS; // 52
    static constexpr MarloApi kSetBalanceSettings = MarloApi::SET_GAME_CHAT_BALANCE_SETTINGS; // 53
    static constexpr MarloApi kGetMixRatio = static_cast<MarloApi>(54);
    static constexpr MarloApi kSetMixRatio = static_cast<MarloApi>(55);
    static constexpr MarloApi kGetMicVolume = static_cast<MarloApi>(56);
    static constexpr MarloApi kSetMicVolume = static_cast<MarloApi>(57);

    MarloDspControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);

    bool isNotifyFromDevice(std::vector<uint8_t>&) override { return false; }
    // Runs a game-audio call; any other call is logged and left alone (false, nothing reported).
    bool execApi(ApiObject api) override;

    void DoGetGameChatBalanceSettings(ApiObject api);
    void DoSetGameChatBalanceSettings(ApiObject api);
    void DoGetGameChatMixRatio(ApiObject api);
    void DoSetGameChatMixRatio(ApiObject api);
    void DoGetGameMicVolume(ApiObject api);
    void DoSetGameMicVolume(ApiObject api);

private:
    void queue(const char* step, std::shared_ptr<MarloBaseTask> task);
    // Queues a setter whose one byte is the low 8 bits of the call's first number.
    template <typename Task>
    void queueWithByte(const char* step, const ApiObject& api, uint8_t Task::*value);
};

} // namespace chipsdk
