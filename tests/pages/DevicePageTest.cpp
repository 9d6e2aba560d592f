// The page base and the page host: dispatch by device type, bad input, the control-button cache.
#include "DeviceTabFixture.h"

#include "devices/core/HidQueue.h"
#include "pages/VXDeviceDetailController.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "support/EventLoop.h"
#include "widgets/Screenshot.h"
#include "widgets/button/VXButton.h"
#include "widgets/label/VXColumnScrollBar.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <stdexcept>

namespace devicetab {
namespace {

const QString kStretch = QString::fromLatin1(kVXDeviceDetailViewStretchNotification);

// Makes a record with no hardware behind it. Two calls with equal arguments still give two
// distinct devices, which the cache tests depend on. The record starts open, so a test that
// simulates an unplugged device has to close it itself.
VXUSBDevicePtr recordOfType(std::uint64_t type, std::uint16_t productId = 0x1234)
{
    auto device = std::make_shared<VXUSBDevice>();
    device->setDeviceType(type);
    device->setVendor_id(0x328F);
    device->setProduct_id(productId);
    device->setIsOpen(true);
    return device;
}

// A family page as the page issues will write them: controls built in loadViews().
class ProbePage : public VXDeviceDetailView {
public:
    void loadViews() override
    {
        // These flags record what already exists when loadViews() runs, so a test can check the
        // order in which a page is put together.
        sawSettingView = settingView() != nullptr;
        sawType = deviceType();
        sawController = superVC() != nullptr;
        auto* control = new QWidget(settingView());
        control->setObjectName(QStringLiteral("probeControl"));
        control->setGeometry(20, 20, 200, 900);
        // The height set here is larger than the page heights used in the tests, so the column has
        // to keep it and scroll.
        settingView()->resize(kSettingWidth, 1000);
    }
    void setDevice(const VXUSBDevicePtr& device) override
    {
        // Recorded before the base class acts, so that a test can count how often a page was given
        // a device, and which one.
        devicesSeen.push_back(device);
        VXDeviceDetailView::setDevice(device);
    }
    bool sawSettingView = false;
    bool sawController = false;
    std::uint64_t sawType = 0;
    std::vector<VXUSBDevicePtr> devicesSeen;
};

// The column takes 288 on the right and the picture area the remaining 850, less 60 at the bottom.
// The stretch button sits against the column's left edge, at x = 834, and is centred vertically at
// y = 337.
TEST(DevicePageBase, FrameGeometryAndPicture)
{
    QWidget host;
    auto* page = VXDeviceDetailView::create<VXDeviceDetailView>(&host, 63);
    page->resize(1138, 720);
    EXPECT_EQ(page->scrollView()->geometry(), QRect(1138 - 288, 0, 288, 720));
    EXPECT_EQ(page->representView()->geometry(), QRect(0, 0, 1138 - 288, 720 - 60));
    EXPECT_EQ(page->iconImgView()->size(), QSize(480, 480));
    EXPECT_EQ(page->iconImgView()->geometry().center().x(), page->representView()->rect().center().x());
    EXPECT_FALSE(page->iconImgView()->pixmap().isNull()) << "type 63 has a large picture";
    EXPECT_EQ(page->stretchButton()->geometry(), QRect(1138 - 288 - 16, (720 - 46) / 2, 16, 46));
    EXPECT_FALSE(page->deviceProtocol());
    EXPECT_EQ(page->superVC(), &host);
    delete page;
}

// The first press moves the column to x = 1138, just past the page's right edge, widens the
// picture area to the full 1138 and puts the button at 1122. The second press has to bring back
// the starting positions.
TEST(DevicePageBase, TwoStretchPressesRestoreTheLayoutAndPostTrueThenFalse)
{
    // Recording starts before the page is built, so the exact count of two also rules out a
    // notification posted during construction.
    sim::NotificationRecorder recorder({kStretch});
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(nullptr, 1));
    page->resize(1138, 720);
    page->stretch(page->stretchButton());
    EXPECT_TRUE(page->isHiddenSetting());
    EXPECT_TRUE(page->stretchButton()->selected());
    EXPECT_EQ(page->scrollView()->x(), 1138);
    EXPECT_EQ(page->representView()->width(), 1138);
    EXPECT_EQ(page->stretchButton()->x(), 1138 - 16);
    page->stretch(page->stretchButton());
    EXPECT_FALSE(page->isHiddenSetting());
    EXPECT_EQ(page->scrollView()->x(), 1138 - 288);
    EXPECT_EQ(page->representView()->width(), 1138 - 288);
    ASSERT_EQ(recorder.entries().size(), 2u);
    EXPECT_TRUE(recorder.entries()[0].userInfo.value(QStringLiteral("Stretch")).toBool());
    EXPECT_FALSE(recorder.entries()[1].userInfo.value(QStringLiteral("Stretch")).toBool());
}

TEST(DevicePageBase, SubclassBuildsItsControlsInsideTheFinishedFrame)
{
    QWidget host;
    // Declared after the host and so destroyed before it, which keeps a parent from deleting the
    // page a second time. The last argument comes back from deviceProtocol(), which is false for a
    // page made with create().
    std::unique_ptr<ProbePage> page(VXDeviceDetailView::createWithSpeed<ProbePage>(&host, 33, true));
    EXPECT_TRUE(page->sawSettingView);
    EXPECT_TRUE(page->sawController);
    EXPECT_EQ(page->sawType, 33u);
    EXPECT_TRUE(page->deviceProtocol());
    EXPECT_NE(page->settingView()->findChild<QWidget*>(QStringLiteral("probeControl")), nullptr);
    // The content decides the column's height, so it scrolls.
    page->resize(1138, 720);
    EXPECT_EQ(page->settingView()->height(), 1000);
}

// The column is as high as the page or as its lowest visible control, whichever is more. A control
// ending at 320 leaves it at the page's 662; one ending at 920 wins over 600; once hidden it no
// longer counts, and the height is the page's 650.
TEST(DevicePageBase, AColumnWhoseControlsFitNeedsNoScrollBar)
{
    QWidget host;
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(&host, 62));
    page->show(); // a shown page hears its resizes at once
    auto* control = new QWidget(page->settingView());
    control->setGeometry(20, 20, 200, 300);
    // A widget added to a parent that is already shown stays hidden until it is shown itself, and
    // hidden controls do not count towards the height.
    control->show();
    page->resize(1138, 662); // the page's height inside the main window
    EXPECT_EQ(page->settingView()->height(), 662);
    // Controls that reach further make the column scroll; a shorter window keeps that height.
    control->setGeometry(20, 20, 200, 900);
    page->resize(1138, 600);
    EXPECT_EQ(page->settingView()->height(), 920);
    control->hide();
    // The height is checked after this resize, not straight after the hide.
    page->resize(1138, 650);
    EXPECT_EQ(page->settingView()->height(), 650);
}

// Without a device the request is dropped before it reaches the handler. With one, the handler is
// called even though the model is null, and it receives the page's own record.
TEST(DevicePageBase, UpgradeEntryNeedsADevice)
{
    std::vector<VXUSBDevicePtr> calls;
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(nullptr, 5));
    page->setUpgradeHandler(
        [&calls](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>&) { calls.push_back(device); });
    page->upgradeWithModel(nullptr);
    EXPECT_TRUE(calls.empty());
    const VXUSBDevicePtr device = recordOfType(5);
    page->setDevice(device);
    page->upgradeWithModel(nullptr);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].get(), device.get());
}

TEST(DevicePageBase, NonProductsShowNoPictureAndProductsWithoutOneTheirKinds)
{
    // The last value needs 40 bits, so it also covers types that do not fit in 32.
    for (std::uint64_t type : {0ull, 100ull, 0xFFFFFFFFFFull}) {
        std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(nullptr, type));
        EXPECT_TRUE(page->iconImgView()->pixmap().isNull()) << type;
    }
    // Type 15 names no picture of its own: the webcam drawing rather than an empty half page.
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(nullptr, 15));
    EXPECT_FALSE(page->iconImgView()->pixmap().isNull());
}

// The rows of the scroll bar's thumb, drawn as the screen shows it: [first, last], or {-1, -1}.
std::pair<int, int> thumbRows(QScrollBar* bar)
{
    // Reads the painted result instead of the slider's reported position, so a thumb that is
    // covered or drawn in the wrong place is noticed. One vertical line through the middle of the
    // bar is sampled, and adding 0.5 aims at the centre of each row.
    const QImage image = bar->grab().toImage();
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < bar->height(); ++y) {
        if (widgettest::pixelAt(image, {bar->width() / 2.0, y + 0.5}) ==
            QColor::fromRgba(VXColumnScrollBar::kThumbColor)) {
            // The first match fixes the top and each later one moves the bottom, which assumes
            // that the thumb is a single unbroken piece.
            if (rows.first < 0) rows.first = y;
            rows.second = y;
        }
    }
    return rows;
}

// A long column scrolled from its top to its end: the thumb goes from the top of the bar to its
// bottom with it, on every page (the bar is the page base's).
TEST(DevicePageBase, TheScrollBarThumbFollowsTheColumn)
{
    QWidget host;
    host.resize(1138, 662);
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(&host, 98));
    auto* control = new QWidget(page->settingView());
    // This control ends at 1980, far past the page's 662, so there is a long way to scroll.
    control->setGeometry(20, 20, 200, 1960);
    page->resize(1138, 662);
    host.show();
    page->show();
    // Layout and showing finish through events; the bar's visibility and range are read only after
    // that.
    testsupport::processPendingEvents();
    QScrollBar* bar = page->scrollView()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // Without a range all three positions below would be the same, so the test stops here.
    ASSERT_GT(bar->maximum(), 0);
    const int height = bar->height();

    bar->setValue(0);
    testsupport::processPendingEvents();
    EXPECT_EQ(page->settingView()->y(), 0) << "the column shows its top";
    const auto top = thumbRows(bar);
    ASSERT_GE(top.first, 0) << "a thumb is drawn";
    // The thumb may stay up to a few rows short of the bar's ends, so both ends are checked with a
    // margin of four rows.
    EXPECT_LT(top.first, 4);
    EXPECT_LT(top.second, height / 2);

    bar->setValue(bar->maximum() / 2);
    testsupport::processPendingEvents();
    const auto middle = thumbRows(bar);
    // The middle position must differ from both ends; this catches a thumb that only jumps between
    // top and bottom.
    EXPECT_GT(middle.first, top.first);
    EXPECT_LT(middle.second, height - 4);

    bar->setValue(bar->maximum());
    testsupport::processPendingEvents();
    // Scrolling moves the column up, so at the end its y is the negative of the bar's maximum.
    EXPECT_EQ(page->settingView()->y(), -bar->maximum()) << "the column shows its end";
    const auto end = thumbRows(bar);
    EXPECT_GT(end.first, height / 2);
    EXPECT_GT(end.second, height - 4);
    widgettest::saveScreenshot(page->grab().toImage(), QStringLiteral("pages/column-scrolled-to-its-end"));
}

// A column longer than the page: the bar shows over the column's right margin, and the column's
// rows keep the whole width they were made for (nothing of a row's right end is under the bar).
TEST(DevicePageBase, TheScrollBarStandsOverTheColumnsMargin)
{
    QWidget host;
    host.resize(1138, 662);
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(&host, 98));
    auto* control = new QWidget(page->settingView());
    // The row leaves 28 free on both sides. The margin on the right is where the bar is expected
    // to stand.
    control->setGeometry(28, 20, VXDeviceDetailView::kSettingWidth - 56, 1960);
    page->resize(1138, 662);
    host.show();
    page->show();
    testsupport::processPendingEvents();
    QScrollArea* area = page->scrollView();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // A bar that takes its own space would make the viewport narrower than the column. Equal
    // widths show that it lies on top.
    EXPECT_EQ(area->viewport()->width(), VXDeviceDetailView::kSettingWidth);
    EXPECT_EQ(page->settingView()->width(), VXDeviceDetailView::kSettingWidth);
    // Qt places a scroll area's bars inside a container widget, so the bar's own geometry is
    // relative to that and has to be mapped to the area first.
    const QRect barInArea(bar->mapTo(area, QPoint(0, 0)), bar->size());
    // QRect::right() is the last column inside the rectangle, hence the width less one.
    EXPECT_EQ(barInArea.right(), area->width() - 1);
    EXPECT_GE(barInArea.left(), area->width() - VXColumnScrollBar::kWidth);
    EXPECT_LT(control->geometry().right(), barInArea.left()) << "the row ends before the bar";
    // The bar is drawn over the column, not hidden under it.
    const auto thumb = thumbRows(bar);
    ASSERT_GE(thumb.first, 0);
    const QImage shown = area->grab().toImage();
    // Thumb rows are counted from the top of the bar, so the bar's offset is added. The sample is
    // taken two rows below the thumb's first row, at the centre of the pixel.
    EXPECT_EQ(widgettest::pixelAt(shown, {barInArea.center().x() + 0.5, barInArea.top() + thumb.first + 2.5}),
              QColor::fromRgba(VXColumnScrollBar::kThumbColor));
}

// A page that sets its column's height after the frame is laid out (a panel grew, or gave up a
// row): the hairline down the column's edge follows, and nothing of the column reaches past its end.
TEST(DevicePageBase, TheColumnsEdgeFollowsTheHeightThePageGivesIt)
{
    QWidget host;
    host.resize(1138, 662);
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(&host, 98));
    page->resize(1138, 662);
    host.show();
    page->show();
    testsupport::processPendingEvents();
    QWidget* column = page->settingView();
    // The heights shrink, so a child still sized for the previous round would stick out below.
    // Only the column is resized, never the page, so the edge has to follow the column itself.
    for (const int height : {1200, 900, 700}) {
        column->resize(column->width(), height);
        // Only direct children are measured, because geometry() is relative to the immediate
        // parent.
        for (QWidget* child : column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_LE(child->geometry().bottom(), column->height() - 1) << height;
        }
    }
    // The edge is the column's one full-height child.
    int fullHeight = 0;
    for (QWidget* child : column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // At the final height of 700 the edge is the child that is one pixel wide and runs the
        // whole way down; exactly one must match.
        if (child->geometry() == QRect(0, 0, 1, 700)) ++fullHeight;
    }
    EXPECT_EQ(fullHeight, 1);
}

// The services a page is made with are the ones it reaches, kept as they were given; a page made
// without them reaches the very objects of the current context.
TEST(DevicePageBase, APageReachesTheServicesItWasMadeWithElseTheContexts)
{
    // Declared before the page so that it outlives it: the page gets only a non-owning handle to
    // this centre.
    platform::NotificationCenter ownCenter;
    auto ownClock = std::make_shared<platform::VirtualClock>();
    PageServices given = PageServices::fromCurrentContext();
    given.devices.platform.notifications = platform::Lazy<platform::NotificationCenter>(
        [&ownCenter] { return platform::Lazy<platform::NotificationCenter>::unowned(ownCenter); });
    given.devices.platform.clock = platform::Lazy<platform::Clock>([ownClock] { return ownClock; });
    VXDevicePageRegistry::Context context;
    context.deviceType = 1;
    context.services = &given;
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(context));
    // Overwriting the structure after the page is built shows that the page keeps its own copy and
    // does not read through the context's pointer later.
    given = PageServices::fromCurrentContext();

    std::vector<bool> posted;
    ownCenter.addObserver(kStretch, [&posted](const platform::Notification& notification) {
        posted.push_back(notification.userInfo.value(QString::fromLatin1(kVXDeviceDetailViewStretchKey)).toBool());
    });
    // Listens on the shared centre to show that a page with its own centre posts nothing there.
    sim::NotificationRecorder defaultCenter({kStretch});
    page->stretch(page->stretchButton());
    EXPECT_EQ(posted, std::vector<bool>{true});
    EXPECT_TRUE(defaultCenter.entries().empty());
    EXPECT_EQ(page->services().devices.platform.clock.get(), ownClock);
    EXPECT_EQ(page->deviceType(), 1u);

    std::unique_ptr<VXDeviceDetailView> alone(VXDeviceDetailView::create<VXDeviceDetailView>(nullptr, 1));
    // Identity is compared, not equality: without given services the page must reach the very same
    // shared objects.
    EXPECT_EQ(alone->services().devices.platform.clock.get(), platform::Clock::shared());
    EXPECT_EQ(alone->services().devices.platform.notifications.get().get(),
              &platform::NotificationCenter::defaultCenter());
    EXPECT_EQ(alone->services().devices.hidQueue.get(), devices::hidQueue());
}

// The registry comes from the base fixture, so it is constructed before the host that uses it and
// destroyed after it.
struct PageHost : DeviceTabFixture {
    VXDeviceDetailController host{pages};
};

TEST_F(PageHost, RegisteredClassServesItsTypesAndOthersGetTheBasePage)
{
    std::vector<ProbePage*> built;
    // The product table names VXQ10PlusDetailView for types 63 and 77.
    const int served = pages.registerPage(
        QStringLiteral("VXQ10PlusDetailView"), [&built](const VXDevicePageRegistry::Context& context) {
            auto* page = VXDeviceDetailView::create<ProbePage>(context.controller, context.deviceType);
            // These pointers are for inspection only and do not own the pages; built[0] is read
            // only while it is the page on show.
            built.push_back(page);
            return page;
        });
    EXPECT_EQ(served, 2);
    EXPECT_TRUE(pages.hasPage(63));
    EXPECT_TRUE(pages.hasPage(77));
    const VXUSBDevicePtr speakerphone = recordOfType(63);
    host.setDevice(speakerphone);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(host.detailView(), built[0]);
    // The page existed (loadViews ran) before it got its device, and got it once.
    EXPECT_TRUE(built[0]->sawSettingView);
    ASSERT_EQ(built[0]->devicesSeen.size(), 1u);
    EXPECT_EQ(built[0]->devicesSeen[0].get(), speakerphone.get());
    EXPECT_EQ(host.detailView()->parentWidget(), &host);
    EXPECT_EQ(host.detailView()->geometry(), host.rect());

    // None of these types has a registered page at this point, whether the value lies inside the
    // product table or past its end, so each must get a base page that still reports the requested
    // type.
    for (std::uint64_t type : {0ull, 55ull, 99ull, 100ull, 1000ull}) {
        host.setDevice(recordOfType(type));
        ASSERT_NE(host.detailView(), nullptr) << type;
        EXPECT_STREQ(host.detailView()->metaObject()->className(), "VXDeviceDetailView") << type;
        EXPECT_EQ(host.detailView()->deviceType(), type);
    }
    EXPECT_FALSE(pages.hasPage(0));
    // A class no device type is served by registers nothing, and the base page stays the page of
    // type 0 and of values past the table, which no row can name.
    EXPECT_EQ(
        pages.registerPage(QStringLiteral("ProbePage"), [](const VXDevicePageRegistry::Context&) { return nullptr; }),
        0);
    // No device is selected after this registration, so a factory that returns nothing does no
    // harm; only the count of types is of interest.
    EXPECT_EQ(pages.registerPage(QStringLiteral("VXDeviceDetailView"),
                                 [](const VXDevicePageRegistry::Context&) { return nullptr; }),
              1)
        << "the base page class serves only type 55";
    EXPECT_FALSE(pages.hasPage(0));
    EXPECT_FALSE(pages.hasPage(100));
}

TEST_F(PageHost, SelectingTheShownDeviceAgainBuildsAFreshPage)
{
    const VXUSBDevicePtr device = recordOfType(1);
    host.setDevice(device);
    QPointer<VXDeviceDetailView> first = host.detailView();
    host.setDevice(device);
    ASSERT_NE(host.detailView(), nullptr);
    // The old page is still alive here, as the next check confirms, so its address cannot have
    // been reused and the comparison is meaningful.
    EXPECT_NE(host.detailView(), first.data());
    ASSERT_FALSE(first.isNull()) << "released later, from the event loop";
    // The replaced page loses its parent at once but lives on until its deferred deletion is
    // delivered.
    EXPECT_EQ(first->parentWidget(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(PageHost, RegisteredAndBasePagesGetTheServicesOfTheirContext)
{
    platform::NotificationCenter ownCenter;
    PageServices given = PageServices::fromCurrentContext();
    given.devices.platform.notifications = platform::Lazy<platform::NotificationCenter>(
        [&ownCenter] { return platform::Lazy<platform::NotificationCenter>::unowned(ownCenter); });
    // The factory has to pass the whole context on. Passing only the controller and the type, as
    // the other factories here do, would not hand over the given services.
    pages.registerPage(QStringLiteral("VXQ10PlusDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<ProbePage>(context);
    });
    // Type 63 goes through the registered factory and type 0 falls back to the base page; both
    // ways must deliver the same services.
    for (const std::uint64_t type : {63ull, 0ull}) {
        VXDevicePageRegistry::Context context;
        context.deviceType = type;
        context.services = &given;
        // The registry is asked directly, with no controller in the context, so the caller owns
        // the page.
        std::unique_ptr<VXDeviceDetailView> page(pages.createPage(context));
        ASSERT_NE(page, nullptr) << type;
        EXPECT_EQ(page->deviceType(), type);
        EXPECT_EQ(page->services().devices.platform.notifications.get().get(), &ownCenter) << type;
    }
}

TEST_F(PageHost, NullDeviceTakesThePageOff)
{
    host.setDevice(recordOfType(1));
    QPointer<VXDeviceDetailView> page = host.detailView();
    // Clearing the device detaches the page from the host at once, while the object itself is
    // still alive.
    host.setDevice(nullptr);
    EXPECT_EQ(host.device(), nullptr);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_TRUE(host.findChildren<VXDeviceDetailView*>().isEmpty());
}

TEST_F(PageHost, FailedPageConstructionShowsNoPage)
{
    // Type 62's page returns nothing; type 66's throws.
    pages.registerPage(QStringLiteral("VXQ10DetailView"), [](const VXDevicePageRegistry::Context&) { return nullptr; });
    pages.registerPage(
        QStringLiteral("VXQ14DetailView"),
        [](const VXDevicePageRegistry::Context&) -> VXDeviceDetailView* { throw std::runtime_error("no layout"); });
    // A working page is shown first, so a failed construction must also remove the previous page
    // and not leave it standing for the wrong device.
    host.setDevice(recordOfType(1));
    for (std::uint64_t type : {62ull, 66ull}) {
        // The exception from the second factory must not leave setDevice(); the result is the same
        // as for a null page.
        host.setDevice(recordOfType(type));
        EXPECT_EQ(host.detailView(), nullptr) << type;
        EXPECT_TRUE(host.findChildren<VXDeviceDetailView*>().isEmpty()) << type;
    }
}

TEST_F(PageHost, ControlButtonPagesAreCachedOncePerButtonUntilItCloses)
{
    pages.registerPage(QStringLiteral("VXUSBControlDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<ProbePage>(context.controller, context.deviceType);
    });
    const VXUSBDevicePtr first = recordOfType(98, 0x0021);
    // Same type, vendor and product as the first record, so the two cache entries can only come
    // from telling the records themselves apart.
    const VXUSBDevicePtr second = recordOfType(98, 0x0021);
    host.setDevice(first);
    // Unlike other types, which get a fresh page on reselection, a control button gets its cached
    // page again, so the list does not grow.
    host.setDevice(first);
    ASSERT_EQ(host.controlViews().size(), 1);
    EXPECT_EQ(host.controlViews()[0]->device().get(), first.get());
    host.setDevice(second);
    ASSERT_EQ(host.controlViews().size(), 2);
    QPointer<VXDeviceDetailView> cachedFirst = host.controlViews()[0];

    // Both buttons close; the removal of the shown one drops both cached pages.
    first->setIsOpen(false);
    second->setIsOpen(false);
    // The notification names only the second button. The first button's page goes too, because its
    // record is no longer open.
    host.hidRemove({QString::fromLatin1(VXDeviceRemoveNotification),
                    {{QStringLiteral("device"), QVariant::fromValue(second)}},
                    {}});
    EXPECT_TRUE(host.controlViews().isEmpty());
    EXPECT_EQ(host.detailView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cachedFirst.isNull());
}

// The button's page is hidden and its record still open, so removing the webcam that is on show
// must leave the cached page in place.
TEST_F(PageHost, OpenButtonsKeepTheirCachedPageAcrossARemoval)
{
    const VXUSBDevicePtr button = recordOfType(98, 0x0021);
    const VXUSBDevicePtr webcam = recordOfType(1);
    host.setDevice(button);
    host.setDevice(webcam);
    host.hidRemove({QString::fromLatin1(VXDeviceRemoveNotification),
                    {{QStringLiteral("device"), QVariant::fromValue(webcam)}},
                    {}});
    ASSERT_EQ(host.controlViews().size(), 1);
    EXPECT_EQ(host.controlViews()[0]->device().get(), button.get());
}

// A button plugged and unplugged again and again while another device's page is shown: each
// removal takes its button's cached page (and so its record) with it; the shown page stays, also
// a shown button's page whose device never opened.
TEST_F(PageHost, AButtonLeavingWhileAnotherPageIsShownTakesItsCachedPageWithIt)
{
    const VXUSBDevicePtr webcam = recordOfType(1);
    const auto removal = [](const VXUSBDevicePtr& device) {
        // The device travels as a shared pointer inside the notification, so each one is built as
        // a temporary: a stored one would keep the record alive.
        return platform::Notification{QString::fromLatin1(VXDeviceRemoveNotification),
                                      {{QStringLiteral("device"), QVariant::fromValue(device)}},
                                      {}};
    };
    // Repeating the cycle exposes leftovers: one page not dropped in a round would make the count
    // two in the next.
    for (int plugging = 0; plugging < 3; ++plugging) {
        const VXUSBDevicePtr button = recordOfType(98, 0x0021);
        host.setDevice(button);
        QPointer<VXDeviceDetailView> cached = host.detailView();
        // Reselecting the webcam builds a new page each round, so the pointer to the shown page is
        // taken again.
        host.setDevice(webcam);
        QPointer<VXDeviceDetailView> shown = host.detailView();
        ASSERT_EQ(host.controlViews().size(), 1) << plugging;
        // The record is closed before the removal is announced; with the flag still set, it would
        // look like an open button.
        button->setIsOpen(false);
        host.hidRemove(removal(button));
        EXPECT_TRUE(host.controlViews().isEmpty()) << plugging;
        // Removing a hidden button must neither replace nor rebuild the page on show.
        EXPECT_EQ(host.detailView(), shown.data()) << plugging;
        EXPECT_EQ(host.device(), webcam) << plugging;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(cached.isNull()) << plugging;
        EXPECT_FALSE(shown.isNull()) << plugging;
    }

    const VXUSBDevicePtr unopened = recordOfType(98, 0x0021);
    // A shown button that is not open is the exception to dropping closed records: removing
    // another device leaves its page alone, and only its own removal takes the page away.
    unopened->setIsOpen(false);
    host.setDevice(unopened);
    QPointer<VXDeviceDetailView> shown = host.detailView();
    host.hidRemove(removal(webcam));
    ASSERT_EQ(host.controlViews().size(), 1);
    EXPECT_EQ(host.controlViews()[0], shown.data());
    EXPECT_EQ(host.detailView(), shown.data());
    host.hidRemove(removal(unopened));
    EXPECT_TRUE(host.controlViews().isEmpty());
    EXPECT_EQ(host.detailView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

} // namespace
} // namespace devicetab
