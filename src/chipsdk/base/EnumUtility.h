#pragma once

#include "chipsdk/base/SdkEnums.h"
#include "chipsdk/base/StatusCode.h"

#include <string>

namespace chipsdk {

// Fixed texts of the SDK's enumerations, for logs and for result texts. Every value has a text: values without
// a name of their own get the enumeration's fallback text ("UNKNOWN", "NONE", "ERROR_STATUS", ...).
class EnumUtility {
public:
    static std::string enum_to_string(StatusCode value);
    static std::string enum_to_string(AgentClientEnum value);
    static std::string enum_to_string(DeviceRole value);
    static std::string enum_to_string(FotaMode value);
    static std::string enum_to_string(SingleActionEnum value);
    static std::string enum_to_string(SkipType value);
    static std::string enum_to_string(StageEnum value);
    static std::string enum_to_string(FotaStatus value);
    static std::string enum_to_string(ErrorDef value);
    static std::string enum_to_string(TaskEnum value);
    static std::string enum_to_string(MarloApi value);
};

} // namespace chipsdk
