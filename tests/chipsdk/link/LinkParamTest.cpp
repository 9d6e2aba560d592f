/*
 * Covers the small pieces around a HID link: the parameter object, the search for matching devices
 * and the conversion between UTF-8 and wide strings. The device search runs on a fake backend, so
 * no hardware is needed. Mostly the edges are tested, such as an MTU below the minimum, link types
 * without a name and malformed text.
 */
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/link/HidDiscovery.h"
#include "chipsdk/link/LinkParam.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace chipsdk;

TEST(LinkParam, MtuIsRaisedToTheMinimum)
{
    const struct {
        int given;
        int kept;
    } cases[] = {{22, 23}, {23, 23}, {59, 59}, {-5, 23}, {0, 23}};
    // The three constructors are checked with the same values, because each of them has to apply
    // the minimum of 23; a negative MTU is raised like any other small one.
    for (const auto& c : cases) {
        EXPECT_EQ(LinkParam(LinkTypeEnum::HID, c.given, 0x1234, 0x5678, "").getMtu(), c.kept) << c.given;
        EXPECT_EQ(LinkParam(LinkTypeEnum::HID, c.given).getMtu(), c.kept) << c.given;
        EXPECT_EQ(LinkParam("addr", LinkTypeEnum::HID, c.given).getMtu(), c.kept) << c.given;
    }
    LinkParam param(LinkTypeEnum::HID, 59, 0x1234, 0x5678, "SN1");
    EXPECT_EQ(param.getVendorId(), 0x1234);
    EXPECT_EQ(param.getProductId(), 0x5678);
    EXPECT_EQ(param.getSerialNumber(), "SN1");
    EXPECT_TRUE(param.getLinkAddress().empty());
    param.updateSerialNumber("SN2");
    param.updateDevicePath("/dev/hidraw3");
    EXPECT_EQ(param.getSerialNumber(), "SN2");
    EXPECT_EQ(param.getDevicePath(), "/dev/hidraw3");
}

// The table holds plain integers so that it can also try values outside the named types. These get
// a text of their own, distinct from the one for type 4.
TEST(LinkParam, LinkTypeTexts)
{
    const struct {
        int type;
        const char* text;
    } cases[] = {{0, "SPP"},
                 {1, "GATT"},
                 {2, "UART"},
                 {3, "HID"},
                 {4, "UNKNOWN"},
                 {5, "UNKNOWN-default"},
                 {-1, "UNKNOWN-default"}};
    for (const auto& c : cases) EXPECT_EQ(LinkParam(static_cast<LinkTypeEnum>(c.type), 59).getLinkTypeString(), c.text);
}

// The return value is true when nothing was found, so a caller must not read it as success.
TEST(HidDiscovery, ListsMatchingInterfacesInOrderAndReportsEmptiness)
{
    FakeHidBackend backend;
    std::vector<HidDeviceInfo> list(3); // earlier content must go
    EXPECT_TRUE(hid_get_device_list(backend, 0x0E8D, 0x0608, list));
    EXPECT_TRUE(list.empty());

    HidDeviceInfo first;
    first.vendorId = 0x0E8D;
    first.productId = 0x0608;
    first.usagePage = 0x000C;
    first.path = "/dev/hidraw1";
    // One device can show several interfaces with the same vendor and product id. Both must be
    // listed, and only the usage page and path tell them apart.
    HidDeviceInfo second = first;
    second.usagePage = 0xFF00;
    second.path = "/dev/hidraw2";
    HidDeviceInfo other = first;
    other.productId = 0x0609;
    other.path = "/dev/hidraw3";
    // The device with the other product id is plugged in between the two matches, which tests the
    // filter and the order of the results together.
    backend.plug(first, nullptr);
    backend.plug(other, nullptr);
    backend.plug(second, nullptr);

    EXPECT_FALSE(hid_get_device_list(backend, 0x0E8D, 0x0608, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, "/dev/hidraw1");
    EXPECT_EQ(list[1].path, "/dev/hidraw2");
    EXPECT_EQ(list[1].usagePage, 0xFF00);
}

TEST(TextConversion, RoundTripsAndRefusesInvalidText)
{
    EXPECT_EQ(ToWString("AB12"), L"AB12");
    EXPECT_EQ(ToString(ToWString("AB12")), "AB12");
    EXPECT_TRUE(ToWString("").empty());
    // The three characters take two, three and four bytes in UTF-8, which covers every multi-byte
    // length.
    EXPECT_EQ(ToWString("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), std::wstring(L"\u00E9\u20AC\U0001F600"));
    EXPECT_EQ(ToString(L"\u00E9\u20AC\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");

    // In order: a byte that UTF-8 never uses, a two-byte and a three-byte sequence cut short, a
    // continuation byte without a start, an overlong form of the slash and an encoded surrogate.
    for (const char* invalid : {"\xFF", "A\xC3", "\xE2\x82", "\x80", "\xC0\xAF", "\xED\xA0\x80"})
        EXPECT_THROW(ToWString(invalid), std::range_error) << invalid;
    // 0x110000 is one above the highest Unicode code point.
    EXPECT_THROW(ToString(std::wstring(1, static_cast<wchar_t>(0x110000))), std::range_error);
}
