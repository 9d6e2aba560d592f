// The message row and the detail pop-up, offscreen: texts, badge kinds and widths, line breaks,
// empty fields, reuse of one cell for another message, and how the pop-up closes.
#include "account/message/VXMessageBadge.h"
#include "account/message/VXMessageItemDetailView.h"
#include "account/message/VXMessageTextField.h"
#include "account/message/VXMirraMessageCellView.h"

#include "platform/core/Clock.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "widgets/Screenshot.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/modal/VXPopUpCard.h"

#include <QFontMetricsF>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using widgettest::pixelAt;

// All four arguments are strings, so a swapped order would still compile: title, body, time, kind.
// Fields not named here keep the model's defaults.
VXMessageModel message(const QString& title, const QString& body, const QString& time, const QString& type)
{
    VXMessageModel model;
    model.setTitleCn(title);
    model.setContentCn(body);
    model.setCreateTime(time);
    model.setMsgType(type);
    return model;
}

// Whether some pixel inside `area` of `image` is within a small distance of `colour`.
bool hasPixelNear(const QImage& image, const QRect& area, const QColor& colour)
{
    // QRect's bottom() and right() are inclusive, hence the <=. An empty rectangle runs no
    // iteration and gives false. The added 0.5 aims at the centre of each pixel.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = pixelAt(image, QPointF(x + 0.5, y + 0.5));
            // Sums the distances of the three channels, because antialiased glyph edges blend with
            // the background. For 0xFC6515 a pixel of (250, 110, 30) is 2 + 9 + 9 = 20 away and
            // matches.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                40) {
                return true;
            }
        }
    }
    return false;
}

// Works on a bare cell without a window: a test sets a model, then reads the subviews' geometry
// and texts or renders the cell to an image. The fixed width of 1138 is the base of the expected
// positions below.
class MessageCellTest : public ::testing::Test {
protected:
    MessageCellTest() { cell.resize(1138, VXMirraMessageCellView::kRowHeight); }

    testsupport::Sandbox sandbox;
    VXMirraMessageCellView cell;
};

TEST_F(MessageCellTest, BadgeByKindWithItsTextColoursAndWidth)
{
    // The badge has a default width of 64 until a model gives it a text to measure.
    EXPECT_EQ(cell.type()->geometry(), QRect(22, 16, 64, 20)) << "before any model";

    struct Case {
        const char* msgType;
        QString text;
        std::uint32_t background;
        std::uint32_t textColor;
    };
    // Kind "2" alone selects the activity badge. Other numbers, an empty kind and a word fall back
    // to the system badge.
    const Case cases[] = {
        {"2", QStringLiteral("Product Activitie"), 0xFFEADA, 0xFC6515},
        {"1", QStringLiteral("System message"), 0xE9F4FF, 0x2D9DFF},
        {"5", QStringLiteral("System message"), 0xE9F4FF, 0x2D9DFF},
        {"", QStringLiteral("System message"), 0xE9F4FF, 0x2D9DFF},
        {"activity", QStringLiteral("System message"), 0xE9F4FF, 0x2D9DFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgType);
        cell.setModel(message("Title", "Body", "2026-01-01 10:00", QString::fromLatin1(c.msgType)));
        VXMessageBadge* badge = cell.type();
        EXPECT_EQ(badge->stringValue(), c.text);
        // The badge is its text width rounded up plus 20. An advance of 91.3 gives 92 + 20 = 112,
        // so the title starts at 22 + 112 + 8 = 142 and takes the remaining 996.
        const int width = static_cast<int>(std::ceil(QFontMetricsF(badge->font()).horizontalAdvance(c.text))) + 20;
        EXPECT_EQ(badge->geometry(), QRect(22, 16, width, 20));
        EXPECT_EQ(cell.title()->geometry(), QRect(22 + width + 8, 16, 1138 - (22 + width + 8), 20))
            << "the title starts 8 right of the badge";

        const QImage image = widgettest::render(&cell);
        // Samples the fill just inside the left edge at mid-height, in the padding beside the
        // text.
        EXPECT_EQ(pixelAt(image, QPointF(23.5, 26)), VXColor::colorWithHex(c.background));
        // The fill cannot satisfy this by itself: 0xFFEADA is 333 away from its text colour and
        // 0xE9F4FF is 275 away, both far above the limit of 40.
        EXPECT_TRUE(hasPixelNear(image, badge->geometry(), VXColor::colorWithHex(c.textColor)));
    }
}

TEST_F(MessageCellTest, TextsAsReceivedBodyWithoutLineBreaksAndCut)
{
    // Three kinds of line break, which the cell removes without putting a space in their place, so
    // "line" and "second" join up. The 400 letters make the body too long for the row and force
    // the cut.
    const QString body = QStringLiteral("First line\nsecond line\r\nthird\u2028line ") + QString(400, QLatin1Char('x'));
    cell.setModel(message("Firmware 2.1 for the K20", body, "2026-02-01 09:30", "1"));
    widgettest::saveScreenshot(widgettest::render(&cell), QStringLiteral("message_cell"));

    EXPECT_EQ(cell.title()->stringValue(), "Firmware 2.1 for the K20");
    EXPECT_EQ(cell.detai()->stringValue(), QStringLiteral("First linesecond linethirdline ") + QString(400, 'x'));
    EXPECT_EQ(cell.time()->stringValue(), "2026-02-01 09:30");
    EXPECT_EQ(cell.time()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // Second line of the row: the body from 22 to the time, the time 130 wide and 30 from the right.
    EXPECT_EQ(cell.detai()->geometry(), QRect(22, 45, 1138 - 160 - 22, 29));
    EXPECT_EQ(cell.time()->geometry().width(), 130);
    // right() is left + width - 1, so adding 1 gives the outer edge, 1108. The time therefore
    // starts at 978, exactly where the body ends (22 + 956).
    EXPECT_EQ(cell.time()->geometry().right() + 1, 1138 - 30);
    // The time sits 4 above the middle of the body's frame, at 55.5. The tolerance covers the
    // rounding of center() to whole pixels.
    EXPECT_NEAR(cell.time()->geometry().center().y() + 0.5, 45 + 29 / 2.0 - 4, 1.0);
    EXPECT_EQ(cell.separator()->geometry(), QRect(22, 73, 1138 - 44, 1));

    const QStringList lines = cell.detai()->visibleLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << "the last visible line is cut";
}

TEST_F(MessageCellTest, ServerTextIsNeverMarkup)
{
    cell.setModel(message("<b>Bold</b> <img src=\"http://example.com/x.png\">", "<a href=\"x\">link</a>", "", "1"));
    EXPECT_EQ(cell.title()->stringValue(), "<b>Bold</b> <img src=\"http://example.com/x.png\">");
    // Checks the laid-out lines and not just the stored value: text read as markup would show
    // "link" without its tags.
    EXPECT_EQ(cell.detai()->visibleLines(), QStringList{"<a href=\"x\">link</a>"});
}

TEST_F(MessageCellTest, ReusedForAnotherMessageSetsEverythingAnew)
{
    cell.setModel(message("Spring sale", "Twenty per cent off", "2026-03-01 08:00", "2"));
    // Read before the second setModel(), which resizes the same badge.
    const int wideBadge = cell.type()->width();
    // Empty fields must overwrite the old ones; a setter that skipped them would leave the spring
    // sale texts in the reused row.
    cell.setModel(message("", "", "", ""));
    EXPECT_EQ(cell.type()->stringValue(), "System message");
    EXPECT_NE(cell.type()->width(), wideBadge);
    EXPECT_EQ(cell.type()->layerStyle().backgroundColor, VXColor::colorWithHex(0xE9F4FF));
    EXPECT_EQ(cell.title()->stringValue(), "");
    EXPECT_EQ(cell.detai()->stringValue(), "");
    EXPECT_EQ(cell.time()->stringValue(), "");
    EXPECT_EQ(cell.model(), message("", "", "", ""));
    EXPECT_TRUE(cell.detai()->visibleLines().isEmpty()) << "no placeholder";
}

// The pop-up over a main window like the application's.
class MessageDetailTest : public ::testing::Test {
protected:
    MessageDetailTest()
    {
        // The clock and the main window are installed globally before a pop-up opens, since the
        // pop-up finds its parent through VXHostWindow and its shake runs on this clock.
        platform::Clock::setInstance(clock);
        window.setCentralWidget(new QWidget);
        window.resize(1138, 720);
        window.show();
        VXHostWindow::setMainWindow(&window);
        testsupport::processPendingEvents();
    }
    ~MessageDetailTest() override
    {
        // Both globals are reset here because the members are destroyed after this body. Otherwise
        // VXHostWindow would keep a pointer to a window that no longer exists.
        VXHostWindow::setMainWindow(nullptr);
        platform::Clock::setInstance(nullptr);
    }
    // Converts to the central widget's coordinates, because geometry() is relative to the direct
    // parent.
    QRect inWindow(QWidget* widget) const
    {
        return QRect(widget->mapTo(window.centralWidget(), QPoint(0, 0)), widget->size());
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QMainWindow window;
};

TEST_F(MessageDetailTest, ShowsTheWholeMessageWithItsLineBreaks)
{
    // The pop-up destroys itself once closed, so the test holds it in a QPointer that turns null
    // at that moment.
    QPointer<VXMessageItemDetailView> popUp = VXMessageItemDetailView::showWithModel(
        message("Spring sale", "Twenty per cent off\nuntil Sunday", "2026-03-01 08:00", "2"));
    testsupport::processPendingEvents();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->parentWidget(), window.centralWidget());
    EXPECT_TRUE(popUp->isDimmed());
    const QSize area = window.centralWidget()->size();
    // The card is centred: in an area of 1138 by 720 its corner is at (329, 205).
    EXPECT_EQ(inWindow(popUp->panel()), QRect((area.width() - 480) / 2, (area.height() - 310) / 2, 480, 310));
    EXPECT_EQ(popUp->icon()->geometry(), QRect(16, 26, 20, 20));
    EXPECT_FALSE(popUp->icon()->image().isNull()) << "the same icon for every kind";
    EXPECT_EQ(popUp->title()->geometry(), QRect(48, 26, 432, 20));
    EXPECT_EQ(popUp->title()->stringValue(), "Spring sale");
    // The text column leaves 48 on each side of the 480 wide card. It ends at 62 + 180 = 242,
    // which is 12 above the button.
    EXPECT_EQ(popUp->scrollView()->geometry(), QRect(48, 62, 384, 180));
    EXPECT_EQ(popUp->body()->size(), QSize(384, 100));
    // Unlike the row, the pop-up keeps the line breaks of the message.
    EXPECT_EQ(popUp->body()->visibleLines(), (QStringList{"Twenty per cent off", "until Sunday"}));
    EXPECT_EQ(popUp->button()->geometry(), QRect(136, 254, 208, 32));
    EXPECT_EQ(popUp->button()->normalTitle(), "Got it");
    EXPECT_EQ(popUp->model().titleCn(), "Spring sale");

    // A click outside the card shakes it and leaves it open; only the button closes it.
    QTest::mouseClick(popUp, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(popUp->isShaking());
    // Moves the virtual clock past the shake, so the test can see that the pop-up is still there
    // afterwards.
    clock->advanceMs(400);
    testsupport::processPendingEvents();
    ASSERT_TRUE(popUp);
    EXPECT_TRUE(popUp->isVisible());
    QTest::mouseClick(popUp->button(), Qt::LeftButton);
    // Qt holds back deferred deletes until control returns to the event loop, so they are
    // delivered explicitly here; without this the pointer could still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popUp.isNull());
}

TEST_F(MessageDetailTest, EmptyFieldsShowNothing)
{
    // A default model must give an empty title and no body lines, with no placeholder in their
    // place.
    QPointer<VXMessageItemDetailView> popUp = VXMessageItemDetailView::showWithModel(VXMessageModel());
    EXPECT_EQ(popUp->title()->stringValue(), "");
    EXPECT_TRUE(popUp->body()->visibleLines().isEmpty());
    popUp->close();
}

TEST_F(MessageDetailTest, ALongBodyScrolls)
{
    QStringList paragraphs;
    // Twelve paragraphs are needed to outgrow the visible 180 pixels. Each begins its own line and
    // may wrap, so the line count below is a lower bound.
    for (int index = 1; index <= 12; ++index) {
        paragraphs.append(QStringLiteral("Paragraph %1: the conference camera firmware brings better low-light "
                                         "images and a quieter fan.")
                              .arg(index));
    }
    QPointer<VXMessageItemDetailView> popUp = VXMessageItemDetailView::showWithModel(
        message("Release notes", paragraphs.join(QLatin1Char('\n')), "2026-03-01 08:00", "1"));
    testsupport::processPendingEvents();
    widgettest::saveScreenshot(window.grab().toImage(), QStringLiteral("message_detail_long_body"));
    EXPECT_GT(popUp->body()->height(), 180);
    // The body stays within the column's width, so the overflow is vertical and a maximum above 0
    // on the scroll bar shows that it can be reached.
    EXPECT_LE(popUp->body()->width(), 384);
    EXPECT_GT(popUp->scrollView()->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(popUp->body()->visibleLines().size(), 12);
    popUp->close();
}

} // namespace
