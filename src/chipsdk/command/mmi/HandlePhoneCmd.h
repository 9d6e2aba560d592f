#pragma once

#include "chipsdk/command/ActionCommandPacket.h"

namespace chipsdk {

// A phone-call action (answer, reject, hang up): the task writes the action code into
// mActionCode before it builds the frame.
class HandlePhoneCmd : public ActionCommandPacket {
public:
    explicit HandlePhoneCmd(int handle);
    ~HandlePhoneCmd() override;
};

} // namespace chipsdk
