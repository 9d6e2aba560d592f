// The banner carousel and its page-button bar, driven on the virtual clock; pictures from the
// loopback web server.
#include "widgets/account/DisableScrollView.h"
#include "widgets/account/VXPageButtonView.h"
#include "widgets/account/VXScrollImageView.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"

#include "cloud/image/ImageDiskCache.h"
#include "platform/core/Clock.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"
#include "widgets/Screenshot.h"

#include <QBuffer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using testsupport::TestHttpServer;

QImage filled(const QColor& color)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QByteArray png(const QColor& color)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array holds the encoded picture once save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    filled(color).save(&buffer, "PNG");
    return bytes;
}

// The application's picture source: the cloud client's image cache.
VXImageSource cacheSource()
{
    // The shared cache is fetched on each call, not when the source is made, so making a source
    // touches no cache.
    return [](const QString& url) { return ImageDiskCache::sharedCache().imageForURLString(url); };
}

QColor colourOf(const VXImageView* page)
{
    return page->image().toImage().pixelColor(1, 1);
}

class CarouselTest : public ::testing::Test {
protected:
    CarouselTest() { platform::Clock::setInstance(clock); }
    ~CarouselTest() override { platform::Clock::setInstance(nullptr); }

    // A 400 × 144 carousel with control buttons, shown.
    std::unique_ptr<VXScrollImageView> carousel(const QList<QImage>& images, bool autoScroll = false)
    {
        // The callback writes to the fixture's clicks, which outlives the carousel returned to the
        // test.
        auto view = std::unique_ptr<VXScrollImageView>(
            VXScrollImageView::viewWithBlock([this](int index) { clicks.push_back(index); }));
        view->resize(400, 144);
        view->show();
        // Set before the pictures, because the page-button bar is built with them and starts
        // counting according to this flag.
        view->setAutoScroll(autoScroll);
        view->setImageArray(images);
        testsupport::processPendingEvents();
        return view;
    }
    // Moves time by one slide and no more. With auto scroll on, the same time also counts towards
    // the next page.
    void finishSlide() { clock->advanceMs(VXScrollImageView::kSlideMs); }
    // The left edge of the visible part within the strip of pages: at a width of 400, page n
    // begins at 400 * n.
    static double origin(const VXScrollImageView& view) { return view.scrollView()->visibleOrigin().x(); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::vector<int> clicks;
};

TEST_F(CarouselTest, PageModelForNoneOneTwoAndThreePictures)
{
    struct Case {
        QList<QColor> pictures;
        QList<QColor> pages;
        bool bar;
    };
    const QColor a = Qt::red;
    const QColor b = Qt::green;
    const QColor c = Qt::blue;
    // Two pictures or more get a copy of the last in front and of the first behind, so three make
    // five pages and picture i lies on page i + 1. The copies let a slide run on past either end.
    // One picture gets a single page, with no bar and no side buttons.
    const Case cases[] = {
        {{a}, {a}, false},
        {{a, b}, {b, a, b, a}, true},
        {{a, b, c}, {c, a, b, c, a}, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.pictures.size());
        QList<QImage> images;
        for (const QColor& colour : entry.pictures) {
            images.append(filled(colour));
        }
        auto view = carousel(images);
        QList<QColor> pages;
        for (VXImageView* page : view->pageArray()) {
            pages.append(colourOf(page));
        }
        EXPECT_EQ(pages, entry.pages);
        EXPECT_EQ(view->pageButtonView() != nullptr, entry.bar);
        EXPECT_EQ(view->leftButton()->isHidden(), !entry.bar);
        EXPECT_EQ(view->rightButton()->isHidden(), !entry.bar);
        if (entry.bar) {
            EXPECT_EQ(view->pageButtonView()->count(), entry.pictures.size());
            EXPECT_EQ(origin(*view), 400) << "picture 0 lies on page 1";
            EXPECT_EQ(view->scrollView()->documentView()->width(), 400 * entry.pages.size());
        } else {
            EXPECT_EQ(origin(*view), 0) << "a single picture is shown whole";
            EXPECT_EQ(view->pageArray().first()->geometry(), QRect(0, 0, 400, 144));
        }
        // Of the button numbers, 1 goes back, 2 goes on, and 3 is the picture itself, which
        // reports its index through the callback.
        view->buttonClicked(3);
        EXPECT_EQ(clicks.back(), 0);
    }

    // No pictures: nothing is built and an empty list later keeps what is shown.
    auto empty = carousel({});
    EXPECT_TRUE(empty->pageArray().isEmpty());
    EXPECT_EQ(empty->pageButtonView(), nullptr);
    auto one = carousel({filled(a)});
    one->setImageArray({});
    EXPECT_EQ(one->count(), 1);
}

TEST_F(CarouselTest, WrapsAroundThroughTheCopyPages)
{
    auto view = carousel({filled(Qt::red), filled(Qt::green), filled(Qt::blue)});
    // The index changes with the click, but the strip gets there over kSlideMs. A click during
    // that time is dropped, which is why finishSlide() comes between clicks here and in later
    // tests.
    view->buttonClicked(2);
    view->buttonClicked(2);
    EXPECT_EQ(view->pageIndex(), 1) << "the second click came during the slide";
    finishSlide();
    EXPECT_EQ(origin(*view), 800);
    view->buttonClicked(2);
    finishSlide();
    EXPECT_EQ(view->pageIndex(), 2);

    // On from the last picture: a slide to the copy of the first, then a jump to the real one.
    view->buttonClicked(2);
    EXPECT_EQ(view->pageIndex(), 0);
    EXPECT_TRUE(view->isScrolling());
    // 50 ms before its end the slide has left page 3 at 1200 for page 4 at 1600, the copy of
    // picture 0. At its end the strip jumps to 400, where the real one lies, and the view looks
    // the same.
    clock->advanceMs(VXScrollImageView::kSlideMs - 50);
    EXPECT_GT(origin(*view), 1200) << "moving towards page 4";
    clock->advanceMs(50);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(origin(*view), 400);
    EXPECT_EQ(view->pageButtonView()->index(), 0);

    // Back from the first picture: through the copy of the last.
    view->buttonClicked(1);
    // The slide runs to page 0 at origin 0, then the strip jumps to page 3, the real last picture,
    // at 1200.
    finishSlide();
    EXPECT_EQ(view->pageIndex(), 2);
    EXPECT_EQ(origin(*view), 1200);
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 30), QColor(Qt::blue));
    widgettest::saveScreenshot(shot, "widgets_banner_carousel");

    // Far past the end: picture 0, and only the bar's report slides.
    view->setPageIndex(7);
    finishSlide();
    // An index out of range ends at 0 rather than at the last picture.
    EXPECT_EQ(view->pageIndex(), 0);
    EXPECT_EQ(origin(*view), 400);
}

TEST_F(CarouselTest, AutoAdvanceFollowsTheBarsTicksAndSuspends)
{
    auto view = carousel({filled(Qt::red), filled(Qt::green), filled(Qt::blue)}, true);
    VXPageButtonView* bar = view->pageButtonView();
    ASSERT_TRUE(view->isAdvancing());
    EXPECT_EQ(bar->totalTime(), 50);
    // One tick short of the change. A full fill is 24 wide, so 49 ticks give 23.52.
    clock->advanceMs(49 * VXPageButtonView::kTickMs);
    EXPECT_EQ(view->pageIndex(), 0);
    EXPECT_NEAR(bar->fillWidth(), 49 * 24.0 / 50, 1e-9) << "the fill grows a step per tick";
    widgettest::saveScreenshot(view->grab().toImage(), "widgets_banner_carousel_progress");
    clock->advanceMs(VXPageButtonView::kTickMs);
    EXPECT_EQ(view->pageIndex(), 1) << "the 50th tick moves on";
    // The new page's count takes its first tick together with the change, so the fill reads 0.48
    // and 49 more ticks complete it.
    EXPECT_NEAR(bar->fillWidth(), 24.0 / 50, 1e-9) << "a new page starts empty and ticks at once";

    view->setSuspendState(true);
    // Suspending twice is the same as once: a single call with false resumes below.
    view->setSuspendState(true);
    EXPECT_FALSE(view->isAdvancing());
    clock->advanceMs(100 * VXPageButtonView::kTickMs);
    EXPECT_EQ(view->pageIndex(), 1);

    // Resuming restarts the count (its first tick at once).
    view->setSuspendState(false);
    // The tick taken on resuming plus these 48 make 49, one short of the change.
    clock->advanceMs(48 * VXPageButtonView::kTickMs);
    EXPECT_EQ(view->pageIndex(), 1);
    clock->advanceMs(VXPageButtonView::kTickMs);
    EXPECT_EQ(view->pageIndex(), 2);
    // 49 of these ticks finish the count of picture 2; the 50th already belongs to picture 0.
    clock->advanceMs(50 * VXPageButtonView::kTickMs);
    EXPECT_EQ(view->pageIndex(), 0) << "wraps to the first picture";
    finishSlide();
    EXPECT_EQ(origin(*view), 400);

    // Pictures arriving while suspended with auto scroll set: the new bar advances by itself.
    view->setSuspendState(true);
    // A new list builds a new bar, and that bar starts by the auto scroll flag, whatever the
    // suspended state was.
    view->setImageArray({filled(Qt::red), filled(Qt::green)});
    EXPECT_TRUE(view->isAdvancing());
}

TEST_F(CarouselTest, ScrollingOverTheCarouselMovesNothing)
{
    QScrollArea area;
    auto* content = new QWidget;
    content->resize(400, 2000);
    auto* view = VXScrollImageView::viewWithBlock({}, {}, content);
    view->setGeometry(0, 0, 400, 144);
    area.setWidget(content);
    area.resize(420, 300);
    area.show();
    view->setImageArray({filled(Qt::red), filled(Qt::green)});
    testsupport::processPendingEvents();
    const QPointF at(200, 70);
    // Turned on both axes at once: sideways would move the strip, downwards the area around it.
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(-120, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->pageButton(), &wheel);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(origin(*view), 400);
}

TEST_F(CarouselTest, AResizeGivesTheStripItsNewWidth)
{
    auto view = carousel({filled(Qt::red), filled(Qt::green)});
    // Moves to picture 1 on page 2, so the resize has an offset to correct: 2 * 400 = 800 becomes
    // 2 * 600 = 1200.
    view->buttonClicked(2);
    finishSlide();
    view->resize(600, 200);
    testsupport::processPendingEvents();
    EXPECT_EQ(view->scrollView()->documentView()->size(), QSize(4 * 600, 200));
    EXPECT_EQ(origin(*view), 1200) << "the current page, without a slide";
}

// Pictures from web addresses, some of which fail.
TEST_F(CarouselTest, UrlPicturesLoadInListOrderAndFailuresAreLeftOut)
{
    TestHttpServer server;
    server.route("GET", "/1.png", TestHttpServer::Response::with(200, png(Qt::red), "image/png"));
    // One address fails by its status and another returns text in place of a picture; the list
    // below also holds a local file, which is left out as well.
    server.route("GET", "/2.png", TestHttpServer::Response::with(404, "gone", "text/plain"));
    server.route("GET", "/3.png", TestHttpServer::Response::with(200, png(Qt::blue), "image/png"));
    server.route("GET", "/text", TestHttpServer::Response::with(200, "<html>", "text/html"));
    ASSERT_TRUE(server.start());
    testsupport::Sandbox sandbox; // the cache's folder
    std::unique_ptr<VXScrollImageView> view(VXScrollImageView::viewWithBlock({}, cacheSource()));
    view->resize(400, 144);
    view->show();
    std::vector<QList<int>> sources;
    std::vector<QColor> firstColours;
    // State is copied out at each signal, because the second list replaces the first before the
    // checks run.
    QObject::connect(view.get(), &VXScrollImageView::urlImagesApplied, [&] {
        sources.push_back(view->imageSourceIndexes());
        firstColours.push_back(view->imageArray().first().pixelColor(0, 0));
    });
    const QString base = server.baseUrl();
    // Indexes 1, 2 and 3 fail and leave 0 and 4, the places the remaining pictures had in the
    // list.
    view->setImgUrlArray({base + "/1.png", base + "/2.png", "file:///etc/passwd", base + "/text", base + "/3.png"});
    // Asked for before events are processed for the first list. Even if its pictures arrive
    // sooner, the first list is applied before it.
    view->setImgUrlArray({base + "/3.png", base + "/1.png"});
    // The downloads need the event loop, so this waits for events rather than advancing the
    // virtual clock.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return sources.size() == 2; }));
    EXPECT_EQ(sources[0], (QList<int>{0, 4})) << "failures left out, the rest in list order";
    EXPECT_EQ(firstColours[0], QColor(Qt::red));
    EXPECT_EQ(sources[1], (QList<int>{0, 1}));
    EXPECT_EQ(firstColours[1], QColor(Qt::blue)) << "lists apply in call order; the last stays";
    EXPECT_EQ(view->count(), 2);
    EXPECT_EQ(view->imageArray()[1].pixelColor(0, 0), QColor(Qt::red));
    // A failed address is asked for once and not tried again.
    EXPECT_EQ(server.requestCount("/2.png"), 1);
}

// Moved here with the carousel from the no-device page's tests.
TEST_F(CarouselTest, SingleImageHasNoControlsAndReportsPageZero)
{
    std::unique_ptr<VXScrollImageView> view(
        VXScrollImageView::viewWithBlock([&](int page) { clicks.push_back(page); }));
    view->resize(400, 144);
    view->show();
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    view->setImageArray({red});
    // Set after the picture this time; with a single picture there is no countdown, so nothing
    // advances.
    view->setAutoScroll(true);
    EXPECT_TRUE(view->leftButton()->isHidden());
    EXPECT_FALSE(view->isAdvancing());
    view->buttonClicked(3);
    EXPECT_EQ(clicks, std::vector<int>{0});
    // An empty list keeps what is shown.
    view->setImageArray({});
    EXPECT_EQ(view->count(), 1);
    // The picture is drawn proportionally in the middle.
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::red));
}

TEST_F(CarouselTest, AdvancesWrapsAndPausesWhileSuspended)
{
    std::unique_ptr<VXScrollImageView> view(VXScrollImageView::viewWithBlock({}));
    view->resize(400, 144);
    view->show();
    QImage image(10, 10, QImage::Format_RGB32);
    // Auto scroll is set before the pictures arrive, as the pages do: the new bar starts counting.
    view->setAutoScroll(true);
    view->setImageArray({image, image, image});
    EXPECT_FALSE(view->leftButton()->isHidden());
    clock->advanceMs(VXScrollImageView::kAutoScrollDelayMs);
    EXPECT_EQ(view->pageIndex(), 1);
    // After the first change a count starts one tick ahead, so two more delays are enough for two
    // more changes: 1 to 2, then 2 to 0.
    clock->advanceMs(2 * VXScrollImageView::kAutoScrollDelayMs);
    EXPECT_EQ(view->pageIndex(), 0) << "wraps from the last picture to the first";
    finishSlide();
    view->buttonClicked(1);
    EXPECT_EQ(view->pageIndex(), 2) << "back from the first picture is the last";
    finishSlide();

    view->setSuspendState(true);
    view->setSuspendState(true);
    clock->advanceMs(10 * VXScrollImageView::kAutoScrollDelayMs);
    EXPECT_EQ(view->pageIndex(), 2);
    view->setSuspendState(false);
    // The restarted countdown ticks once at once, then every 60 ms: 49 more ticks to the next page.
    clock->advanceMs(49 * VXPageButtonView::kTickMs - 1);
    EXPECT_EQ(view->pageIndex(), 2) << "resuming restarts the full countdown";
    clock->advanceMs(1);
    EXPECT_EQ(view->pageIndex(), 0);
}

// --- the page-button bar ---------------------------------------------------------------------------

class PageBarTest : public ::testing::Test {
protected:
    PageBarTest() { platform::Clock::setInstance(clock); }
    ~PageBarTest() override { platform::Clock::setInstance(nullptr); }
    std::unique_ptr<VXPageButtonView> bar(int count, bool autoScroll, double width = 8)
    {
        // Reports depend on target: a bar given none stays silent, as the last test shows.
        auto view = std::unique_ptr<VXPageButtonView>(VXPageButtonView::pageViewWithCount(
            count, width, autoScroll, &target, [this](int index) { reports.push_back(index); }));
        view->show();
        return view;
    }
    // The tags of the dots whose left edge lies in the visible window, in order.
    static std::vector<int> visibleTags(const VXPageButtonView& view)
    {
        // Keyed by x, so the tags come out from left to right whatever the order of dots().
        std::map<int, int> byPosition;
        // The row of dots slides under the bar, and the part from rowOffset() to rowOffset() +
        // width() is what can be seen.
        const double left = view.rowOffset();
        for (VXButton* dot : view.dots()) {
            if (dot->x() >= left && dot->x() < left + view.width()) {
                byPosition[dot->x()] = dot->property("tag").toInt();
            }
        }
        std::vector<int> tags;
        for (const auto& [x, tag] : byPosition) {
            tags.push_back(tag);
        }
        return tags;
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QObject target;
    std::vector<int> reports;
};

TEST_F(PageBarTest, AutoScrollLayoutPutsTheProgressBarAtTheCurrentPage)
{
    auto two = bar(2, true, 6);
    // 1.8 * 6 + 3 * 6 = 28.8, rounded to 29. The offset of 1.8 * 6 = 10.8 moves the first 10.8 of
    // the row out of view on the left.
    EXPECT_EQ(two->sizeHint(), QSize(29, 6)) << "1.8 w + 3 w";
    EXPECT_NEAR(two->rowOffset(), 10.8, 1e-9);
    EXPECT_EQ(visibleTags(*two), std::vector<int>{1}) << "progress bar, then one dot";
    two->setIndex(1);
    EXPECT_EQ(two->rowOffset(), 0);
    // A dot's tag is its distance from the current page: -1 is the page before. At index 1 the row
    // has slid back to 0, which brings that dot into view.
    EXPECT_EQ(visibleTags(*two), std::vector<int>{-1});
    EXPECT_EQ(reports, std::vector<int>{1});

    auto five = bar(5, true);
    five->setIndex(1);
    reports.clear();
    for (VXButton* dot : five->dots()) {
        // From page 1, the dot two further on leads to 1 + 2 = 3.
        if (dot->property("tag").toInt() == 2) {
            QTest::mouseClick(dot, Qt::LeftButton);
        }
    }
    EXPECT_EQ(reports, std::vector<int>{3});
    five->setIndex(3);
    EXPECT_EQ(reports, std::vector<int>{3}) << "the same index reports nothing";
}

TEST_F(PageBarTest, CountdownTicksFillsAndReportsTheNextPage)
{
    auto view = bar(3, true);
    view->setIndex(2);
    reports.clear();
    // Unlike restartTimer(), this takes no tick at once: ten tick lengths give ten ticks, or 4.8
    // of 24.
    view->startTimer();
    EXPECT_EQ(view->totalTime(), 50);
    clock->advanceMs(10 * VXPageButtonView::kTickMs);
    EXPECT_NEAR(view->fillWidth(), 10 * 24.0 / 50, 1e-9);
    view->suspendTimer();
    clock->advanceMs(1000 * VXPageButtonView::kTickMs);
    EXPECT_NEAR(view->fillWidth(), 10 * 24.0 / 50, 1e-9) << "held as it was";
    // Clears the fill and makes the first tick due without a wait, so 49 tick lengths are enough
    // for the 50th tick.
    view->restartTimer();
    EXPECT_EQ(view->fillWidth(), 0);
    clock->advanceMs(49 * VXPageButtonView::kTickMs);
    EXPECT_EQ(reports, std::vector<int>{3}) << "the last page reports count; the owner wraps";

    // A delay of one tick advances every tick; one below a tick does too, and divides by nothing.
    for (double delay : {0.06, 0.01, 0.0}) {
        SCOPED_TRACE(delay);
        reports.clear();
        auto quick = bar(3, true);
        quick->setDelay(delay);
        quick->startTimer();
        // The delay in seconds over a tick of 0.06 gives the count, held to at least 1 because the
        // fill is a fraction of it.
        EXPECT_EQ(quick->totalTime(), 1);
        clock->advanceMs(3 * VXPageButtonView::kTickMs);
        EXPECT_EQ(reports, (std::vector<int>{1, 2, 3}));
    }

    // A new delay while counting applies at once.
    auto slow = bar(3, true);
    slow->startTimer();
    slow->setDelay(1.5);
    // 1.5 / 0.06 = 25 ticks.
    EXPECT_EQ(slow->totalTime(), 25);

    // Leaving the superview ends the countdown.
    QWidget holder;
    auto* held = VXPageButtonView::pageViewWithCount(2, 8, true, &target, {}, &holder);
    held->startTimer();
    // Without a parent the bar belongs to the test again, hence the delete below.
    held->setParent(nullptr);
    EXPECT_FALSE(held->hasTimer());
    delete held;
}

TEST_F(PageBarTest, PlainLayoutMarksTheCurrentDot)
{
    auto view = bar(4, false);
    // 4 * 8 + 3 * 6.4 = 51.2, rounded to 51. Dots are 14.4 apart, so the third starts at 28.8,
    // rounded to 29.
    EXPECT_EQ(view->sizeHint(), QSize(51, 8)) << "4 w + 3 × 0.8 w";
    ASSERT_EQ(view->dots().size(), 4);
    EXPECT_TRUE(view->dots()[0]->selected());
    EXPECT_EQ(view->dots()[2]->pos(), QPoint(29, 0));
    QTest::mouseClick(view->dots()[0], Qt::LeftButton);
    EXPECT_TRUE(reports.empty()) << "the current page's dot reports nothing";
    QTest::mouseClick(view->dots()[2], Qt::LeftButton);
    EXPECT_EQ(reports, std::vector<int>{2});
    EXPECT_FALSE(view->dots()[0]->selected());
    EXPECT_TRUE(view->dots()[2]->selected());
    // x = 10 lies in the gap between the first dot, which ends at 8, and the second, which starts
    // near 14.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(10, 4));
    EXPECT_EQ(reports, std::vector<int>{2}) << "between the dots: nothing";

    // Without its target the bar reports nothing.
    auto orphan = std::unique_ptr<VXPageButtonView>(
        VXPageButtonView::pageViewWithCount(2, 8, false, nullptr, [this](int index) { reports.push_back(index); }));
    // The list still holds just the 2 from the click above, which shows that this call added
    // nothing.
    orphan->setIndex(1);
    EXPECT_EQ(reports, std::vector<int>{2});
}

} // namespace
