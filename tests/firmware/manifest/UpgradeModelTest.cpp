// Firmware manifests mapped into the upgrade model.
#include "firmware/manifest/VXUpgradeModel.h"
#include "firmware/manifest/VersionChecker.h"

#include <gtest/gtest.h>

namespace {

// Nearly each key gets its own text, such as "ka5" for kernelAdd_md5 and "k5" for kernel_md5, so a
// key wired to the wrong member shows up as a mismatch instead of passing by luck.
TEST(UpgradeModel, EveryManifestKeyFillsItsMember)
{
    // The last two keys must have no effect. "unknown" has to be skipped without failing the
    // parse, and "Kernel_version" has to stay apart from "kernel_version": if keys matched without
    // regard to case, its text could replace "2.3.4".
    const QByteArray manifest = R"({
        "type": "W31", "bt_version": "1.0.2", "bt_url": "https://fw.example/bt.bin", "bt_md5": "0123456789ABCDEF0123456789ABCDEF",
        "kernel_version": "2.3.4", "kernel_url": "https://fw.example/k.bin", "kernel_md5": "k5",
        "root_version": "r", "root_url": "ru", "root_md5": "r5",
        "audio_version": "a", "audio_url": "au", "audio_md5": "a5",
        "kernelAdd_version": "ka", "kernelAdd_url": "kau", "kernelAdd_md5": "ka5",
        "master_version": "m", "master_url": "mu", "master_md5": "m5",
        "flashboot_version": "f", "flashboot_url": "fu", "flashboot_md5": "f5",
        "respak_version": "p", "respak_url": "pu", "respak_md5": "p5",
        "vendor_version": "v", "vendor_url": "vu", "vendor_md5": "v5",
        "mcu_version": "c", "mcu_url": "cu", "mcu_md5": "c5",
        "DTB_version": "d", "DTB_url": "du", "DTB_md5": "d5",
        "macOS_app_version_not_allow_upgrade": ["1.0.0", "-"],
        "kernel_version_not_allow_upgrade": ["2.0.1"],
        "bt_version_not_allow_upgrade": [],
        "isAllowAllVersionUpgradeOnly": true,
        "unknown": "ignored", "Kernel_version": "case matters"
    })";
    const std::optional<VXUpgradeModel> model = VXUpgradeModel::fromManifestData(manifest);
    // A fatal check, because the lines below dereference the optional, which is undefined when it
    // is empty.
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->type, QStringLiteral("W31"));
    EXPECT_EQ(model->bt_version, QStringLiteral("1.0.2"));
    EXPECT_EQ(model->bt_url, QStringLiteral("https://fw.example/bt.bin"));
    EXPECT_EQ(model->bt_md5, QStringLiteral("0123456789ABCDEF0123456789ABCDEF")); // case kept
    EXPECT_EQ(model->kernel_version, QStringLiteral("2.3.4"));
    EXPECT_EQ(model->kernel_md5, QStringLiteral("k5"));
    // Each pair holds the member's value and the text expected for it. A failure prints the two
    // values but no member name, so the distinct texts are what lead back to the key.
    const std::pair<QString, const char*> rest[] = {
        {model->root_version, "r"},       {model->root_url, "ru"},       {model->root_md5, "r5"},
        {model->audio_version, "a"},      {model->audio_url, "au"},      {model->audio_md5, "a5"},
        {model->kernelAdd_version, "ka"}, {model->kernelAdd_url, "kau"}, {model->kernelAdd_md5, "ka5"},
        {model->master_version, "m"},     {model->master_url, "mu"},     {model->master_md5, "m5"},
        {model->flashboot_version, "f"},  {model->flashboot_url, "fu"},  {model->flashboot_md5, "f5"},
        {model->respak_version, "p"},     {model->respak_url, "pu"},     {model->respak_md5, "p5"},
        {model->vendor_version, "v"},     {model->vendor_url, "vu"},     {model->vendor_md5, "v5"},
        {model->mcu_version, "c"},        {model->mcu_url, "cu"},        {model->mcu_md5, "c5"},
        {model->DTB_version, "d"},        {model->DTB_url, "du"},        {model->DTB_md5, "d5"},
    };
    for (const auto& [value, expected] : rest) {
        EXPECT_EQ(value, QLatin1String(expected));
    }
    // The order of the entries has to survive, because "-" is read together with the version
    // before it: "1.0.0" followed by "-" denies what is below 1.0.0.
    EXPECT_EQ(model->macOS_app_version_not_allow_upgrade, (QStringList{"1.0.0", "-"}));
    EXPECT_EQ(model->kernel_version_not_allow_upgrade, QStringList{"2.0.1"});
    // An empty array gives an empty rule list, which denies no version.
    EXPECT_TRUE(model->bt_version_not_allow_upgrade.isEmpty());
    EXPECT_TRUE(model->isAllowAllVersionUpgradeOnly);
    EXPECT_TRUE(model->cur_kern_Ver.isNull()); // set by the page, never by a manifest key it lacks
}

// A value of the wrong type costs only its own member and the rest of the manifest still loads.
// Only a root that is not a JSON object makes the whole parse fail, as the loop at the end checks.
TEST(UpgradeModel, MissingKeysAndWrongTypesLeaveMembersEmpty)
{
    const QByteArray manifest = R"({
        "bt_url": 12, "kernel_version": 2.5, "kernel_url": {"x": 1}, "kernel_md5": ["a"], "audio_md5": null,
        "kernel_version_not_allow_upgrade": "1.0.0",
        "bt_version_not_allow_upgrade": ["1.0.0", 7, {"v": 1}, "-"],
        "isAllowAllVersionUpgradeOnly": "no"
    })";
    const std::optional<VXUpgradeModel> model = VXUpgradeModel::fromManifestData(manifest);
    ASSERT_TRUE(model.has_value());
    EXPECT_TRUE(model->bt_version.isNull()); // missing: compares like 0
    // A manifest without a version therefore ranks below every real release: the null text equals
    // 0.0.0 and is lower than 0.0.1.
    EXPECT_EQ(VersionChecker::compareVersion(model->bt_version, QStringLiteral("0.0.0")), 0);
    // Numbers are taken over as text, 12 as "12" and 2.5 as "2.5", while an object, an array or
    // null leaves a text member null.
    EXPECT_EQ(model->bt_url, QStringLiteral("12"));
    EXPECT_EQ(model->kernel_version, QStringLiteral("2.5"));
    EXPECT_TRUE(model->kernel_url.isNull());
    EXPECT_TRUE(model->kernel_md5.isNull());
    EXPECT_TRUE(model->audio_md5.isNull());
    // A lone text where a list belongs is not turned into a list of one, so this "1.0.0" denies
    // nothing.
    EXPECT_TRUE(model->kernel_version_not_allow_upgrade.isEmpty());
    // Elements that are not text keep their place as null entries, so four elements stay four.
    // Unlike a text member, a list does not turn the number 7 into "7". The check is fatal because
    // the next line indexes the list.
    ASSERT_EQ(model->bt_version_not_allow_upgrade.size(), 4);
    EXPECT_TRUE(model->bt_version_not_allow_upgrade[1].isNull());
    // Non-text rules deny nothing, and "1.0.0" is no longer the bound the "-" closes.
    EXPECT_TRUE(VersionChecker::isVersionAllowed(QStringLiteral("0.5"), model->bt_version_not_allow_upgrade));
    // The first entry still denies its own version, since no "-" follows it directly. The null
    // entries made from 7 and the object drop it as a bound, so the closing "-" has nothing to act
    // on and 0.5 passes above.
    EXPECT_FALSE(VersionChecker::isVersionAllowed(QStringLiteral("1.0.0"), model->bt_version_not_allow_upgrade));
    EXPECT_FALSE(model->isAllowAllVersionUpgradeOnly);

    // An array root, text that is not JSON, empty input and a bare JSON string each give an empty
    // optional, so a caller can tell an unusable manifest from one that merely lacks keys.
    for (const QByteArray& broken :
         {QByteArray("[]"), QByteArray("not json"), QByteArray(""), QByteArray("\"text\"")}) {
        EXPECT_FALSE(VXUpgradeModel::fromManifestData(broken).has_value()) << broken.constData();
    }
    // An empty object is a usable manifest, with no key filled in.
    EXPECT_TRUE(VXUpgradeModel::fromManifestData("{}").has_value());
}

} // namespace
