#include "chipsdk/records/PerHandleData.h"

#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/anc/EdDataMap.h"
#include "chipsdk/records/device_info/DeviceInfoDataMap.h"
#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"
#include "chipsdk/records/exception_dump/LogDumpDataMap.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"

namespace chipsdk {

void PerHandleData::forgetAnswers(int entryIndex)
{
    // A handle's high byte is its entry; the stores key the 16-bit handle as an int (or a short, where -1 and the
    // handles from 0x8000 read negative), so the comparison is made on the low 16 bits.
    const auto ofEntry = [entryIndex](int handle) { return ((handle & 0xFFFF) >> 8) == entryIndex; };
    PeqDataMap::getInstance()->renewForNewDevice(ofEntry);
    AncDataMap::getInstance()->forget(ofEntry);
    EdDataMap::getInstance()->forget(ofEntry);
    KeyActionDataMap::getInstance()->forget(ofEntry);
    DeviceInfoDataMap::getInstance()->forget(ofEntry);
    GameChatBalanceDataMap::getInstance()->forget(ofEntry);
    LogDumpDataMap::getInstance()->forget(ofEntry);
    FotaDataMap::getInstance()->renewForNewDevice([&](short handle) { return ofEntry(handle); });
}

void PerHandleData::forgetCallerSettings()
{
    PeqDataMap::getInstance()->forgetExtraParams();
}

} // namespace chipsdk
