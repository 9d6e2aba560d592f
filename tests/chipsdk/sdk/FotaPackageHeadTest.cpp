#include "chipsdk/control/FotaPackageHead.h"
#include "chipsdk/control/MarloLocalDevice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace chipsdk;

namespace {

using Bytes = std::vector<uint8_t>;

// A package block: a leading block, then records written from offset 256, the rest as the test fills it.
class Package {
public:
    explicit Package(uint8_t fill = 0xFF) : bytes(4096, fill)
    {
        for (std::size_t index = 0; index < 256; ++index)
            bytes[index] = static_cast<uint8_t>(index < 32 ? index + 1 : 0);
    }
    Package& record(uint16_t tag, uint16_t length, const Bytes& value)
    {
        put({static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(length),
             static_cast<uint8_t>(length >> 8)});
        put(value);
        return *this;
    }
    Package& zeros(std::size_t count)
    {
        put(Bytes(count, 0));
        return *this;
    }
    Package& put(const Bytes& data)
    {
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        at += data.size();
        return *this;
    }
    FOTA_PACKAGE_HEAD parse(std::size_t size = 4096) const
    {
        FOTA_PACKAGE_HEAD head{};
        FotaPackageHeadReader::parse(bytes.data(), size, head);
        return head;
    }

    Bytes bytes;
    std::size_t at = 256;
};

Bytes text(const std::string& value)
{
    return Bytes(value.begin(), value.end());
}

Bytes le32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

Bytes concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

Bytes raw(const FOTA_PACKAGE_HEAD& head, std::size_t offset, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&head);
    return Bytes(bytes + offset, bytes + offset + size);
}

TEST(FotaPackageHead, RecordLayoutHasNoPadding)
{
    EXPECT_EQ(offsetof(FOTA_PACKAGE_HEAD, versionTag), 32u);
    EXPECT_EQ(offsetof(FOTA_PACKAGE_HEAD, nameTag), 46u);
    EXPECT_EQ(offsetof(FOTA_PACKAGE_HEAD, entryTableTag), 78u);
    EXPECT_EQ(offsetof(FOTA_PACKAGE_HEAD, blockTableTag), 86u);
    EXPECT_EQ(offsetof(FOTA_PACKAGE_HEAD, reserved), 94u);
    EXPECT_EQ(offsetof(FOTA_PACKAGE_HEAD, description), 95u);
    EXPECT_EQ(offsetof(FOTA_PACKAGE_HEAD, productKind), 159u);
}

TEST(FotaPackageHead, KnownRecordsFillTheirFieldsAndTheRestStays)
{
    Package package;
    package.record(0x0111, 10, concat({0xA1, 0xA2}, concat(le32(0x01020304), le32(0x0A0B0C0D))))
        .record(0x0113, 28, concat(text("BX1565"), Bytes(22, 0)))
        .record(0x0020, 6, text("v1.2.3"))
        .record(0x0021, 8, text("earbuds!"));
    FOTA_PACKAGE_HEAD head;
    std::memset(&head, 0x5A, sizeof(head)); // what the caller gave
    FotaPackageHeadReader::parse(package.bytes.data(), package.bytes.size(), head);

    EXPECT_EQ(raw(head, 0, 32), Bytes(package.bytes.begin(), package.bytes.begin() + 32));
    EXPECT_EQ(+head.versionTag, 0x0111);
    EXPECT_EQ(+head.versionLength, 10);
    EXPECT_EQ(+head.versionByte0, 0xA1);
    EXPECT_EQ(+head.versionByte1, 0xA2);
    EXPECT_EQ(+head.versionValue1, 0x01020304u);
    EXPECT_EQ(+head.versionValue2, 0x0A0B0C0Du);
    EXPECT_EQ(+head.nameTag, 0x0113);
    EXPECT_EQ(std::string(head.name, 6), "BX1565");
    EXPECT_EQ(raw(head, 78, 17), Bytes(17, 0x5A)); // 0x12 and 0x14 absent, and the unwritten byte
    EXPECT_STREQ(head.description, "v1.2.3");
    EXPECT_EQ(raw(head, 95 + 6, 58), Bytes(58, 0));
    EXPECT_STREQ(head.productKind, "earbuds!");
}

TEST(FotaPackageHead, SizesComeFromTheKindAndTheScanSkipsWhatItDoesNotKnow)
{
    struct Case {
        const char* what;
        Package package;
        std::string expectedDescription;
    };
    // After each lead-in, a 0x20 text marks where the scan continued.
    auto marked = [](Package package) {
        package.record(0x0020, 4, text("mark"));
        return package;
    };
    std::vector<Case> cases{
        {"0x12 with count 3 is 44 bytes", marked(Package().record(0x12, 0, concat(le32(3), Bytes(36, 0x12)))), "mark"},
        {"0x14 with count 2 is 72 bytes", marked(Package().record(0x14, 9, concat(le32(2), Bytes(64, 0x14)))), "mark"},
        {"0x11 ignores its length field", marked(Package().record(0x11, 200, Bytes(10, 0x11))), "mark"},
        {"0x13 ignores its length field", marked(Package().record(0x13, 0, Bytes(28, 0x13))), "mark"},
        {"unknown kinds use their length", marked(Package().record(0x15, 3, {1, 2, 3}).record(0x1F, 0, {})), "mark"},
        {"zero runs are skipped", marked(Package().zeros(40)), "mark"},
        {"the high byte of the tag does not count", marked(Package().record(0x3312, 0, le32(0))), "mark"},
        {"0xFF ends the scan", Package().put({0xFF, 0xFF, 0, 0}).record(0x20, 4, text("late")), ""},
        {"a length of 0xFFFF leaves the block", Package().record(0x15, 0xFFFF, {}).record(0x20, 4, text("late")), ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(std::string(test.package.parse().description), test.expectedDescription) << test.what;
}

TEST(FotaPackageHead, RepeatsKeepTheLastAndLongTextsAreCut)
{
    Package package;
    package.record(0x20, 5, text("first"))
        .record(0x20, 100, text(std::string(100, 'x')))
        .record(0x21, 6, text("dongle"));
    const FOTA_PACKAGE_HEAD head = package.parse();
    EXPECT_EQ(std::string(head.description), std::string(63, 'x'));
    EXPECT_EQ(head.description[63], '\0');
    EXPECT_STREQ(head.productKind, "dongle"); // the scan went on 104 bytes after the long text
}

TEST(FotaPackageHead, HugeCountsAndLengthsPastTheEndStayInsideTheBlock)
{
    // A count whose entries would wrap a 32-bit position: taken as read, and the scan ends.
    FOTA_PACKAGE_HEAD huge = Package().record(0x14, 0, le32(0xFFFFFFFF)).record(0x20, 4, text("late")).parse();
    EXPECT_EQ(+huge.blockCount, 0xFFFFFFFFu);
    EXPECT_STREQ(huge.description, "");
    FOTA_PACKAGE_HEAD wrap = Package().record(0x12, 0, le32(0x15555556)).record(0x20, 4, text("late")).parse();
    EXPECT_EQ(+wrap.entryCount, 0x15555556u);
    EXPECT_STREQ(wrap.description, "");

    // Records cut by the block's end are not taken.
    for (uint8_t kind : {0x11, 0x13, 0x20, 0x21, 0x12}) {
        Package package(0);
        package.at = kind == 0x12 ? 4092 : 4088;
        package.record(kind, 40, {});
        FOTA_PACKAGE_HEAD head{};
        FotaPackageHeadReader::parse(package.bytes.data(), package.bytes.size(), head);
        EXPECT_EQ(raw(head, 32, sizeof(head) - 32), Bytes(sizeof(head) - 32, 0)) << int(kind);
    }
}

class PackageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("kestrova-package-head-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::filesystem::path folder;
};

TEST_F(PackageFiles, ShortMissingAndOddFilesLeaveTheRestAsGiven)
{
    MarloLocalDevice device(0, nullptr);
    Bytes hundred(100);
    for (std::size_t index = 0; index < hundred.size(); ++index) hundred[index] = static_cast<uint8_t>(index + 1);
    struct Case {
        std::string path;
        Bytes leading;
    };
    const std::vector<Case> cases{
        {write("hundred.bin", hundred), Bytes(hundred.begin(), hundred.begin() + 32)},
        {write("empty.bin", {}), Bytes(32, 0)},
        {(folder / "missing.bin").string(), Bytes(32, 0)},
        {folder.string(), Bytes(32, 0)},
    };
    for (const Case& test : cases) {
        FOTA_PACKAGE_HEAD head;
        std::memset(&head, 0x5A, sizeof(head));
        device.getDfuBinPackageInfo(test.path, &head);
        EXPECT_EQ(raw(head, 0, 32), test.leading) << test.path;
        EXPECT_EQ(raw(head, 32, sizeof(head) - 32), Bytes(sizeof(head) - 32, 0x5A)) << test.path;
    }

    Package package;
    package.record(0x21, 7, text("headset"));
    FOTA_PACKAGE_HEAD head{};
    device.getDfuBinPackageInfo(write("package.bin", concat(package.bytes, Bytes(5000, 0x21))), &head);
    EXPECT_STREQ(head.productKind, "headset");
}

} // namespace
