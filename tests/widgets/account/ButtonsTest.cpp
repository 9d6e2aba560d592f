// Account buttons, attributed texts and the update button.
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselButton.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/account/VXTesselTools.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include "support/server/TestHttpServer.h"
#include "widgets/Screenshot.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One flat colour, so a single sampled pixel tells which picture is shown.
QPixmap filled(const QColor& color)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(color);
    return pixmap;
}

TEST(AccountButtons, TextButtonTitleFollowsSelection)
{
    std::unique_ptr<VXButton> plain(
        VXTesselButton::buttonWithTitle("Send", VXFont::systemFont(14), Qt::black, QColor()));
    EXPECT_EQ(plain->selectedColor(), QColor(Qt::black)) << "no selected colour: the text colour";
    std::unique_ptr<VXButton> coloured(
        VXTesselButton::buttonWithTitle("Send", VXFont::systemFont(14), Qt::black, Qt::blue));
    coloured->setSelected(true);
    EXPECT_EQ(coloured->drawnValues().title, QColor(Qt::blue));
    EXPECT_EQ(coloured->font().pixelSize(), 14);
}

TEST(AccountButtons, ImageTextButtonLayoutsAndStates)
{
    struct Case {
        unsigned position;
        QRect image;
        QRect label;
    };
    // A 200 × 30 button with a 10 × 10 image.
    const Case cases[] = {
        {VXTesselImgTextButton::ImageAfterText, QRect(190, 10, 10, 10), QRect(0, 0, 200, 30)},
        {VXTesselImgTextButton::ImageBeforeText, QRect(0, 10, 10, 10), QRect(16, 0, 184, 30)},
    };
    // The image is centred upright, (30 - 10) / 2 = 10. Before the text it pushes the label by its
    // width and a gap of 6, to 16, leaving 184; after the text the label keeps the whole 200 and
    // the image lies over its right end.
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.position);
        std::unique_ptr<VXTesselImgTextButton> button(VXTesselImgTextButton::buttonWithTitle(
            "Next", Qt::black, VXFont::systemFont(14), QPixmap(), filled(Qt::red), {}, QSizeF(10, 10), entry.position));
        // A hidden widget gets its resize event when it is shown, so the layout is read after
        // show().
        button->resize(200, 30);
        button->show();
        EXPECT_EQ(button->imageView()->geometry(), entry.image) << "a missing image still takes its size";
        EXPECT_EQ(button->labelWidget()->geometry(), entry.label);
    }

    // Position 2: both parts left unplaced.
    std::unique_ptr<VXTesselImgTextButton> free(VXTesselImgTextButton::buttonWithTitle(
        "Free", Qt::black, VXFont::systemFont(14), QPixmap(), QPixmap(), {}, QSizeF(10, 10), 2));
    free->resize(200, 30);
    free->show();
    EXPECT_EQ(free->imageView()->geometry(), QRect(0, 0, 100, 30)) << "Qt's default geometry of a child";

    // Images switch when both are set; colours only with a selected colour.
    int clicks = 0;
    std::unique_ptr<VXTesselImgTextButton> chooser(VXTesselImgTextButton::buttonWithTitle(
        "English", Qt::black, VXFont::systemFont(14), filled(Qt::green), filled(Qt::red),
        [&](VXTesselImgTextButton*) { ++clicks; }, QSizeF(10, 10)));
    // Both images are set, so selection switches to the second. The text stays black until a
    // selected colour is given below.
    chooser->setSelected(true);
    EXPECT_EQ(chooser->imageView()->image().toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(chooser->textLabel()->textColor(), QColor(Qt::black));
    chooser->setSelectedColor(Qt::blue);
    chooser->setSelected(true);
    EXPECT_EQ(chooser->textLabel()->textColor(), QColor(Qt::blue));
    // A click runs the callback and leaves the selection alone, so an owner who wants the button
    // to toggle has to call setSelected().
    chooser->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(chooser->selected()) << "a click does not change the state";
}

TEST(AccountButtons, AttributedTextsColourOnlyTheFirstOccurrence)
{
    const VXAttributedText coloured =
        VXTesselTools::getDifferentColorWithString("I agree to the terms and the terms", "terms", Qt::blue);
    ASSERT_EQ(coloured.formats.size(), 1);
    // The words before the first match take up 15 characters. The second "terms" covers 29 to 33,
    // so index 30 below lies inside it.
    EXPECT_EQ(coloured.formats[0].start, 15);
    EXPECT_EQ(coloured.formatAt(15).foreground().color(), QColor(Qt::blue));
    EXPECT_FALSE(coloured.formatAt(30).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(coloured.toHtml().contains("<span style=\"color:#0000ff;\">terms</span>"));

    const VXAttributedText both = VXTesselTools::getDifferentFontAndColorWithString("Code <b>", "<b>", 7, Qt::red);
    // The size is passed as 7 and comes out as 14 pixels; index 5 is the first character of the
    // match.
    EXPECT_EQ(both.formatAt(5).font().pixelSize(), 14);
    EXPECT_TRUE(both.toHtml().contains("&lt;b&gt;")) << "the text stays text";

    EXPECT_TRUE(VXTesselTools::getDifferentFontWithString("abc", "zz", 7).formats.isEmpty());
    // Formatting a text that already has formats adds to them: the blue range stays and the red
    // one joins it. A part that is not found, as in the line above, adds none.
    const VXAttributedText again = VXTesselTools::getDifferentColorWithAttStri(coloured, coloured.text, "I", Qt::red);
    EXPECT_EQ(again.formats.size(), 2);
}

TEST(AccountButtons, HtmlIsReadWithoutFetchingAnything)
{
    // The markup names a picture and a style sheet on this server and a picture on disk. An empty
    // request list at the end shows that reading it stayed off the network.
    testsupport::TestHttpServer server;
    ASSERT_TRUE(server.start());
    QTemporaryDir folder;
    // The two-argument arg() fills both places in one pass, so a percent sign in the address
    // cannot be taken for a marker.
    const QString html = QStringLiteral(
                             "<p>Hello <b>there</b></p><img src=\"%1/pixel.png\"><img src=\"file://%2/x.png\">"
                             "<link rel=\"stylesheet\" href=\"%1/style.css\">")
                             .arg(server.baseUrl(), folder.path());
    const auto text = VXTesselTools::getAttWithHtmlStr(html);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text.startsWith("Hello there"));
    EXPECT_TRUE(text->formatAt(6).font().bold());
    EXPECT_TRUE(server.requests().empty());
    // A null text gives no value at all, not an attributed text that is empty.
    EXPECT_FALSE(VXTesselTools::getAttWithHtmlStr(QString()));
}

TEST(UpdateButton, RedPointShowsNearTheTopRightCorner)
{
    std::unique_ptr<VXDeviceUpdateButton> button(VXDeviceUpdateButton::buttonWithText("Update"));
    button->resize(100, 28);
    button->show();
    EXPECT_FALSE(button->isShowRedPoint());
    EXPECT_TRUE(button->redPointView()->isHidden());
    EXPECT_GT(button->titleSize().width(), 0);
    EXPECT_EQ(button->font().pixelSize(), 12);
    button->setIsShowRedPoint(true);
    EXPECT_FALSE(button->redPointView()->isHidden());
    // 0.85 * 100 = 85 and 0.2 * 28 = 5.6, which lands on pixel 5.
    EXPECT_EQ(button->redPointView()->geometry().center(), QPoint(85, 5)) << "centre at 0.85 w, 0.2 h";
    const QImage shot = button->grab().toImage();
    EXPECT_EQ(widgettest::pixelAt(shot, QPointF(85, 5)), VXColor::colorWithHex(0xE02020));
    EXPECT_EQ(widgettest::pixelAt(shot, QPointF(8, 14)), VXColor::colorWithHex(0xF3F3F3));
    // The returned path is not checked, so this test passes without a source folder too.
    widgettest::saveScreenshot(shot, "widgets_update_button");
    button->setIsShowRedPoint(false);
    EXPECT_TRUE(button->redPointView()->isHidden());

    std::unique_ptr<VXDeviceUpdateButton> empty(VXDeviceUpdateButton::buttonWithText(QString()));
    EXPECT_EQ(empty->titleSize().width(), 0);
}

} // namespace
