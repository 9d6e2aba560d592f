#include "chipsdk/base/EnumUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chipsdk;

namespace {

// Checks every value from 0 to texts.size()-1 and a few values around the range against `fallback`.
template <typename Enum>
void expectContiguousTexts(const std::vector<std::string>& texts, const std::string& fallback)
{
    for (std::size_t value = 0; value < texts.size(); ++value)
        EXPECT_EQ(EnumUtility::enum_to_string(static_cast<Enum>(value)), texts[value]) << value;
    for (int value : {-1, static_cast<int>(texts.size()), static_cast<int>(texts.size()) + 1, 1000})
        EXPECT_EQ(EnumUtility::enum_to_string(static_cast<Enum>(value)), fallback) << value;
}

struct ValueText {
    int value;
    const char* text;
};

template <typename Enum>
void expectTexts(std::initializer_list<ValueText> cases)
{
    for (const ValueText& c : cases)
        EXPECT_EQ(EnumUtility::enum_to_string(static_cast<Enum>(c.value)), c.text) << c.value;
}

} // namespace

TEST(EnumTexts, TaskKindsAllValuesAndUnknownBeyond)
{
    const std::vector<std::string> texts = {
        "READ_NV",
        "READ_FW_VERSION",
        "QUERY_SINGLE_FOTA_INFO",
        "QUERY_DUAL_FOTA_INFO",
        "QUERY_FOTA_START_INFO",
        "GET_PARTITION_ERASE_STATUS",
        "COMPARE_PARTITION_STORAGE",
        "WRITE_STATE_TASK",
        "ERASE_DIFF_STORAGE_TASK",
        "PROGRAM_DIFF_STORAGE_TASK",
        "CHECK_INTEGRITY_TASK",
        "QUERY_STATE_TASK",
        "FOTA_PING_TASK",
        "START_TRANSACTION_TASK",
        "COMMIT_TASK",
        "RECONNECT_TASK",
        "CANCEL_TASK",
        "GET_PRODUCT_CATEGORY",
        "GET_NVDM_VERSION",
        "GET_DEVICE_TYPE",
        "GET_TWS_CONNECT_STATUS",
        "GET_AGENT_CHANNEL",
        "GET_AWS_ROLE",
        "GET_EQ_SETTINGS",
        "GET_EQ_UI_SETTINGS",
        "SET_EQ_SETTING",
        "REAL_TIME_UPDATE_EQ_SETTING",
        "GET_DEVICE_INFO",
        "SET_DEVICE_NAME",
        "GET_BATTERY_INFO",
        "GET_ANC_SETTINGS",
        "SET_ANC_SETTINGS",
        "GET_AUTO_PLAY_PAUSE_STATUS",
        "SET_AUTO_PLAY_PAUSE_STATUS",
        "GET_AUTO_POWER_OFF_STATUS",
        "SET_AUTO_POWER_OFF_STATUS",
        "GET_MULTI_AI_STATUS",
        "SET_MULTI_AI_STATUS",
        "GET_FIND_MY_BUDS",
        "SET_FIND_MY_BUDS",
        "GET_GESTURE_STATUS",
        "SET_GESTURE_STATUS",
        "GET_SEALING_STATUS",
        "GET_SMART_SWITCH_STATUS",
        "SET_SMART_SWITCH_STATUS",
        "GET_TOUCH_STATUS",
        "SET_TOUCH_STATUS",
        "GET_SIDETONE_STATE",
        "SET_SIDETONE_STATE",
        "GET_MMI_STATE",
        "HANDLE_PHONE",
        "SET_FACTORY_RESET",
        "GET_VOICE_PROMPTS_STATUS",
        "SET_VOICE_PROMPTS_STATUS",
        "GET_SOUND_MAX_VOLUME",
        "SET_SOUND_MAX_VOLUME",
        "GET_ADVANCED_PASSTHROUGH_STATUS",
        "SET_ADVANCED_PASSTHROUGH_STATUS",
        "GET_ENVIRONMENT_DETECTION_INFO",
        "GET_ENVIRONMENT_DETECTION_STATUS",
        "SET_ENVIRONMENT_DETECTION_STATUS",
        "GET_ADAPTIVE_ANC_STATUS",
        "SET_ADAPTIVE_ANC_STATUS",
        "GET_ADAPTIVE_EQ_STATUS",
        "SET_ADAPTIVE_EQ_STATUS",
        "GET_VOICE_NOISE_CANCELING_STATUS",
        "SET_VOICE_NOISE_CANCELING_STATUS",
        "SEND_CUSTOM_COMMAND",
        "GET_ANTENNA_INFO",
        "GET_SIDETONE_LEVEL",
        "SET_SIDETONE_LEVEL",
        "GET_GAME_CHAT_BALANCE_SETTINGS",
        "SET_GAME_CHAT_BALANCE_SETTINGS",
        "GET_GAME_CHAT_MIX_RATIO",
        "SET_GAME_CHAT_MIX_RATIO",
        "GET_GAME_MIC_VOLUME",
        "SET_GAME_MIC_VOLUME",
        "SET_LEA_DONGLE_STREAM_MODE",
        "GET_LEA_DONGLE_STREAM_MODE",
        "LEA_SCAN",
        "LEA_CONNECT",
        "LEA_DISCONNECT",
        "LEA_GET_DEVICE_STATUS",
        "LEA_GET_CONN_DEVICE_LIST",
        "LEA_GET_ACTIVE_DEV",
        "LEA_SET_ACTIVE_DEV",
        "LEA_SET_LINK_TYPE",
        "CUSTOM_READ_NV_TASK",
        "CUSTOM_WRITE_NV_TASK",
        "CUSTOM_RCP_TASK",
        "GET_DUMP_REGION",
        "GET_DUMP_ADDRESS",
    };
    expectContiguousTexts<TaskEnum>(texts, "UNKNOWN");
}

TEST(EnumTexts, ApiKindsWithUnnamedGapsGiveNone)
{
    const std::vector<std::string> texts = {
        "GET_PRODUCT_CATEGORY",
        "GET_DEVICE_TYPE",
        "GET_TWS_CONNECT_STATUS",
        "GET_AGENT_CHANNEL",
        "GET_ALL_EQ_SETTINGS",
        "GET_RUNNING_EQ_SETTINGS",
        "SET_EQ_SETTINGS",
        "GET_DEVICE_INFO",
        "NONE",
        "GET_BATTERY_INFO",
        "GET_ANC_SETTINGS",
        "SET_ANC_SETTINGS",
        "GET_AUTO_PLAY_PAUSE_STATUS",
        "SET_AUTO_PLAY_PAUSE_STATUS",
        "GET_AUTO_POWER_OFF_STATUS",
        "SET_AUTO_POWER_OFF_STATUS",
        "GET_MULTI_AI_STATUS",
        "SET_MULTI_AI_STATUS",
        "GET_FIND_MY_BUDS",
        "SET_FIND_MY_BUDS",
        "GET_GESTURE_STATUS",
        "SET_GESTURE_STATUS",
        "GET_SEALING_STATUS",
        "GET_SMART_SWITCH_STATUS",
        "SET_SMART_SWITCH_STATUS",
        "GET_TOUCH_STATUS",
        "SET_TOUCH_STATUS",
        "GET_SIDETONE_STATE",
        "SET_SIDETONE_STATE",
        "GET_MMI_STATE",
        "HANDLE_PHONE",
        "SET_FACTORY_RESET",
        "GET_VOICE_PROMPTS_STATUS",
        "SET_VOICE_PROMPTS_STATUS",
        "GET_SOUND_MAX_VOLUME",
        "SET_SOUND_MAX_VOLUME",
        "GET_ADVANCED_PASSTHROUGH_STATUS",
        "SET_ADVANCED_PASSTHROUGH_STATUS",
        "GET_ENVIRONMENT_DETECTION_INFO",
        "GET_ENVIRONMENT_DETECTION_STATUS",
        "SET_ENVIRONMENT_DETECTION_STATUS",
        "GET_ADAPTIVE_ANC_STATUS",
        "SET_ADAPTIVE_ANC_STATUS",
        "GET_ADAPTIVE_EQ_STATUS",
        "SET_ADAPTIVE_EQ_STATUS",
        "GET_VOICE_NOISE_CANCELING_STATUS",
        "SET_VOICE_NOISE_CANCELING_STATUS",
        "SEND_CUSTOM_COMMAND",
        "GET_ANTENNA_INFO",
        "CHECK_REMOTE_STATUS",
        "GET_SIDETONE_LEVEL",
        "SET_SIDETONE_LEVEL",
        "GET_GAME_CHAT_BALANCE_SETTINGS",
        "SET_GAME_CHAT_BALANCE_SETTINGS",
        "NONE",
        "NONE",
        "NONE",
        "NONE",
        "GET_LEA_DONGLE_STREAM_MODE",
        "SET_LEA_DONGLE_STREAM_MODE",
        "LEA_SCAN_START",
        "LEA_SCAN_STOP",
        "LEA_CONNECT",
        "LEA_DISCONNECT",
        "LEA_GET_DEVICE_STATUS",
        "LEA_GET_DEVICE_LIST",
        "GET_LEA_AUDIO_ACTIVE_DEV",
        "SET_LEA_AUDIO_ACTIVE_DEV",
        "SET_DEV_LINK_TYPE",
        "NONE",
        "NONE",
        "NONE",
        "START_LOG_DUMP",
        "TRIGGER_LOG_DUMP",
    };
    expectContiguousTexts<MarloApi>(texts, "NONE");
}

TEST(EnumTexts, FotaStatusAllValues)
{
    const std::vector<std::string> texts = {
        "STATUS_SUCCEED",
        "EXCEPTION",
        "INTERRUPTED",
        "ERROR_STATUS",
        "RESPONSE_TIMEOUT",
        "BATTERY_LOW",
        "WRONG_PARTITION_ADDR",
        "FOTA_BIN_FILE_NOT_FOUND",
        "ABNORMALLY_DISCONNECTED",
        "USER_CANCELLED",
        "DEVICE_CANCELLED",
        "DEVICE_CANCELLED_PARTNER_LOSS",
        "DEVICE_CANCELLED_FOTA_FAIL",
        "DEVICE_CANCELLED_FOTA_TIMEOUT",
        "DEVICE_CANCELLED_FOTA_NOT_ALLOWED",
        "DEVICE_CANCELLED_FOTA_SP_LOST",
        "DEVICE_CANCELLED_FOTA_AGENT_LOST",
        "DEVICE_CANCELLED_FOTA_BT_OFF",
        "DEVICE_CANCELLED_FOTA_UNEXPECTED_RHO_ONGOING",
        "DEVICE_CANCELLED_FOTA_UNEXPECTED_RHO_DONE",
        "DEVICE_CANCELLED_FOTA_UNKNOWN_REASON",
        "CONNECTION_ERROR",
        "FOTA_BIN_FILE_SIZE_TOO_LARGE",
        "PING_FAIL",
        "RHO_FAIL",
        "ERROR_SHA256",
        "PARTNER_NOT_FOUND",
        "FILESYSTEM_SIZE_FAIL",
        "COMMIT_FAIL",
        "CMD_RETRY_FAIL",
        "FOTA_START_FAIL",
        "UNEXPECTED_RHO",
        "STATUS_UNKNOWN",
        "STATUS_STARTED",
        "STATUS_REBOOT",
        "STATUS_AUTO_REBOOT",
        "STATUS_READY_TO_UPDATE_FILESYSTEM",
    };
    expectContiguousTexts<FotaStatus>(texts, "STATUS_UNKNOWN");
}

TEST(EnumTexts, ErrorDefAllValuesAndUnnamedCodeGivesErrorStatus)
{
    const std::vector<std::string> texts = {
        "SUCCESS",
        "EXCEPTION",
        "INTERRUPTED",
        "ERROR_STATUS",
        "RESPONSE_TIMEOUT",
        "BATTERY_LEVEL_LOW",
        "WRONG_PARTITION_ADDR",
        "FOTA_BIN_FILE_NOT_FOUND",
        "ABNORMALLY_DISCONNECTED",
        "USER_CANCELED",
        "DEVICE_CANCELLED",
        "Device_Cancelled_PartnerLoss",
        "Device_Cancelled_FOTA_FAIL",
        "Device_Cancelled_FOTA_TIMEOUT",
        "Device_Cancelled_FOTA_NOT_ALLOWED",
        "RESERVED_0",
        "RESERVED_1",
        "RESERVED_2",
        "RESERVED_3",
        "RESERVED_4",
        "FotaCanceled_ByDevice_UnKnownReason",
        "RESERVED_5",
        "FOTA_BIN_FILE_SIZE_TOO_LARGE",
        "PING_FAIL",
        "RHO_FAIL",
        "RESERVED_6",
        "RESERVED_7",
        "RESERVED_8",
        "COMMIT_FAIL",
        "CMD_RETRY_FAIL",
        "FOTA_START_FAIL",
        "UNEXPECTED_RHO",
        "UNEXPECTED_RESPONSE_RCP_TYPE",
        "UNEXPECTED_RESPONSE_RCP_ID",
        "UNEXPECTED_RESPONSE_RCP_LENGTH",
        "REBOOT_FAIL",
        "PARTNER_BATTERY_LEVEL_LOW",
        "REMOTE_NOT_CONNECTED",
    };
    expectContiguousTexts<ErrorDef>(texts, "ERROR_STATUS");
}

TEST(EnumTexts, SmallEnumerationsIncludingFallbacks)
{
    expectTexts<AgentClientEnum>({{0, "AGENT"}, {1, "CLIENT"}, {2, "UNKNOWN"}, {255, "UNKNOWN"}});
    expectTexts<DeviceRole>({{-1, "UNKNOWN"},
                             {0, "NORMAL"},
                             {1, "MASTER"},
                             {2, "SLAVE"},
                             {3, "UNKNOWN"},
                             {101, "TWS_MASTER"},
                             {102, "TWS_SLAVE"},
                             {103, "UNKNOWN"}});
    expectTexts<FotaMode>({{0, "Background"}, {1, "Active"}, {2, "Adaptive"}, {7, "Adaptive"}, {-1, "Adaptive"}});
    expectTexts<SingleActionEnum>({{0, "RestartFota"},
                                   {1, "NeedToUpdateReconnectNvKey"},
                                   {2, "StartFota"},
                                   {3, "RestoreOldFileSystem"},
                                   {4, "RestoreNewFileSystem"},
                                   {5, "RestartNvKeyUpdate"},
                                   {6, "Commit"},
                                   {7, "UNKNOWN"},
                                   {-1, "UNKNOWN"}});
    expectTexts<SkipType>({{0, "All_stages"},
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
                           {99, "SkipNone"}});
}

TEST(EnumTexts, StageCodesByGroupAndTheGapsBetween)
{
    expectTexts<StageEnum>({{0x0100, "FW_MOVE_WORKING_AREA_START"},
                            {0x0101, "FW_MOVE_WORKING_AREA_COMPLETE"},
                            {0x0102, "FW_MOVE_WORKING_AREA_FAIL"},
                            {0x0103, "FW_STATE_ERASE_PACKAGE"},
                            {0x0104, "FW_STATE_PACKAGE_NG"},
                            {0x0105, "UNKNOWN"},
                            {0x0200, "APP_ERASE_START"},
                            {0x0201, "APP_ERASE_COMPLETE"},
                            {0x0202, "UNKNOWN"},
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
                            {0x0343, "UNKNOWN"},
                            {0x0000, "UNKNOWN"},
                            {0xFFFF, "APP_UNKNOWN"}});
}
