/*
 * Checks the small widget helpers one at a time: hex colours, image fitting and drawing,
 * dictionary lookup and JSON, random strings, and the progress bar tint. Most checks compare a
 * return value with a constant, while the image tests take a picture drawn directly as the
 * reference for one drawn ahead or read from the cache. Those image tests depend on state that
 * outlasts a call: pictures waiting to be taken, the draw-ahead hook and the kept file. So they
 * take the reference first and then change that state in a fixed order.
 */
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXDictionary.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/extensions/VXProgressTint.h"
#include "widgets/extensions/VXStringTools.h"

#include "support/Sandbox.h"

#include <QDirIterator>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

namespace {

TEST(VXColorTest, HexComponentsAndAlpha)
{
    // Only the low 24 bits of hex count: 0x282D30 splits into 0x28 = 40, 0x2D = 45 and 0x30 = 48.
    // The top byte of 0xFF123456 is dropped, as alpha comes from its own argument.
    const struct {
        std::uint32_t hex;
        float alpha;
        int red, green, blue;
    } cases[] = {{0x282D30, 1.0f, 40, 45, 48},
                 {0x2D9DFF, 0.5f, 45, 157, 255},
                 {0x000000, 0.5f, 0, 0, 0},
                 {0xFFFFFF, 1.0f, 255, 255, 255},
                 {0xFF123456, 1.0f, 0x12, 0x34, 0x56}};
    for (const auto& c : cases) {
        const QColor color = VXColor::colorWithHex(c.hex, c.alpha);
        EXPECT_EQ(color.red(), c.red);
        EXPECT_EQ(color.green(), c.green);
        EXPECT_EQ(color.blue(), c.blue);
        // QColor stores alpha as a 16-bit integer, so 0.5 comes back as roughly 0.500008 and needs
        // a tolerance.
        EXPECT_NEAR(color.alphaF(), c.alpha, 1e-3);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(VXColor::colorWithHex(0x282D30).redF()), 40.0f / 255.0f);
    EXPECT_EQ(VXColor::colorWithHex(0x282D30).alpha(), 255);
}

TEST(VXColorTest, HexStrings)
{
    const QColor grey = VXColor::colorWithHex(0x636363);
    // Surrounding white space is ignored, and the prefixes 0x and # may appear alone, together or
    // not at all.
    for (const char* text : {"#636363", " 0x636363\n", "636363", "0X#636363", "#636363 "}) {
        EXPECT_EQ(VXColor::colorWithHexString(QString::fromLatin1(text)), grey) << text;
    }
    EXPECT_EQ(VXColor::colorWithHexString(QStringLiteral("#abcdef")), VXColor::colorWithHex(0xABCDEF));
    // Exactly six hex digits must remain after the prefix; "0X12345" leaves five.
    for (const char* text : {"#FFF", "0X12345", "#1234567", "", "zzzzzz", "#12345G"}) {
        const QColor color = VXColor::colorWithHexString(QString::fromLatin1(text));
        // Failure is a fully transparent colour, not a default QColor, whose alpha reads 255.
        EXPECT_EQ(color.alpha(), 0) << text;
    }
}

TEST(VXImageTest, FittingMaths)
{
    // The smaller of the two side ratios scales both sides, up as well as down: 200x100 in 50x50
    // takes min(0.25, 0.5) and gives 50x25, and 20x10 takes min(2.5, 5) and gives 50x25 too.
    const struct {
        QSizeF image, box, expected;
    } autoCases[] = {{{200, 100}, {50, 50}, {50, 25}}, {{20, 10}, {50, 50}, {50, 25}}, {{10, 40}, {20, 20}, {5, 20}}};
    for (const auto& c : autoCases) {
        EXPECT_EQ(VXImage::autoSize(c.image, c.box), c.expected);
    }
    EXPECT_EQ(VXImage::sizeForHeight({40, 10}, 20), QSizeF(80, 20));
    EXPECT_EQ(VXImage::sizeForWidth({40, 10}, 20), QSizeF(20, 5));
    // A zero side must not turn into NaN: isEmpty() needs a side of zero or less, which NaN never
    // satisfies.
    EXPECT_TRUE(VXImage::autoSize({0, 0}, {50, 50}).isEmpty());
    EXPECT_TRUE(VXImage::sizeForHeight({0, 10}, 20).isEmpty() || VXImage::sizeForHeight({0, 10}, 20).width() == 0);
}

TEST(VXImageTest, NamedImagesAtRequestedSizes)
{
    EXPECT_EQ(VXImage::imageSize(QStringLiteral("pullDown")), QSizeF(14, 14));
    // An explicit size is taken as it is, even when it changes the proportions: the square 14x14
    // image becomes 30x20. The auto-size call below keeps them, so 22x100 yields 22x22.
    EXPECT_EQ(VXImage::logicalSize(VXImage::imageNamed(QStringLiteral("pullDown"), {30, 20})), QSizeF(30, 20));
    EXPECT_EQ(VXImage::logicalSize(VXImage::imageNamedAutoSize(QStringLiteral("tip_fail"), {22, 100})), QSizeF(22, 22));
    EXPECT_EQ(VXImage::logicalSize(VXImage::imageNamedHeight(QStringLiteral("icon_close"), 24)), QSizeF(24, 24));
    const QPixmap close = VXImage::imageNamed(QStringLiteral("icon_close"));
    ASSERT_FALSE(close.isNull());
    // Drawn, not blank: some pixel is opaque.
    const QImage image = close.toImage();
    bool anyInk = false;
    for (int y = 0; y < image.height() && !anyInk; ++y) {
        for (int x = 0; x < image.width() && !anyInk; ++x) {
            anyInk = image.pixelColor(x, y).alpha() > 128;
        }
    }
    EXPECT_TRUE(anyInk);
    EXPECT_TRUE(VXImage::imageNamed(QStringLiteral("no-such-image")).isNull());
    EXPECT_TRUE(VXImage::imageNamed(QStringLiteral("no-such-image"), {10, 10}).isNull());
    EXPECT_TRUE(VXImage::imageNamed(QStringLiteral("../strings/en/Localizable")).isNull());
}

TEST(VXImageTest, AnImageDrawnAheadIsTheImageDrawnOnTheSpot)
{
    struct Case {
        const char* name;
        QSizeF size; // empty: the image's own
    } cases[] = {{"homePreviewRotatePicture", {}}, {"icon_close", {40, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const auto draw = [&] {
            return c.size.isEmpty() ? VXImage::imageNamed(name) : VXImage::imageNamed(name, c.size);
        };
        // Has to come before drawAhead(), or the reference could itself be the picture drawn
        // ahead.
        const QImage onTheSpot = draw().toImage();
        VXImage::drawAhead(name, c.size);
        // The worker may or may not have finished by now; the pixels must match either way.
        const QImage ahead = draw().toImage();
        // Two null images compare equal, so the comparison below would prove nothing without this.
        ASSERT_FALSE(ahead.isNull());
        EXPECT_EQ(ahead, onTheSpot);
        // Taken once: the next call draws again, with the same result.
        EXPECT_EQ(draw().toImage(), onTheSpot);
    }
    VXImage::drawAhead(QStringLiteral("no-such-image"));
    EXPECT_TRUE(VXImage::imageNamed(QStringLiteral("no-such-image")).isNull());
}

// A worker that has not had its turn yet (a loaded machine): the picture is drawn on the spot, and
// the window's thread does not wait for the worker.
TEST(VXImageTest, APictureNotDrawnAheadYetIsDrawnOnTheSpotWithoutWaiting)
{
    const QString name = QStringLiteral("homePreviewRotatePicture");
    const QImage onTheSpot = VXImage::imageNamed(name).toImage();
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool go = false;
    };
    // Shared with the hook, because the worker may still be waking up on the gate after this test
    // has returned.
    auto gate = std::make_shared<Gate>();
    VXImage::setDrawAheadHookForTesting([gate] {
        std::unique_lock lock(gate->mutex);
        // The predicate covers spurious wake-ups and a gate opened before the worker gets here.
        gate->changed.wait(lock, [&] { return gate->go; });
    });
    VXImage::drawAhead(name);
    // The gate is still shut, so a call that waited for the worker would hang here.
    EXPECT_EQ(VXImage::imageNamed(name).toImage(), onTheSpot);
    {
        std::lock_guard lock(gate->mutex);
        gate->go = true;
    }
    gate->changed.notify_all();
    // The hook is not tied to this test and would otherwise stay set for later ones.
    VXImage::setDrawAheadHookForTesting({});
}

// The start page's picture is kept in the cache folder once drawn: a later start reads the same
// pixels back; a kept file that is not what it should be (cut short, another size) is drawn again.
TEST(VXImageTest, AKeptPictureIsReadBackAsDrawnAndABrokenOneIsDrawnAgain)
{
    const testsupport::Sandbox sandbox;
    const QString name = QStringLiteral("homePreviewRotatePicture");
    const QImage drawn = VXImage::imageNamed(name).toImage();
    // Plain imageNamed() has drawn the picture but keeps nothing on disk; only keptImageNamed()
    // does.
    EXPECT_FALSE(VXImage::isKept(name));
    EXPECT_EQ(VXImage::keptImageNamed(name).toImage(), drawn) << "drawn and kept";
    ASSERT_TRUE(VXImage::isKept(name));
    EXPECT_EQ(VXImage::keptImageNamed(name).toImage(), drawn) << "read back";

    QString file;
    // QDir::Hidden lets the search enter dot folders, where a cache may live.
    QDirIterator kept(sandbox.home(), {QStringLiteral("*.pixels")}, QDir::Files | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (kept.hasNext() && file.isEmpty()) {
        file = kept.next();
    }
    ASSERT_FALSE(file.isEmpty()) << "kept in the cache folder";
    // The cases rely on the file layout: a four-byte marker first, then the width starting at byte
    // 4.
    struct Case {
        const char* name;
        std::function<QByteArray(QByteArray)> breakIt;
    } cases[] = {
        {"cut short", [](QByteArray bytes) { return bytes.left(bytes.size() / 2); }},
        {"another width", [](QByteArray bytes) { return bytes.replace(4, 1, "\x01"); }},
        {"no header", [](QByteArray bytes) { return bytes.replace(0, 4, "XXXX"); }},
    };
    // Each round starts from an intact file, because the previous round's keptImageNamed() wrote
    // it anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray whole = in.readAll();
        in.close();
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.breakIt(whole));
        // Closing flushes the buffered bytes, so the next call reads the broken file.
        out.close();
        EXPECT_EQ(VXImage::keptImageNamed(name).toImage(), drawn);
        EXPECT_TRUE(VXImage::isKept(name)) << "kept again";
    }
}

TEST(VXDictionaryTest, CompactJsonAndStringLookup)
{
    const QVariantMap map{{QStringLiteral("a"), 5},
                          {QStringLiteral("b"), QStringLiteral("x")},
                          {QStringLiteral("c"), QVariantList{1, 2}},
                          {QStringLiteral("n"), QVariant::fromValue(nullptr)}};
    const QString json = VXDictionary::convertToJSONData(map);
    ASSERT_FALSE(json.isNull());
    EXPECT_FALSE(json.contains(QLatin1Char('\n')));
    // One line, yet with a space after the colon, which QJsonDocument's compact format does not
    // write.
    EXPECT_TRUE(json.contains(QStringLiteral("\"a\": 5"))) << json.toStdString();
    EXPECT_TRUE(json.startsWith(QLatin1Char('{')) && json.endsWith(QLatin1Char('}')));

    // One value JSON cannot express, such as NaN or a QSizeF, makes the whole result a null
    // string.
    EXPECT_TRUE(
        VXDictionary::convertToJSONData({{QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN()}}).isNull());
    EXPECT_TRUE(VXDictionary::convertToJSONData({{QStringLiteral("p"), QVariant::fromValue(QSizeF(1, 2))}}).isNull());

    EXPECT_EQ(VXDictionary::stringForKey(map, QStringLiteral("a")), QStringLiteral("5"));
    EXPECT_EQ(VXDictionary::stringForKey(map, QStringLiteral("b")), QStringLiteral("x"));
    // A missing key and a null value look alike to the caller: an empty string that is not null.
    for (const char* key : {"missing", "n"}) {
        const QString value = VXDictionary::stringForKey(map, QString::fromLatin1(key));
        EXPECT_FALSE(value.isNull());
        EXPECT_TRUE(value.isEmpty());
    }
}

TEST(VXStringToolsTest, RandomStrings)
{
    const QString text = VXStringTools::randomStringWithLength(16);
    EXPECT_EQ(text.size(), 16);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-zA-Z]{16}$")).match(text).hasMatch());
    EXPECT_TRUE(VXStringTools::randomStringWithLength(0).isEmpty());
    EXPECT_FALSE(VXStringTools::randomStringWithLength(0).isNull());
    // With no characters to pick from, the result is empty whatever length was asked for.
    EXPECT_TRUE(VXStringTools::randomStringWithLength(5, QString()).isEmpty());
    EXPECT_EQ(VXStringTools::randomStringWithLength(7, QStringLiteral("q")), QStringLiteral("qqqqqqq"));
    // Every character of a small set turns up over many draws, and nothing else does.
    const QString many = VXStringTools::randomStringWithLength(400, QStringLiteral("ab€"));
    // With even draws, the chance that one of three characters is absent from 400 is about 3 ×
    // (2/3)^400, or 10^-70. The euro sign is a single QChar, so it counts as one character of the
    // set.
    EXPECT_TRUE(many.contains(QLatin1Char('a')) && many.contains(QLatin1Char('b')) && many.contains(QChar(0x20AC)));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[ab€]+$")).match(many).hasMatch());
    EXPECT_NE(VXStringTools::randomStringWithLength(32), VXStringTools::randomStringWithLength(32));
}

TEST(VXProgressTintTest, BarTakesTheColour)
{
    QProgressBar bar;
    VXProgressTint::setCustomColor(&bar, VXColor::colorWithHex(0x2D9DFF, 0.3f));
    // The 0.3 alpha is dropped: QColor's comparison includes alpha, and the expected colour is
    // opaque.
    EXPECT_EQ(bar.palette().color(QPalette::Highlight), QColor(0x2D, 0x9D, 0xFF));
    VXProgressTint::setCustomColor(nullptr, Qt::red); // no crash
}

} // namespace
