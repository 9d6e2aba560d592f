/*
 * Pins down how a result code is read from a service reply and how that code becomes display text.
 * Replies are literal JSON run through both forms of the code reader. Texts are checked with a
 * localizer passed in, then with none installed, then with one installed. The installed localizer
 * outlives the test that sets it, so it has to be cleared at the end.
 */
#include "foundation/errors/VXError.h"
#include "foundation/language/VXLanguageManager.h"
#include "support/Sandbox.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <climits>

namespace {

QJsonObject json(const char* text)
{
    // A text that fails to parse yields an empty object, so a typo in a reply shows up as code
    // -99, not as a parse error.
    return QJsonDocument::fromJson(text).object();
}

} // namespace

TEST(VXError, CodeFromReply)
{
    const std::pair<const char*, int> cases[] = {
        {R"({"head": {"code": 200}})", 200},
        {R"({"head": {"code": "2022"}})", 2022},
        {R"({"head": {"code": " -17abc"}})", -17},
        {R"({"head": {"code": "abc"}})", 0},
        {R"({"head": {"code": 2017.0}})", 2017},
        // A fraction is no code: 200.5 must not pass for the success code 200.
        {R"({"head": {"code": 200.5}})", -99},
        {R"({"head": {"code": 1e300}})", INT_MAX},
        {R"({"head": {"code": -1e300}})", INT_MIN},
        {R"({})", -99},
        {R"({"head": {}})", -99},
        {R"({"head": "x"})", -99},
        {R"({"head": {"code": null}})", -99},
        {R"({"head": {"code": [1]}})", -99},
    };
    for (const auto& [reply, code] : cases) {
        EXPECT_EQ(VXError::getErrorCode(json(reply)), code) << reply;
        // The variant map form must agree with the JSON object form, down to 1e300 being clamped
        // to INT_MAX.
        EXPECT_EQ(VXError::getErrorCode(json(reply).toVariantMap()), code) << reply;
    }
}

TEST(VXError, MessagesThroughTheInstalledLookup)
{
    // The language manager reads the user's settings: keep it off the real home folder.
    testsupport::Sandbox sandbox;
    EXPECT_EQ(VXError::keyForCode(2017), "STR_ERR_ACCOUNTORPASSWORD_WRONG");
    EXPECT_EQ(VXError::keyForCode(2018), "STR_ERR_ACCOUNT_EXISTED");
    EXPECT_EQ(VXError::keyForCode(2028), "Logoff_Tip_2");
    EXPECT_EQ(VXError::keyForCode(2660), "Card code not existed");
    EXPECT_EQ(VXError::keyForCode(300), VXError::keyForCode(2030));

    int lookups = 0;
    const VXError::Localizer localizer = [&](const QString& key) {
        ++lookups;
        return "text of " + key;
    };
    EXPECT_EQ(VXError::getErrorString(2017, localizer), "text of STR_ERR_ACCOUNTORPASSWORD_WRONG");
    for (const int unknown : {-99, 0, 201}) {
        const QString text = VXError::getErrorString(unknown, localizer);
        EXPECT_TRUE(text.isEmpty() && !text.isNull()) << unknown;
    }
    EXPECT_EQ(lookups, 1); // unknown codes are not looked up

    // Without an installed lookup the language manager answers.
    EXPECT_EQ(VXError::getErrorString(2022),
              VXLanguageManager::manager().localStringbyKey("STR_ERR_VERIFICATIONCODE_WRONG"));
    EXPECT_FALSE(VXError::getErrorString(2022).isEmpty());
    VXError::setLocalizer(localizer);
    EXPECT_EQ(VXError::getErrorString(200), "text of STR_ERR_OK");
    // The localizer captures the local counter by reference, so leaving it installed would let a
    // later lookup write to a dead variable.
    VXError::setLocalizer(nullptr);
}
