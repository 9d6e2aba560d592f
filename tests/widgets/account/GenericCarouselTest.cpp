// The generic auto carousel on the virtual clock.
#include "widgets/account/DisableScrollView.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselScrollView.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"

#include "cloud/image/ImageDiskCache.h"
#include "cloud/image/ImageLoader.h"
#include "platform/core/Clock.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"

#include <QBuffer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kTint = VXColor::colorWithHex(0x2D9DFF);
const QColor kDot = VXColor::colorWithHex(0xFFFFFF);

// Puts each test on virtual time, so slides and timers move only when the test advances the clock.
// The holder owns the carousels as their parent and is destroyed before the clock member, which is
// declared ahead of it.
class GenericCarouselTest : public ::testing::Test {
protected:
    GenericCarouselTest()
    {
        // Installed in the constructor, so the virtual clock is in place before a test creates its
        // first carousel.
        platform::Clock::setInstance(clock);
        holder.resize(300, 200);
        holder.show();
    }
    ~GenericCarouselTest() override { platform::Clock::setInstance(nullptr); }

    // A 300 × 150 carousel of `count` named pictures.
    VXTesselScrollView* carousel(int count, bool infiniteLoop = false)
    {
        // The empty second argument leaves out the picture lookup by URL, which named pictures do
        // without; the URL test passes a real one.
        auto* view = new VXTesselScrollView(QRect(0, 0, 300, 150), {}, &holder);
        view->setCyclePlayingClicekBlock([this](int index) { clicks.push_back(index); });
        // The click block and the loop choice are set before the pictures, so both are in place
        // when the pages are built.
        view->setInfiniteLoop(infiniteLoop);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // Two names alternate, so three pictures are back, personal, back.
            names.append(i % 2 == 0 ? "back" : "personal");
        }
        view->setImageArray(names);
        view->show();
        return view;
    }
    // The tag is the picture index and not the page index, which makes the copy page visible:
    // three pictures give 0, 1, 2, 0.
    static std::vector<int> pageTags(const VXTesselScrollView& view)
    {
        std::vector<int> tags;
        for (VXTesselImgTextButton* page : view.pages()) {
            tags.push_back(page->property("tag").toInt());
        }
        return tags;
    }
    // Collects every tinted dot instead of stopping at the first, so a comparison with one index
    // also fails when an old dot stays lit.
    static std::vector<int> litDots(const VXTesselScrollView& view)
    {
        std::vector<int> lit;
        for (VXButton* dot : view.dots()) {
            if (dot->layerStyle().backgroundColor == kTint) {
                lit.push_back(dot->property("tag").toInt());
            }
        }
        return lit;
    }
    // Horizontal scroll offset; at rest it is 300 times the current page.
    static double origin(const VXTesselScrollView& view) { return view.scrollView()->visibleOrigin().x(); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QWidget holder;
    std::vector<int> clicks;
};

TEST_F(GenericCarouselTest, PagesDotsAndTimerForNoneOneAndThreePictures)
{
    VXTesselScrollView* none = carousel(0, true);
    EXPECT_TRUE(none->pages().isEmpty());
    EXPECT_EQ(none->pageView(), nullptr);
    EXPECT_FALSE(none->isAutoCarouseling());

    VXTesselScrollView* one = carousel(1, true);
    // A single picture gets no copy page, no dot row and no timer, even though looping was asked
    // for.
    EXPECT_EQ(pageTags(*one), std::vector<int>{0});
    EXPECT_EQ(one->pageView(), nullptr);
    EXPECT_FALSE(one->isAutoCarouseling());

    VXTesselScrollView* three = carousel(3, true);
    // The last page repeats picture 0, so the advance from picture 2 can go on sliding forwards.
    // It lies at 3 * 300 = 900.
    EXPECT_EQ(pageTags(*three), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(three->pages()[3]->geometry(), QRect(900, 0, 300, 150));
    EXPECT_TRUE(three->isAutoCarouseling());
    ASSERT_NE(three->pageView(), nullptr);
    // The row is 50 wide and 10 high, centred and 10 above the bottom edge: x is 125 and y is 130.
    EXPECT_EQ(three->pageView()->geometry(), QRect((300 - 50) / 2, 150 - 10 - 10, 50, 10));
    EXPECT_EQ(litDots(*three), std::vector<int>{0});
}

TEST_F(GenericCarouselTest, AdvancesEveryThreeSecondsAndWrapsUnseen)
{
    VXTesselScrollView* view = carousel(3, true);
    // Turns an absolute time into the step still needed. Times count from the clock's zero, so the
    // targets must rise and the carousel must exist before the first advance.
    const auto at = [&](std::int64_t ms) { clock->advanceMs(ms - clock->nowMs()); };
    for (int page = 1; page <= 2; ++page) {
        const std::int64_t roll = page * VXTesselScrollView::kRollMs;
        at(roll + VXTesselScrollView::kSlideMs);
        EXPECT_EQ(view->currentPage(), page);
        EXPECT_EQ(origin(*view), 300 * page);
        EXPECT_EQ(litDots(*view), std::vector<int>{page});
        // The slide has just reached its page, but the settling time still counts as scrolling;
        // the flag drops kSettleMs later.
        EXPECT_TRUE(view->isScrolling());
        at(roll + VXTesselScrollView::kSlideMs + VXTesselScrollView::kSettleMs);
        EXPECT_FALSE(view->isScrolling()) << "settled on its page";
    }
    // One millisecond into the third slide the page is already 3 and dot 0 is lit. When the slide
    // ends, the view jumps to page 0 at offset 0, which shows the same picture.
    at(3 * VXTesselScrollView::kRollMs + 1);
    EXPECT_EQ(view->currentPage(), 3) << "the copy of picture 0";
    EXPECT_EQ(litDots(*view), std::vector<int>{0});
    at(3 * VXTesselScrollView::kRollMs + VXTesselScrollView::kSlideMs);
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_EQ(origin(*view), 0);
    EXPECT_EQ(litDots(*view), std::vector<int>{0});

    // Past the copy page is page 0; the copy page itself lights dot 0.
    view->setCurrentPage(4);
    EXPECT_EQ(view->currentPage(), 0);
    view->setCurrentPage(3);
    EXPECT_EQ(view->currentPage(), 3);
    EXPECT_EQ(litDots(*view), std::vector<int>{0});

    // Leaving the superview ends the advance; coming back does not restart it.
    view->setParent(nullptr);
    EXPECT_FALSE(view->isAutoCarouseling());
    // This also hands ownership back to the holder, which then deletes the view.
    view->setParent(&holder);
    EXPECT_FALSE(view->isAutoCarouseling());
}

TEST_F(GenericCarouselTest, DragsSnapToWholePages)
{
    struct Case {
        double drag; // pointer movement; negative is to the left
        int page;
    };
    // The cases build on each other, starting from page 1 with a threshold of 300 / 3 = 100. A
    // drag of -90 stays on 1, -120 goes to 2, 120 returns to 1, and 90 stays there.
    const Case cases[] = {{-90, 1}, {-120, 2}, {120, 1}, {90, 1}};
    VXTesselScrollView* view = carousel(3);
    // Page 1 has a neighbour on both sides, so a drag either way has somewhere to go.
    view->scrollToPage(1, false);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.drag);
        const int start = view->currentPage();
        view->mouseDragged(entry.drag);
        // The content follows the pointer, so the offset moves the other way: from page 1, a drag
        // of -90 gives 390.
        EXPECT_EQ(origin(*view), 300 * start - entry.drag);
        view->mouseUp();
        // The slide has to finish before the next case, which takes its start offset from a page
        // at rest.
        clock->advanceMs(VXTesselScrollView::kSlideMs);
        EXPECT_EQ(view->currentPage(), entry.page);
        EXPECT_EQ(origin(*view), 300 * entry.page);
    }
    EXPECT_EQ(view->scrollThreshold(), 100) << "a third of the width once a drag ended";

    // Never below page 0; an owner's threshold is kept.
    view->scrollToPage(0, false);
    view->mouseDragged(5);
    view->mouseUp();
    clock->advanceMs(VXTesselScrollView::kSlideMs);
    EXPECT_EQ(view->currentPage(), 0);
    view->setScrollThreshold(40);
    // 50 is past the owner's 40 but short of the default 100, so reaching page 1 shows that the
    // set threshold is the one used.
    view->mouseDragged(-50);
    view->mouseUp();
    clock->advanceMs(VXTesselScrollView::kSlideMs);
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(view->scrollThreshold(), 40);

    // A real drag with the pointer over a page, then a click: only the click reports.
    const QPoint middle(150, 75);
    // The previous drag ended on page 1, so this is the page in view under the pointer.
    VXTesselImgTextButton* page = view->pages()[1];
    // Taken in global coordinates before anything moves. The page shifts during the drag, so each
    // step maps the global point back into the page's current coordinates.
    const QPointF start = page->mapToGlobal(QPointF(middle));
    QTest::mousePress(page, Qt::LeftButton, {}, middle);
    for (int step = 1; step <= 6; ++step) {
        // The pointer moves left on the screen; the page moves under it.
        const QPointF global = start - QPointF(25 * step, 0);
        // A move event names no button of its own; the held left button goes in the buttons
        // argument, which marks it as a drag.
        QMouseEvent move(QEvent::MouseMove, page->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(page, &move);
    }
    // Released where the sixth step ended, 6 * 25 = 150 to the left and well past the threshold of
    // 40.
    QTest::mouseRelease(page, Qt::LeftButton, {}, page->mapFromGlobal(start - QPointF(150, 0)).toPoint());
    clock->advanceMs(VXTesselScrollView::kSlideMs);
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_TRUE(clicks.empty());
    QTest::mouseClick(view->pages()[2], Qt::LeftButton);
    EXPECT_EQ(clicks, std::vector<int>{2});
}

TEST_F(GenericCarouselTest, ClicksDotsAndTheDotRowsPlace)
{
    VXTesselScrollView* view = carousel(3);
    // The copy page exists without looping too. It is out of view here, so its click is delivered
    // by a direct call.
    view->itemClick(view->pages()[3]);
    EXPECT_EQ(clicks, std::vector<int>{0}) << "the copy page is picture 0";
    QTest::mouseClick(view->dots()[2], Qt::LeftButton);
    clock->advanceMs(VXTesselScrollView::kSlideMs);
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_EQ(origin(*view), 600);

    view->setPageControlPositionType(2);
    // QRect::right() is one less than x plus width, hence the + 1: the row ends at 280, 20 short
    // of the right edge.
    EXPECT_EQ(view->pageView()->geometry().right() + 1, 300 - 20);
    view->setImageArray({"back", "personal"});
    // Two dots make a row 30 wide, so its left edge is at 135. New pictures drop the position type
    // set above.
    EXPECT_EQ(view->pageView()->geometry().left(), (300 - 30) / 2) << "a new row starts centred";
    view->setNeedPageControl(false);
    EXPECT_TRUE(view->pageView()->isHidden());
}

TEST_F(GenericCarouselTest, UrlPagesShowThePlaceholderUntilTheirPictureArrives)
{
    testsupport::TestHttpServer server;
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // Only a.png gets a route, so the load of missing.png fails.
    server.route("GET", "/a.png", testsupport::TestHttpServer::Response::with(200, bytes, "image/png"));
    ASSERT_TRUE(server.start());
    testsupport::Sandbox sandbox; // the cache's folder
    auto* view = new VXTesselScrollView(
        QRect(0, 0, 300, 150), [](const QString& url) { return ImageDiskCache::sharedCache().imageForURLString(url); },
        &holder);
    // Set before the URLs, because page 1 is checked for the placeholder right after they are
    // given, before events are processed.
    view->setPlaceHolderImageName("personal");
    view->setImageUrlArray({server.baseUrl() + "/a.png", server.baseUrl() + "/missing.png"});
    const auto pages = view->pages();
    // Two pictures and the copy of the first.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_FALSE(pages[1]->imageView()->image().isNull()) << "the placeholder";
    // Loading needs the real event loop, which advancing the virtual clock does not run.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return pages[0]->imageView()->image().toImage().pixelColor(1, 1) == QColor(Qt::red); }));
    // Waiting for the request first means that zero loads in flight shows the failed load has
    // ended, not that it has yet to begin.
    testsupport::processEventsUntil([&] { return server.requestCount("/missing.png") > 0; }, 10000);
    ASSERT_TRUE(testsupport::processEventsUntil([] { return ImageLoader::inOrder().loadsInFlight() == 0; }));
    EXPECT_NE(pages[1]->imageView()->image().toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_FALSE(pages[1]->imageView()->image().isNull()) << "a failure leaves the placeholder";
}

} // namespace
