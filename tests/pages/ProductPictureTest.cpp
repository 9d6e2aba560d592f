// The product pictures: every name the product table and the pages' model tables give resolves to
// a built-in drawing, and a name without one falls back to the drawing of its kind of product,
// warned once.
#include "devices/core/ProductTable.h"
#include "foundation/log/VXLogger.h"
#include "pages/ProductPicture.h"
#include "pages/dongle/DongleModels.h"
#include "pages/headset/VXHeadSetsUpgradeView.h"
#include "pages/speakerphone/SpeakerphoneModels.h"
#include "pages/tonewell/TonewellModels.h"
#include "support/StderrCapture.h"
#include "widgets/extensions/VXImage.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Every picture name the pages ask for, with where it was named.
QList<QPair<QString, QString>> namedPictures()
{
    // Names are not made unique: a picture named by two rows, or twice in one row, appears twice
    // and is checked under each place that named it.
    QList<QPair<QString, QString>> names;
    // A null or empty name means the row has no picture of its own, so it is left out here instead
    // of being reported as missing. The text in "where" serves only to point a failure at its row.
    const auto add = [&names](const char* name, const QString& where) {
        if (name != nullptr && *name != '\0') names.append({QString::fromLatin1(name), where});
    };
    for (const devices::ProductRow& row : devices::productTable()) {
        add(row.bigImage, QStringLiteral("type %1 big image").arg(row.type));
        add(row.previewImage, QStringLiteral("type %1 preview image").arg(row.type));
    }
    for (const auto& row : pages::speakerphoneModels()) {
        add(row.facts.upgradeImage, QStringLiteral("speakerphone model %1").arg(row.type));
        add(row.facts.lightOnImage, QStringLiteral("speakerphone model %1").arg(row.type));
        add(row.facts.lightOffImage, QStringLiteral("speakerphone model %1").arg(row.type));
    }
    for (const auto& row : pages::tonewellModels()) {
        add(row.facts.lightOnImage, QStringLiteral("Tonewell model %1").arg(row.type));
        add(row.facts.lightOffImage, QStringLiteral("Tonewell model %1").arg(row.type));
    }
    for (const auto& row : dongle::dongleModels()) {
        add(row.facts.upgradeImage, QStringLiteral("adapter model %1").arg(row.type));
    }
    add(VXHeadSetsUpgradeView::kImage, QStringLiteral("headset upgrade window"));
    // This name is spelled out and not read from a table or constant, so it has to be kept in step
    // with its window by hand.
    add("big_Q10", QStringLiteral("Q10 upgrade window"));
    return names;
}

TEST(ProductPicture, EveryNamedPictureIsBuiltIn)
{
    int checked = 0;
    for (const auto& [name, where] : namedPictures()) {
        EXPECT_FALSE(VXImage::pathForName(name).isEmpty()) << name.toStdString() << " (" << where.toStdString() << ")";
        // Finding a path is not enough: a picture with an empty size would still show nothing.
        EXPECT_FALSE(VXImage::imageSize(name).isEmpty()) << name.toStdString() << " draws at no size";
        ++checked;
    }
    // Guards against passing on empty tables. With no rows at all only the two window pictures
    // added by hand would be checked, so at least 37 names, repeats included, must have gone
    // through the loop.
    EXPECT_GT(checked, 36);
}

// Each row with a page has a kind, and its page picture resolves; rows the table gives no picture
// show their kind's drawing rather than nothing.
TEST(ProductPicture, EveryPageShowsAPicture)
{
    for (const devices::ProductRow& row : devices::productTable()) {
        if (row.type == devices::kNoDeviceType || row.recordClass == nullptr) continue;
        SCOPED_TRACE(row.type);
        EXPECT_FALSE(pages::familyPictureName(row.page).isEmpty()) << row.page;
        const QString picture = pages::productPictureName(row.type);
        // An empty name stops the whole test here, rows after this one included, because the
        // lookup below needs a name.
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_FALSE(VXImage::pathForName(picture).isEmpty()) << picture.toStdString();
        // The table's own big image comes before the drawing of the kind. A row with a null or
        // empty one only has to show some built-in picture.
        if (row.bigImage != nullptr && *row.bigImage != '\0') {
            EXPECT_EQ(picture, QString::fromLatin1(row.bigImage));
        }
    }
}

TEST(ProductPicture, AMissingPictureShowsItsKindsDrawingAndIsWarnedOnce)
{
    // Each type stands for a different family, so a fallback that returned one fixed drawing would
    // fail five of the six cases.
    const struct {
        std::uint64_t type;
        const char* family;
    } cases[] = {{5, "big_W310"},  {29, "big_KJ1Pro"}, {71, "big_Q10Plus"},
                 {87, "big_ES25"}, {99, "big_X30"},    {98, "big_USBControl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The made-up name carries the type, "big_NotDrawn_5" for type 5, so a warning already
        // given in one case cannot silence the next one.
        const QString missing = QStringLiteral("big_NotDrawn_%1").arg(c.type);
        testsupport::StderrCapture stderrText;
        EXPECT_EQ(pages::pictureOrFamily(missing, c.type), QString::fromLatin1(c.family));
        // The same request again must give the same drawing, but without adding a second line to
        // the log.
        EXPECT_EQ(pages::pictureOrFamily(missing, c.type), QString::fromLatin1(c.family));
        // Flushed before the capture is read, so both searches below see every line logged so far.
        VXLogger::sharedLogger()->flush();
        const std::string text = stderrText.text();
        const std::string line = "no picture named " + missing.toStdString();
        const auto first = text.find(line);
        // This has to stop the test: with no match "first" is npos, and npos + 1 wraps to 0, so
        // the next search would start again at the front and mean nothing.
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "warned once: " << text;
        EXPECT_NE(text.find("[WARN]"), std::string::npos) << text;
    }
}

} // namespace
