#include "chipsdk/base/EnumUtility.h"

#include <cstdint>
#include <span>

namespace chipsdk {

namespace {

struct TextEntry {
    int64_t value;
    const char* text;
};

std::string lookup(std::span<const TextEntry> table, int64_t value, const char* fallback)
{
    for (const TextEntry& entry : table) {
        if (entry.value == value) return entry.text;
    }
    return fallback;
}

} // namespace

std::string EnumUtility::enum_to_string(StatusCode value)
{
    static constexpr TextEntry kTexts[] = {
        {-1, "STATUS_UNKNOWN"},
        {0, "STATUS_SUCCESS"},
        {1, "STATUS_DFU_SUCCESS"},
        {2, "STATUS_TIMEOUT"},
        {3, "STATUS_CANCEL"},
        {4, "STATUS_FAIL"},
        {5, "STATUS_REBOOT"},
        {6, "STATUS_RECONNECT"},
        {7, "STATUS_CONNECT"},
        {8, "STATUS_DISCONNECT"},
        {9, "STATUS_NOTIFY"},
        {10, "STATUS_REMOTE_CONNECT"},
        {11, "STATUS_REMOTE_DISCONNECT"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "STATUS_UNKNOWN");
}

std::string EnumUtility::enum_to_string(AgentClientEnum value)
{
    static constexpr TextEntry kTexts[] = {
        {0, "AGENT"},
        {1, "CLIENT"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "UNKNOWN");
}

std::string EnumUtility::enum_to_string(DeviceRole value)
{
    static constexpr TextEntry kTexts[] = {
        {-1, "UNKNOWN"}, {0, "NORMAL"}, {1, "MASTER"}, {2, "SLAVE"}, {101, "TWS_MASTER"}, {102, "TWS_SLAVE"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "UNKNOWN");
}

std::string EnumUtility::enum_to_string(FotaMode value)
{
    static constexpr TextEntry kTexts[] = {
        {0, "Background"},
        {1, "Active"},
        {2, "Adaptive"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "Adaptive");
}

std::string EnumUtility::enum_to_string(SingleActionEnum value)
{
    static constexpr TextEntry kTexts[] = {
        {0, "RestartFota"},          {1, "NeedToUpdateReconnectNvKey"}, {2, "StartFota"}, {3, "RestoreOldFileSystem"},
        {4, "RestoreNewFileSystem"}, {5, "RestartNvKeyUpdate"},         {6, "Commit"},    {7, "UNKNOWN"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "UNKNOWN");
}

std::string EnumUtility::enum_to_string(SkipType value)
{
    static constexpr TextEntry kTexts[] = {
        {0, "All_stages"},
        {1, "Compare_stages"},
        {2, "Erase_stages"},
        {3, "Program_stages"},
        {4, "Agent_Program_stages"},
        {5, "CompareErase_stages"},
        {6, "Client_Erase_stages"},
        {7, "Sinlge_StateUpdate_stages"},
        {8, "WritePartnerStateCheckIntegrity_stages"},
        {9, "PEQ_UI"},
        {10, "GET_NVDM_VERSION"},
        {11, "GET_REMOTE_PRODUCT_CATEGORY"},
        {12, "SkipNone"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "SkipNone");
}

std::string EnumUtility::enum_to_string(StageEnum value)
{
    static constexpr TextEntry kTexts[] = {
        {0x0100, "FW_MOVE_WORKING_AREA_START"},
        {0x0101, "FW_MOVE_WORKING_AREA_COMPLETE"},
        {0x0102, "FW_MOVE_WORKING_AREA_FAIL"},
        {0x0103, "FW_STATE_ERASE_PACKAGE"},
        {0x0104, "FW_STATE_PACKAGE_NG"},
        {0x0200, "APP_ERASE_START"},
        {0x0201, "APP_ERASE_COMPLETE"},
        {0x0210, "APP_WRITE_START"},
        {0x0211, "APP_INTEGRITY_CHECK_SUCCESS"},
        {0x0220, "APP_FILE_SYSTEM_ERASE_START"},
        {0x0221, "APP_FILE_SYSTEM_NEED_RESTORE"},
        {0x0222, "APP_NEW_FILE_SYSTEM_UPDATE_COMPLETE"},
        {0x0230, "APP_NV_KEY_UPDATE_START"},
        {0x0240, "APP_RESULT_FOTA_NV_SUCCESS"},
        {0x0241, "APP_RESULT_FOTA_FILE_SYSTEM_NVKEY_SUCCESS"},
        {0x0242, "APP_RESULT_FOTA_FAIL_FILE_SYSTEM_RESTORE"},
        {0x0300, "APP_TWS_ERASE_START"},
        {0x0301, "APP_TWS_ERASE_COMPLETE"},
        {0x0310, "APP_TWS_WRITE_START"},
        {0x0311, "APP_TWS_INTEGRITY_CHECK_SUCCESS"},
        {0x0320, "APP_TWS_FILE_SYSTEM_ERASE_START"},
        {0x0321, "APP_TWS_FILE_SYSTEM_NEED_RESTORE"},
        {0x0322, "APP_TWS_NEW_FILE_SYSTEM_UPDATE_COMPLETE"},
        {0x0330, "APP_TWS_START_UPDTAE_NV_KEY"},
        {0x0340, "APP_TWS_RESULT_FOTA_NV_SUCCESS"},
        {0x0341, "APP_TWS_RESULT_FOTA_FILE_SYSTEM_NVKEY_SUCCESS"},
        {0x0342, "APP_TWS_RESULT_FOTA_FAIL_FILE_SYSTEM_RESTORE"},
        {0xFFFF, "APP_UNKNOWN"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "UNKNOWN");
}

std::string EnumUtility::enum_to_string(FotaStatus value)
{
    static constexpr TextEntry kTexts[] = {
        {0, "STATUS_SUCCEED"},
        {1, "EXCEPTION"},
        {2, "INTERRUPTED"},
        {3, "ERROR_STATUS"},
        {4, "RESPONSE_TIMEOUT"},
        {5, "BATTERY_LOW"},
        {6, "WRONG_PARTITION_ADDR"},
        {7, "FOTA_BIN_FILE_NOT_FOUND"},
        {8, "ABNORMALLY_DISCONNECTED"},
        {9, "USER_CANCELLED"},
        {10, "DEVICE_CANCELLED"},
        {11, "DEVICE_CANCELLED_PARTNER_LOSS"},
        {12, "DEVICE_CANCELLED_FOTA_FAIL"},
        {13, "DEVICE_CANCELLED_FOTA_TIMEOUT"},
        {14, "DEVICE_CANCELLED_FOTA_NOT_ALLOWED"},
        {15, "DEVICE_CANCELLED_FOTA_SP_LOST"},
        {16, "DEVICE_CANCELLED_FOTA_AGENT_LOST"},
        {17, "DEVICE_CANCELLED_FOTA_BT_OFF"},
        {18, "DEVICE_CANCELLED_FOTA_UNEXPECTED_RHO_ONGOING"},
        {19, "DEVICE_CANCELLED_FOTA_UNEXPECTED_RHO_DONE"},
        {20, "DEVICE_CANCELLED_FOTA_UNKNOWN_REASON"},
        {21, "CONNECTION_ERROR"},
        {22, "FOTA_BIN_FILE_SIZE_TOO_LARGE"},
        {23, "PING_FAIL"},
        {24, "RHO_FAIL"},
        {25, "ERROR_SHA256"},
        {26, "PARTNER_NOT_FOUND"},
        {27, "FILESYSTEM_SIZE_FAIL"},
        {28, "COMMIT_FAIL"},
        {29, "CMD_RETRY_FAIL"},
        {30, "FOTA_START_FAIL"},
        {31, "UNEXPECTED_RHO"},
        {32, "STATUS_UNKNOWN"},
        {33, "STATUS_STARTED"},
        {34, "STATUS_REBOOT"},
        {35, "STATUS_AUTO_REBOOT"},
        {36, "STATUS_READY_TO_UPDATE_FILESYSTEM"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "STATUS_UNKNOWN");
}

std::string EnumUtility::enum_to_string(ErrorDef value)
{
    static constexpr TextEntry kTexts[] = {
        {0, "SUCCESS"},
        {1, "EXCEPTION"},
        {2, "INTERRUPTED"},
        {3, "ERROR_STATUS"},
        {4, "RESPONSE_TIMEOUT"},
        {5, "BATTERY_LEVEL_LOW"},
        {6, "WRONG_PARTITION_ADDR"},
        {7, "FOTA_BIN_FILE_NOT_FOUND"},
        {8, "ABNORMALLY_DISCONNECTED"},
        {9, "USER_CANCELED"},
        {10, "DEVICE_CANCELLED"},
        {11, "Device_Cancelled_PartnerLoss"},
        {12, "Device_Cancelled_FOTA_FAIL"},
        {13, "Device_Cancelled_FOTA_TIMEOUT"},
        {14, "Device_Cancelled_FOTA_NOT_ALLOWED"},
        {15, "RESERVED_0"},
        {16, "RESERVED_1"},
        {17, "RESERVED_2"},
        {18, "RESERVED_3"},
        {19, "RESERVED_4"},
        {20, "FotaCanceled_ByDevice_UnKnownReason"},
        {21, "RESERVED_5"},
        {22, "FOTA_BIN_FILE_SIZE_TOO_LARGE"},
        {23, "PING_FAIL"},
        {24, "RHO_FAIL"},
        {25, "RESERVED_6"},
        {26, "RESERVED_7"},
        {27, "RESERVED_8"},
        {28, "COMMIT_FAIL"},
        {29, "CMD_RETRY_FAIL"},
        {30, "FOTA_START_FAIL"},
        {31, "UNEXPECTED_RHO"},
        {32, "UNEXPECTED_RESPONSE_RCP_TYPE"},
        {33, "UNEXPECTED_RESPONSE_RCP_ID"},
        {34, "UNEXPECTED_RESPONSE_RCP_LENGTH"},
        {35, "REBOOT_FAIL"},
        {36, "PARTNER_BATTERY_LEVEL_LOW"},
        {37, "REMOTE_NOT_CONNECTED"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "ERROR_STATUS");
}

std::string EnumUtility::enum_to_string(TaskEnum value)
{
    static constexpr TextEntry kTexts[] = {
        {0, "READ_NV"},
        {1, "READ_FW_VERSION"},
        {2, "QUERY_SINGLE_FOTA_INFO"},
        {3, "QUERY_DUAL_FOTA_INFO"},
        {4, "QUERY_FOTA_START_INFO"},
        {5, "GET_PARTITION_ERASE_STATUS"},
        {6, "COMPARE_PARTITION_STORAGE"},
        {7, "WRITE_STATE_TASK"},
        {8, "ERASE_DIFF_STORAGE_TASK"},
        {9, "PROGRAM_DIFF_STORAGE_TASK"},
        {10, "CHECK_INTEGRITY_TASK"},
        {11, "QUERY_STATE_TASK"},
        {12, "FOTA_PING_TASK"},
        {13, "START_TRANSACTION_TASK"},
        {14, "COMMIT_TASK"},
        {15, "RECONNECT_TASK"},
        {16, "CANCEL_TASK"},
        {17, "GET_PRODUCT_CATEGORY"},
        {18, "GET_NVDM_VERSION"},
        {19, "GET_DEVICE_TYPE"},
        {20, "GET_TWS_CONNECT_STATUS"},
        {21, "GET_AGENT_CHANNEL"},
        {22, "GET_AWS_ROLE"},
        {23, "GET_EQ_SETTINGS"},
        {24, "GET_EQ_UI_SETTINGS"},
        {25, "SET_EQ_SETTING"},
        {26, "REAL_TIME_UPDATE_EQ_SETTING"},
        {27, "GET_DEVICE_INFO"},
        {28, "SET_DEVICE_NAME"},
        {29, "GET_BATTERY_INFO"},
        {30, "GET_ANC_SETTINGS"},
        {31, "SET_ANC_SETTINGS"},
        {32, "GET_AUTO_PLAY_PAUSE_STATUS"},
        {33, "SET_AUTO_PLAY_PAUSE_STATUS"},
        {34, "GET_AUTO_POWER_OFF_STATUS"},
        {35, "SET_AUTO_POWER_OFF_STATUS"},
        {36, "GET_MULTI_AI_STATUS"},
        {37, "SET_MULTI_AI_STATUS"},
        {38, "GET_FIND_MY_BUDS"},
        {39, "SET_FIND_MY_BUDS"},
        {40, "GET_GESTURE_STATUS"},
        {41, "SET_GESTURE_STATUS"},
        {42, "GET_SEALING_STATUS"},
        {43, "GET_SMART_SWITCH_STATUS"},
        {44, "SET_SMART_SWITCH_STATUS"},
        {45, "GET_TOUCH_STATUS"},
        {46, "SET_TOUCH_STATUS"},
        {47, "GET_SIDETONE_STATE"},
        {48, "SET_SIDETONE_STATE"},
        {49, "GET_MMI_STATE"},
        {50, "HANDLE_PHONE"},
        {51, "SET_FACTORY_RESET"},
        {52, "GET_VOICE_PROMPTS_STATUS"},
        {53, "SET_VOICE_PROMPTS_STATUS"},
        {54, "GET_SOUND_MAX_VOLUME"},
        {55, "SET_SOUND_MAX_VOLUME"},
        {56, "GET_ADVANCED_PASSTHROUGH_STATUS"},
        {57, "SET_ADVANCED_PASSTHROUGH_STATUS"},
        {58, "GET_ENVIRONMENT_DETECTION_INFO"},
        {59, "GET_ENVIRONMENT_DETECTION_STATUS"},
        {60, "SET_ENVIRONMENT_DETECTION_STATUS"},
        {61, "GET_ADAPTIVE_ANC_STATUS"},
        {62, "SET_ADAPTIVE_ANC_STATUS"},
        {63, "GET_ADAPTIVE_EQ_STATUS"},
        {64, "SET_ADAPTIVE_EQ_STATUS"},
        {65, "GET_VOICE_NOISE_CANCELING_STATUS"},
        {66, "SET_VOICE_NOISE_CANCELING_STATUS"},
        {67, "SEND_CUSTOM_COMMAND"},
        {68, "GET_ANTENNA_INFO"},
        {69, "GET_SIDETONE_LEVEL"},
        {70, "SET_SIDETONE_LEVEL"},
        {71, "GET_GAME_CHAT_BALANCE_SETTINGS"},
        {72, "SET_GAME_CHAT_BALANCE_SETTINGS"},
        {73, "GET_GAME_CHAT_MIX_RATIO"},
        {74, "SET_GAME_CHAT_MIX_RATIO"},
        {75, "GET_GAME_MIC_VOLUME"},
        {76, "SET_GAME_MIC_VOLUME"},
        {77, "SET_LEA_DONGLE_STREAM_MODE"},
        {78, "GET_LEA_DONGLE_STREAM_MODE"},
        {79, "LEA_SCAN"},
        {80, "LEA_CONNECT"},
        {81, "LEA_DISCONNECT"},
        {82, "LEA_GET_DEVICE_STATUS"},
        {83, "LEA_GET_CONN_DEVICE_LIST"},
        {84, "LEA_GET_ACTIVE_DEV"},
        {85, "LEA_SET_ACTIVE_DEV"},
        {86, "LEA_SET_LINK_TYPE"},
        {87, "CUSTOM_READ_NV_TASK"},
        {88, "CUSTOM_WRITE_NV_TASK"},
        {89, "CUSTOM_RCP_TASK"},
        {90, "GET_DUMP_REGION"},
        {91, "GET_DUMP_ADDRESS"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "UNKNOWN");
}

std::string EnumUtility::enum_to_string(MarloApi value)
{
    static constexpr TextEntry kTexts[] = {
        {0, "GET_PRODUCT_CATEGORY"},
        {1, "GET_DEVICE_TYPE"},
        {2, "GET_TWS_CONNECT_STATUS"},
        {3, "GET_AGENT_CHANNEL"},
        {4, "GET_ALL_EQ_SETTINGS"},
        {5, "GET_RUNNING_EQ_SETTINGS"},
        {6, "SET_EQ_SETTINGS"},
        {7, "GET_DEVICE_INFO"},
        {9, "GET_BATTERY_INFO"},
        {10, "GET_ANC_SETTINGS"},
        {11, "SET_ANC_SETTINGS"},
        {12, "GET_AUTO_PLAY_PAUSE_STATUS"},
        {13, "SET_AUTO_PLAY_PAUSE_STATUS"},
        {14, "GET_AUTO_POWER_OFF_STATUS"},
        {15, "SET_AUTO_POWER_OFF_STATUS"},
        {16, "GET_MULTI_AI_STATUS"},
        {17, "SET_MULTI_AI_STATUS"},
        {18, "GET_FIND_MY_BUDS"},
        {19, "SET_FIND_MY_BUDS"},
        {20, "GET_GESTURE_STATUS"},
        {21, "SET_GESTURE_STATUS"},
        {22, "GET_SEALING_STATUS"},
        {23, "GET_SMART_SWITCH_STATUS"},
        {24, "SET_SMART_SWITCH_STATUS"},
        {25, "GET_TOUCH_STATUS"},
        {26, "SET_TOUCH_STATUS"},
        {27, "GET_SIDETONE_STATE"},
        {28, "SET_SIDETONE_STATE"},
        {29, "GET_MMI_STATE"},
        {30, "HANDLE_PHONE"},
        {31, "SET_FACTORY_RESET"},
        {32, "GET_VOICE_PROMPTS_STATUS"},
        {33, "SET_VOICE_PROMPTS_STATUS"},
        {34, "GET_SOUND_MAX_VOLUME"},
        {35, "SET_SOUND_MAX_VOLUME"},
        {36, "GET_ADVANCED_PASSTHROUGH_STATUS"},
        {37, "SET_ADVANCED_PASSTHROUGH_STATUS"},
        {38, "GET_ENVIRONMENT_DETECTION_INFO"},
        {39, "GET_ENVIRONMENT_DETECTION_STATUS"},
        {40, "SET_ENVIRONMENT_DETECTION_STATUS"},
        {41, "GET_ADAPTIVE_ANC_STATUS"},
        {42, "SET_ADAPTIVE_ANC_STATUS"},
        {43, "GET_ADAPTIVE_EQ_STATUS"},
        {44, "SET_ADAPTIVE_EQ_STATUS"},
        {45, "GET_VOICE_NOISE_CANCELING_STATUS"},
        {46, "SET_VOICE_NOISE_CANCELING_STATUS"},
        {47, "SEND_CUSTOM_COMMAND"},
        {48, "GET_ANTENNA_INFO"},
        {49, "CHECK_REMOTE_STATUS"},
        {50, "GET_SIDETONE_LEVEL"},
        {51, "SET_SIDETONE_LEVEL"},
        {52, "GET_GAME_CHAT_BALANCE_SETTINGS"},
        {53, "SET_GAME_CHAT_BALANCE_SETTINGS"},
        {58, "GET_LEA_DONGLE_STREAM_MODE"},
        {59, "SET_LEA_DONGLE_STREAM_MODE"},
        {60, "LEA_SCAN_START"},
        {61, "LEA_SCAN_STOP"},
        {62, "LEA_CONNECT"},
        {63, "LEA_DISCONNECT"},
        {64, "LEA_GET_DEVICE_STATUS"},
        {65, "LEA_GET_DEVICE_LIST"},
        {66, "GET_LEA_AUDIO_ACTIVE_DEV"},
        {67, "SET_LEA_AUDIO_ACTIVE_DEV"},
        {68, "SET_DEV_LINK_TYPE"},
        {72, "START_LOG_DUMP"},
        {73, "TRIGGER_LOG_DUMP"},
    };
    return lookup(kTexts, static_cast<int64_t>(value), "NONE");
}
} // namespace chipsdk
