#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The shipped udev rule gives access to the maker's devices and to exact product ids of other
// vendors only: a rule for a whole foreign vendor would open every root hub (1d6b) or unrelated
// devices to the logged-in user.
TEST(UdevRules, ForeignVendorsOnlyWithExactProductIds)
{
    QFile file(qEnvironmentVariable("KESTROVA_SOURCE_DIR") + QStringLiteral("/packaging/udev/70-kestrova.rules"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QRegularExpression vendorPattern(QStringLiteral("idVendor\\}==\"([0-9a-f]{4})\""));
    const QRegularExpression productPattern(QStringLiteral("idProduct\\}==\"([0-9a-f|]+)\""));
    int ownRules = 0;
    int foreignRules = 0;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || !line.contains(QStringLiteral("uaccess"))) {
            continue;
        }
        const auto vendor = vendorPattern.match(line);
        ASSERT_TRUE(vendor.hasMatch()) << line.toStdString();
        if (vendor.captured(1) == QLatin1String("328f")) {
            ++ownRules;
            // ModemManager's probing would corrupt a firmware transfer on the camera's serial port.
            if (line.contains(QStringLiteral("SUBSYSTEM==\"tty\""))) {
                EXPECT_TRUE(line.contains(QStringLiteral("ENV{ID_MM_DEVICE_IGNORE}=\"1\""))) << line.toStdString();
            }
            continue;
        }
        ++foreignRules;
        const auto products = productPattern.match(line);
        ASSERT_TRUE(products.hasMatch()) << "whole foreign vendor: " << line.toStdString();
        const QStringList ids = products.captured(1).split(QLatin1Char('|'));
        EXPECT_TRUE(ids.contains(QStringLiteral("6362"))) << line.toStdString();
        for (const QString& rootHub : {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}) {
            EXPECT_FALSE(ids.contains(rootHub)) << line.toStdString();
        }
    }
    EXPECT_EQ(ownRules, 4);      // hidraw, usb, video4linux, tty
    EXPECT_EQ(foreignRules, 15); // the same three for each of five vendors
}
