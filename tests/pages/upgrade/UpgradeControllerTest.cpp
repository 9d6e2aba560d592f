// The upgrade overlay: the window it picks for every device type, the thread the upgrade starts
// on, the removal of the device, the dimmed backdrop, and screenshots of the overlay.
#include "UpgradeFixture.h"

#include "devices/core/ProductKinds.h"
#include "devices/core/ProductTable.h"
#include "devices/core/VXUSBFactoy.h"
#include "devices/update/DeviceWatch.h"
#include "devices/update/UpdateEngine.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/DevicePages.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/upgrade/UpgradeTexts.h"
#include "pages/upgrade/VXDeviceUpgradeController.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "platform/core/AppContext.h"
#include "support/EventLoop.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using upgradetest::UpgradeFixture;

// The family of every device type is its product row's (the product table's own test holds the
// rows to the dispatch lists); the overlay must follow the row for every value a type can take.
QString familyOf(int type)
{
    // Reads the window's class name straight from the row, so productRow must give a usable row
    // for any number passed in, including ones the table may not list.
    return QString::fromLatin1(devices::productRow(type).upgradeView);
}

// Stands in for a family view: records its family and where its upgrade started.
class RecordingFamilyView : public VXUpgradeView {
public:
    // The engine goes on to the base class. In the initializer the inner `family` is the
    // parameter, which hides the member of the same name.
    RecordingFamilyView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine, QString family)
        : VXUpgradeView(controller, std::move(engine)), family(std::move(family))
    {
    }
    // Records the call and returns without downloading or reporting an end, so no alert or
    // dismissal follows and the window stays as it is for the checks.
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override
    {
        startedOn = QThread::currentThread();
        receivedModel = model;
        // Set last on purpose: the test waits on this atomic from the main thread, and that makes
        // the plain shared_ptr written before it readable there. Setting it earlier would let the
        // test read receivedModel while a worker is still writing it.
        started = true;
    }
    QString family;
    std::atomic<QThread*> startedOn{nullptr};
    std::atomic_bool started{false};
    // Not atomic, unlike the two fields above, so it may be read from another thread after
    // `started` has been seen true.
    std::shared_ptr<VXUpgradeModel> receivedModel;
};

std::shared_ptr<VXUSBDevice> deviceOfType(std::uint64_t type)
{
    // A bare record rather than one from the factory: it carries a type and the open flag, and
    // nothing here gives it a model name. Tests that check titles use VXUSBFactoy instead.
    auto device = std::make_shared<VXUSBDevice>();
    device->setDeviceType(type);
    device->setIsOpen(true);
    return device;
}

void paintPage(QWidget& page, const QColor& colour)
{
    // A plain child widget doesn't paint its palette's window colour unless this is on, and the
    // pixel checks and screenshots need a known backdrop.
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, colour);
    page.setPalette(palette);
}

// Googletest builds a new fixture object for each test, so the window, root view and dismissal
// count start afresh in each one, but not between passes of a loop inside a test.
class UpgradeController : public ::testing::Test, public UpgradeFixture {};

TEST_F(UpgradeController, EveryTypeGetsItsFamilyWindowAndStartsOnTheRightThread)
{
    for (const devices::ProductRow& row : devices::productTable()) {
        const QString name = QString::fromLatin1(row.upgradeView);
        // The base window is left unregistered, so types whose row names it get the real
        // VXUpgradeView, which the loop below recognises by the failed cast.
        if (name != QLatin1String("VXUpgradeView")) {
            VXUpgradeViewRegistry::shared().registerUpgradeView(
                name, [name](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                    // The controller becomes the Qt parent and so owns the view; it is deleted
                    // when the controller leaves scope at the end of a pass.
                    return new RecordingFamilyView(controller, std::move(engine), name);
                });
        }
    }
    auto model = std::make_shared<VXUpgradeModel>();
    // An engine of the test's own, not UpdateEngine::shared(), so the comparison below would catch
    // a window that took the shared one instead of the one handed to the overlay.
    const auto engine =
        std::make_shared<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()),
                                                 std::make_shared<firmware::NotificationDeviceWatch>());
    // Goes by number rather than by table row, so values the table may lack are covered as well, 0
    // included.
    for (int type = 0; type <= 100; ++type) {
        SCOPED_TRACE(type);
        VXDeviceUpgradeController controller(engine);
        // Setting the device is enough to create the window; the upgrade itself waits for
        // setUpgradeInfo.
        controller.setDevice(deviceOfType(type));
        VXUpgradeView* view = controller.upgradeView();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->engine(), engine) << "the window runs on the overlay's engine";
        EXPECT_EQ(view->parentWidget(), &controller);
        EXPECT_EQ(view->superVC(), &controller);
        EXPECT_EQ(view->fixErrorUpgrade(), devices::productRow(type).fixErrorUpgrade);
        // The controller has been given no size yet, so this place doesn't come from a layout. The
        // window spans x 359 to 778 and y 240 to 479, which the pixel positions in the dimming
        // test rely on.
        EXPECT_EQ(view->geometry(), QRect(359, 240, 420, 240));
        auto* family = dynamic_cast<RecordingFamilyView*>(view);
        if (familyOf(type) == QLatin1String("VXUpgradeView")) {
            EXPECT_FALSE(family);
            // Leaves before setUpgradeInfo, as the base window records nothing that could be
            // checked for thread or model.
            continue;
        }
        ASSERT_TRUE(family);
        EXPECT_EQ(family->family, familyOf(type));
        controller.setUpgradeInfo(model);
        if (devices::productRow(type).upgradeStartsOnMainThread) {
            // Checked without turning the event loop, so the call must have been made inside
            // setUpgradeInfo itself and not queued for later.
            EXPECT_TRUE(family->started);
            EXPECT_EQ(family->startedOn.load(), QThread::currentThread());
        } else {
            // Must stop the test on failure: startedOn begins as null, which differs from the
            // current thread, so the next check would pass for a window that had never started.
            ASSERT_TRUE(testsupport::processEventsUntil([&] { return family->started.load(); }));
            EXPECT_NE(family->startedOn.load(), QThread::currentThread());
        }
        EXPECT_EQ(family->receivedModel, model);
    }
}

// A window registered by its kind is the one its class name finds and the one every row of that
// kind is given; a name that is no upgrade window registers nothing.
TEST_F(UpgradeController, WindowsAreRegisteredByKindAndFoundByKindOrName)
{
    // A registry of its own starts empty, which lets the class name list below be compared whole.
    VXUpgradeViewRegistry views;
    // Takes a label and returns a maker that stamps it on its views. The labels differ from the
    // class names, so a view tells which registration produced it.
    const auto makeRecording = [](QString family) {
        return [family](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
            return new RecordingFamilyView(controller, std::move(engine), family);
        };
    };
    views.registerUpgradeView(devices::UpgradeViewKind::VXTonewellUpgradeView,
                              makeRecording(QStringLiteral("by kind")));
    views.registerUpgradeView(QStringLiteral("VXKJ3UpgradeView"), makeRecording(QStringLiteral("by name")));
    views.registerUpgradeView(QStringLiteral("VXNoSuchUpgradeView"), makeRecording(QStringLiteral("nowhere")));

    // The lookups are crossed: the window registered by kind is sought by name, and the one
    // registered by name is sought by kind.
    EXPECT_TRUE(views.hasUpgradeView(QStringLiteral("VXTonewellUpgradeView")));
    EXPECT_TRUE(views.hasUpgradeView(devices::UpgradeViewKind::VXKJ3UpgradeView));
    EXPECT_FALSE(views.hasUpgradeView(QStringLiteral("VXNoSuchUpgradeView")));
    // A kind without a registration yields an empty maker, so callers have to test it before
    // calling it.
    EXPECT_FALSE(views.maker(devices::UpgradeViewKind::VXSpeakerUpgradeView));
    // The KJ3 window comes first although it was registered second, so the list doesn't follow the
    // order of registration.
    EXPECT_EQ(views.classNames(),
              (QStringList{QStringLiteral("VXKJ3UpgradeView"), QStringLiteral("VXTonewellUpgradeView")}));

    const auto engine =
        std::make_shared<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()),
                                                 std::make_shared<firmware::NotificationDeviceWatch>());
    for (const devices::ProductRow& row : devices::productTable()) {
        if (row.upgradeViewKind != devices::UpgradeViewKind::VXTonewellUpgradeView) {
            continue;
        }
        SCOPED_TRACE(row.type);
        // With no parent widget nothing else owns the view, hence the unique_ptr.
        std::unique_ptr<VXUpgradeView> view(views.maker(row.upgradeViewKind)(nullptr, engine));
        auto* family = dynamic_cast<RecordingFamilyView*>(view.get());
        ASSERT_TRUE(family);
        EXPECT_EQ(family->family, QStringLiteral("by kind"));
    }
}

// Until the family views are part of the build, every type's window ends at once in the failure
// path: the overlay asks to be removed, the failure alert shows and the keep-awake is given back.
TEST_F(UpgradeController, AWindowWithoutAnUpgradeOfItsOwnEndsInFailure)
{
    for (const int type : {0, 5, 61, 66, 89, 100}) {
        SCOPED_TRACE(type);
        // The fixture lives through the whole loop; without this reset the count would reach 2 on
        // the second type and the wait for exactly 1 would fail.
        dismissals = 0;
        QWidget* overlay = VXDeviceUpgradeController::overlay(firmware::UpdateEngine::shared(), deviceOfType(type),
                                                              std::make_shared<VXUpgradeModel>());
        ASSERT_TRUE(overlay);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return dismissals == 1; }));
        settle();
        EXPECT_EQ(inhibitor->held(), 0);
        // One alert is expected on each pass, so the alert of the previous type has to be gone by
        // the time the next one is counted.
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alertHeadline(alerts().first()), text(VXUpgradeView::kFailedKey));
        EXPECT_EQ(alertReason(alerts().first()),
                  QStringLiteral("this version of the application cannot upgrade this device"));
        // Being dismissed is only a request to the host. The overlay still exists after it, and
        // the test, standing in for the host, deletes it.
        delete overlay;
    }
    // Without a device there is nothing to choose a window by, and the result is null instead of
    // an empty overlay.
    EXPECT_EQ(VXDeviceUpgradeController::overlay(firmware::UpdateEngine::shared(), nullptr, nullptr), nullptr);
}

// The windows title themselves by the device ("W310 Firmware update") and name the product: the
// factory gives each record its model's name.
TEST_F(UpgradeController, TheFactoryNamesEachRecordForTheWindowTitles)
{
    for (const int type : {5, 29, 66, 89, 92, 98}) {
        SCOPED_TRACE(type);
        const VXUSBDevicePtr device = VXUSBFactoy::createDevice(type);
        ASSERT_NE(device, nullptr);
        const QString shortName = QString::fromLatin1(devices::productRow(type).shortName);
        EXPECT_EQ(device->deviceTypeName(), shortName);
        EXPECT_EQ(pages::upgradeTitle(*device), shortName + QLatin1Char(' ') + text("VersionUpgrade"));
    }
}

// Every upgrade window of the program has the title in one form, its device's name and
// "VersionUpgrade", whichever family it is.
TEST_F(UpgradeController, EveryWindowIsTitledInOneForm)
{
    VXDevicePageRegistry pages;
    // The page registry is a throwaway that the call requires; the upgrade windows go into the
    // shared registry, where the controllers below find them.
    registerDevicePages(pages, VXUpgradeViewRegistry::shared());
    int windows = 0;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (QLatin1String(row.upgradeView) == QLatin1String("VXUpgradeView")) continue;
        SCOPED_TRACE(row.type);
        const VXUSBDevicePtr device = VXUSBFactoy::createDevice(row.type);
        ASSERT_NE(device, nullptr);
        VXDeviceUpgradeController controller(firmware::UpdateEngine::shared());
        controller.setDevice(device);
        ASSERT_TRUE(controller.upgradeView());
        EXPECT_EQ(controller.upgradeView()->titleTextField()->text(),
                  QString::fromLatin1(row.shortName) + QLatin1Char(' ') + text("VersionUpgrade"))
            << controller.upgradeView()->metaObject()->className();
        ++windows;
    }
    // Guards the loop itself: were the rows skipped or the table empty, the title checks would
    // pass without having looked at a window.
    EXPECT_GT(windows, 40);
    EXPECT_EQ(text("VersionUpgrade"), text(VXUpgradeView::kTitleKey)) << "one wording in English too";
}

TEST_F(UpgradeController, ForgetsOnlyTheDeviceBeingUpgradedWhenItLeaves)
{
    VXDeviceUpgradeController controller(firmware::UpdateEngine::shared());
    const auto device = deviceOfType(66);
    controller.setDevice(device);
    const auto other = deviceOfType(5);
    // The other device is closed as well, so the two notifications differ in the device they name
    // and not in its state.
    other->setIsOpen(false);
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(VXUpgradeView::kDeviceRemoveNotification),
                                                       {{QStringLiteral("device"), QVariant::fromValue(other)}});
    // No events are processed between post and check, so the controller must react within the post
    // itself.
    EXPECT_EQ(controller.device(), device);
    device->setIsOpen(false);
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(VXUpgradeView::kDeviceRemoveNotification),
                                                       {{QStringLiteral("device"), QVariant::fromValue(device)}});
    EXPECT_EQ(controller.device(), nullptr);
    // The window outlives the forgotten device, so it can still show how the upgrade ended.
    EXPECT_TRUE(controller.upgradeView());
    EXPECT_TRUE(controller.isVisibleTo(controller.parentWidget()) || !controller.parentWidget());
}

// A page with a button below the overlay: no click on the dimmed area reaches it.
TEST_F(UpgradeController, DimsThePageAndSwallowsClicks)
{
    VXButton* below =
        VXButton::buttonWithTitle(QStringLiteral("below"), std::nullopt, Qt::black, Qt::white, Qt::gray, {}, root);
    int clicks = 0;
    QObject::connect(below, &QAbstractButton::clicked, [&] { ++clicks; });
    below->setGeometry(20, 20, 100, 30);
    paintPage(window, Qt::white);
    window.show();
    auto* controller = new VXDeviceUpgradeController(firmware::UpdateEngine::shared());
    controller->setDevice(deviceOfType(66));
    // Comes after the button was created, which stacks the overlay above it, and hands ownership
    // to root. Reparenting also hides a widget in Qt, so show() has to follow.
    controller->setParent(root);
    controller->setGeometry(root->rect());
    controller->show();
    // The point lies inside the button, which covers x 20 to 119 and y 20 to 49. childAt picks the
    // topmost visible widget there, as a real click would, so without the overlay the button would
    // be hit and the count would rise.
    QTest::mouseClick(root->childAt(QPoint(60, 35)), Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(root->childAt(QPoint(60, 35)), controller);

    const QImage image = root->grab().toImage();
    // White page dimmed by black at 0.3, the window itself left white.
    const QColor dimmed = widgettest::pixelAt(image, QPointF(300, 600));
    // White at 255 under black of opacity 0.3 leaves 255 × 0.7 = 178.5; the tolerance of 4 absorbs
    // rounding. The sampled point (300, 600) is left of and below the window.
    EXPECT_NEAR(dimmed.red(), 178, 4);
    EXPECT_NEAR(dimmed.green(), 178, 4);
    // The point is 210 right and 60 below the window's corner at (359, 240), so well inside it.
    // The colour's name hides the fixture's `window` from here to the end of the test.
    const QColor window = widgettest::pixelAt(image, QPointF(569, 300));
    EXPECT_GT(window.red(), 240);
}

TEST_F(UpgradeController, Screenshots)
{
    paintPage(window, QColor(0xFA, 0xFA, 0xFA));
    auto* page = new QLabel(QStringLiteral("A device page below the overlay"), root);
    page->move(40, 40);
    window.show();
    auto* controller = new VXDeviceUpgradeController(firmware::UpdateEngine::shared());
    controller->setDevice(deviceOfType(66));
    controller->setParent(root);
    controller->setGeometry(root->rect());
    controller->show();
    VXUpgradeView* view = controller->upgradeView();
    // No model is ever set in this test, so no upgrade runs; progress and both endings are driven
    // by direct calls on the view.
    view->setProgress(37);
    settle();
    EXPECT_EQ(view->progressTextField()->text(), QStringLiteral("37%"));
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("upgrade_overlay_progress"));

    // The home controller removes the overlay when the window asks; the alert stays on the root view.
    view->succeedUpgrade();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    // Takes the view with it, so `view` must not be used after this.
    delete controller;
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("upgrade_overlay_success"));
    // The first alert would otherwise still be on the root view and make the count after the
    // failure 2.
    delete alerts().first();

    controller = new VXDeviceUpgradeController(firmware::UpdateEngine::shared());
    controller->setDevice(deviceOfType(66));
    controller->setParent(root);
    controller->setGeometry(root->rect());
    controller->show();
    controller->upgradeView()->errorUpgrade();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    delete controller;
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("upgrade_overlay_failure"));
}

} // namespace
