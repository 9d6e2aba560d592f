#pragma once

#include "chipsdk/engine/MarloCommonControl.h"
#include "chipsdk/peq/EqPayload.h"

#include <memory>
#include <vector>

namespace chipsdk {

// The headset's parametric equaliser: reads the preset and user equalisers into the handle's PeqData, selects
// one, or applies a user equaliser (category 101 to 104) for listening and optionally stores it in the headset.
//
// Read calls queue the audio-path, settings and UI-data tasks; the UI task is filed under skip type 9 so that the
// settings task drops it when the headset holds no user equaliser. Every read empties and rebuilds PeqData, and a
// set call can select only what a read found or a save added.
//
// A set call the control cannot carry out ends at once under "PeqControlKey" and queues nothing, leaving PeqData
// as it was: a missing partner earbud (1009), an unknown category or EQ index (3003) with status 3; a curve that
// contains a value that is not finite or that the filter design refuses with status 4 and the code of the call
// (3004 apply only, 3005 apply and store). Nothing of a refused curve reaches the headset.
//
// The filter design runs when the call is queued, on the caller's thread (prepareCall), for every supported rate:
// the call itself may start on the host's receive thread, and reception must not wait for the design (a few
// milliseconds for ten bands at two rates). The call carries the payload; only a call handed to the control
// without one, or whose rates changed since, is designed where it runs.
//
// Threads: execApi on whichever thread the device's API scheduler starts a call on; the tasks' records on the
// host's receive thread (see MarloCommonControl). The control holds no state of its own beyond the base's; the
// state is the handle's PeqData.
class MarloPeqControl final : public MarloCommonControl {
public:
    static constexpr const char* kLockerKey = "PeqControlKey";

    static constexpr int kLastPresetCategoryId = 100;
    static constexpr int kLastUserCategoryId = 104;
    // The equaliser record's index when it carries no bands.
    static constexpr int kNoBands = -1;
    // The device type of an earbud pair: saved equalisers go to the partner too.
    static constexpr int kEarbudPair = 1;

    static constexpr uint32_t kCodeSelected = 3003;
    static constexpr uint32_t kCodeApplied = 3004;
    static constexpr uint32_t kCodeStored = 3005;
    static constexpr uint32_t kCodeNoPartner = 1009;

    MarloPeqControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);

    bool isNotifyFromDevice(std::vector<uint8_t>&) override { return false; }
    // Runs an equaliser call (4, 5 or 6); any other call is logged and left alone (false, nothing reported).
    bool execApi(ApiObject api) override;
    // Designs the coefficients of a set call that carries bands for a user category, on the calling thread, and
    // attaches them to the call; any other call is left as it is.
    static void prepareCall(ApiObject& api);

    void doGetEQSetting(ApiObject api);
    void doSetEQSetting(ApiObject api);

private:
    void selectStored(int eqIndex);
    void applyUserEqualiser(int categoryId, uint8_t saveFlag, const EqPayload& equaliser, int eqIndex, int deviceType,
                            std::shared_ptr<const PreparedEqualiser> prepared);
    // The coefficient payload of `equaliser` for the handle's supported rates; nothing when it cannot be designed.
    static PreparedEqualiser design(int handle, const EqPayload& equaliser);
    // Ends the call at once with `code`, `status` and `text`; `warning` goes to the log.
    void refuse(uint32_t code, StatusCode status, const std::string& text, const std::string& warning);
};

} // namespace chipsdk
