/*
 * Checks how a serial port is picked out for one USB device: a port's USB data is boiled down to
 * an identity, and a wanted serial number and location are held against the identities of the
 * ports present. The three tests go from the parts to the whole: which serial numbers count, which
 * identity a port yields, which port is chosen. The answer must be a single port, so an ambiguous
 * match gives none, just as no match does. The ports are simulated, so no hardware is needed.
 */
#include "devices/serial/VXSerialPortMatcher.h"
#include "platform/serial/SimSerialPortList.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using platform::SerialPortUsbDevice;

TEST(SerialPortMatcher, UsableSerialNumbers)
{
    // Such a text could be shared by unrelated devices, so it must not tell one from another.
    // Empty text and these spellings of null, bare or in parentheses, count as no serial number.
    for (const char* unusable : {"", "null", "NULL", "Null", "(null)", "(NULL)"}) {
        EXPECT_FALSE(VXHasUsableSerialNumber(QString::fromLatin1(unusable))) << unusable;
    }
    // A null QString is a different state from the empty one made of "", and must be refused as
    // well.
    EXPECT_FALSE(VXHasUsableSerialNumber(QString()));
    // The whole text has to match: "nullable" only begins with null, "nul" is a letter short, and
    // the trailing space of "(null) " is not trimmed. "0" is an ordinary serial number.
    for (const char* usable : {"0", "KJ3-0001", "nul", "(null) ", "nullable"}) {
        EXPECT_TRUE(VXHasUsableSerialNumber(QString::fromLatin1(usable))) << usable;
    }
}

TEST(SerialPortMatcher, IdentityOfAPort)
{
    struct Case {
        const char* what;
        std::optional<SerialPortUsbDevice> usb;
        std::optional<VXSerialPortIdentity> identity;
    };
    // A null serial leaves the serial number unset, as a dropped one is expected to be. The
    // numbers are set even when 0, which here stands for a value the port did not give.
    auto identity = [](const char* serial, std::uint32_t location, std::uint16_t vendor, std::uint16_t product) {
        VXSerialPortIdentity made;
        if (serial != nullptr) {
            made.setSerialNumber(QString::fromLatin1(serial));
        }
        made.setLocationID(location);
        made.setVendorID(vendor);
        made.setProductID(product);
        return made;
    };
    // One known value is enough for an identity; with none, the result is nullopt and not an
    // identity full of zeros. Ids keep their low 16 bits: 0x1328f becomes 0x328f and 0xABCD0030
    // becomes 0x0030.
    const Case cases[] = {
        {"a whole USB device",
         SerialPortUsbDevice{.serialNumber = "KJ3-1", .locationId = 0x01230000, .vendorId = 0x328f, .productId = 0x30},
         identity("KJ3-1", 0x01230000, 0x328f, 0x30)},
        {"no USB device (a pseudo-terminal)", std::nullopt, std::nullopt},
        {"nothing known", SerialPortUsbDevice{}, std::nullopt},
        {"only an unusable serial number", SerialPortUsbDevice{.serialNumber = "(null)"}, std::nullopt},
        {"only a usable serial number", SerialPortUsbDevice{.serialNumber = "KJ3-1"}, identity("KJ3-1", 0, 0, 0)},
        {"only a vendor id", SerialPortUsbDevice{.vendorId = 0x328f}, identity(nullptr, 0, 0x328f, 0)},
        {"ids cut to 16 bits", SerialPortUsbDevice{.vendorId = 0x1328f, .productId = 0xABCD0030},
         identity(nullptr, 0, 0x328f, 0x30)},
        {"serial number \"NULL\" is dropped", SerialPortUsbDevice{.serialNumber = "NULL", .locationId = 0x01400000},
         identity(nullptr, 0x01400000, 0, 0)},
    };
    for (const Case& entry : cases) {
        const auto port = platform::SimSerialPort::create(QStringLiteral("/dev/ttyACM0"), entry.usb);
        EXPECT_EQ(VXSerialPortMatcher::identityForSerialPort(port), entry.identity) << entry.what;
    }
    EXPECT_EQ(VXSerialPortMatcher::identityForSerialPort(nullptr), std::nullopt);
}

TEST(SerialPortMatcher, ChoosingTheOnePort)
{
    testsupport::Sandbox sandbox; // the identities are logged
    // The ports of the world, by name; each case lists the ones present.
    const std::map<QString, std::optional<SerialPortUsbDevice>> ports{
        {"camera", SerialPortUsbDevice{.serialNumber = "KJ3-1", .locationId = 0x01230000, .vendorId = 0x328f}},
        {"cameraLowerCase", SerialPortUsbDevice{.serialNumber = "kj3-1", .locationId = 0x01230000}},
        {"sameSerialElsewhere", SerialPortUsbDevice{.serialNumber = "KJ3-1", .locationId = 0x01500000}},
        {"atLocationNoSerial", SerialPortUsbDevice{.serialNumber = "NULL", .locationId = 0x01230000}},
        {"atLocationEmptySerial", SerialPortUsbDevice{.serialNumber = "", .locationId = 0x01230000}},
        {"other", SerialPortUsbDevice{.serialNumber = "OTHER", .locationId = 0x01400000}},
        {"pty", std::nullopt},
        {"unknownLocation", SerialPortUsbDevice{.vendorId = 0x328f}},
    };
    struct Case {
        const char* what;
        std::vector<QString> present;
        QString serialNumber;
        std::uint32_t location;
        QString expected; // empty: none
    };
    // The location is a fallback for when no present port has the wanted serial number. With
    // "camera" and "sameSerialElsewhere" both reading KJ3-1, the search ends without a port,
    // although 0x01230000 would single out "camera".
    const Case cases[] = {
        {"by serial number", {"other", "camera"}, "KJ3-1", 0x01230000, "camera"},
        {"serial numbers compare without case", {"other", "cameraLowerCase"}, "KJ3-1", 0, "cameraLowerCase"},
        {"serial number wins over location",
         {"atLocationNoSerial", "sameSerialElsewhere"},
         "KJ3-1",
         0x01230000,
         "sameSerialElsewhere"},
        {"two ports with the serial number give none, even if one is at the location",
         {"camera", "sameSerialElsewhere"},
         "KJ3-1",
         0x01230000,
         ""},
        {"no port with the serial number: location decides",
         {"other", "atLocationNoSerial"},
         "KJ3-1",
         0x01230000,
         "atLocationNoSerial"},
        {"a device whose serial number reads NULL is found by location",
         {"atLocationNoSerial", "other"},
         "NULL",
         0x01230000,
         "atLocationNoSerial"},
        {"an empty wanted serial number: location",
         {"atLocationEmptySerial", "pty"},
         "",
         0x01230000,
         "atLocationEmptySerial"},
        {"two ports at the location give none", {"atLocationNoSerial", "atLocationEmptySerial"}, "", 0x01230000, ""},
        {"location 0 without a usable serial number: none", {"unknownLocation", "pty"}, "(null)", 0, ""},
        {"location 0 never matches a port at location 0", {"unknownLocation"}, "", 0, ""},
        {"a port without identity never matches", {"pty"}, "", 0, ""},
        {"nothing present", {}, "KJ3-1", 0x01230000, ""},
    };
    for (const Case& entry : cases) {
        std::vector<platform::SerialPortRef> available;
        for (const QString& name : entry.present) {
            // at() throws for a name that is not in the map, so a misspelt case fails instead of
            // running with a port that has no USB data.
            available.push_back(platform::SimSerialPort::create("/dev/" + name, ports.at(name)));
        }
        const platform::SerialPortRef found =
            VXSerialPortMatcher::uniqueSerialPortWithSerialNumber(entry.serialNumber, entry.location, available);
        // No port becomes a null QString, which compares equal to the "" of the cases. The name is
        // expected without the "/dev/" the port was created with.
        EXPECT_EQ(found ? found->name() : QString(), entry.expected) << entry.what;
    }
}

} // namespace
