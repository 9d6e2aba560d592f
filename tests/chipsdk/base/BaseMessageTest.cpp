#include "chipsdk/base/BaseMessage.h"
#include "chipsdk/base/EnumUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace chipsdk;

TEST(BaseMessage, FreshRecordHasNoCodeSuccessAndEmptyText)
{
    BaseMessage message;
    EXPECT_EQ(message.code, 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<int32_t>(message.code), -1);
    EXPECT_EQ(message.status, STATUS_SUCCESS);
    EXPECT_EQ(message.agentValue, 0.0);
    EXPECT_EQ(message.partnerValue, 0.0);
    for (char c : message.text) ASSERT_EQ(c, 0);
}

TEST(BaseMessage, LongTextIsCutAfter511CharactersAndStaysTerminated)
{
    BaseMessage message;
    message.setText(std::string(600, 'x'));
    EXPECT_EQ(message.textString(), std::string(511, 'x'));
    EXPECT_EQ(message.text[511], '\0');

    message.setTextFormat("start task %s", "GET_DEVICE_INFO");
    EXPECT_EQ(message.textString(), "start task GET_DEVICE_INFO");
    // The earlier, longer text must not show through behind the new terminator.
    EXPECT_EQ(message.text[100], '\0');
}

TEST(BaseMessage, RawBytesFillAtMost512BytesAndZeroTheRest)
{
    BaseMessage message;
    message.setText("previous");
    const uint8_t raw[] = {0x05, 0x00, 0x5B, 0x02};
    message.setRawText(raw, sizeof raw);
    EXPECT_EQ(std::memcmp(message.text, raw, sizeof raw), 0);
    EXPECT_EQ(message.text[4], 0);
    EXPECT_EQ(message.text[6], 0);

    std::string big(700, '\x41');
    message.setRawText(reinterpret_cast<const uint8_t*>(big.data()), big.size());
    EXPECT_EQ(message.text[511], 'A');
}

TEST(BaseMessage, CopyKeepsEveryField)
{
    BaseMessage message(10016, STATUS_NOTIFY, "-2");
    message.agentValue = -2.0;
    message.partnerValue = 3.5;
    BaseMessage copy;
    std::memcpy(&copy, &message, sizeof message);
    EXPECT_EQ(copy.code, 10016u);
    EXPECT_EQ(copy.status, STATUS_NOTIFY);
    EXPECT_EQ(copy.agentValue, -2.0);
    EXPECT_EQ(copy.partnerValue, 3.5);
    EXPECT_EQ(copy.textString(), "-2");
}

TEST(StatusCodeText, EveryValueAndTheUnknownOnes)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {-2, "STATUS_UNKNOWN"},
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
        {12, "STATUS_UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnumUtility::enum_to_string(static_cast<StatusCode>(c.value)), c.text) << c.value;
}
