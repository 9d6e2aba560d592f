// The devices tab end to end against simulated devices: which page shows, what the strip lists
// and selects, when the page host builds and drops pages.
#include "DeviceTabFixture.h"

#include "pages/PageServices.h"
#include "pages/VXDeviceContainerController.h"
#include "pages/VXDeviceContentController.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceListController.h"
#include "pages/VXDeviceViewItem.h"
#include "pages/VXNoDeviceController.h"
#include "pages/VXPopoverDeviceController.h"
#include "pages/upgrade/VXUpgradeView.h"

#include <QPointer>
#include <QScrollBar>
#include "widgets/label/VXScrollView.h"

namespace devicetab {
namespace {

// The recorder listens for this name, and the removal test puts it on the notifications it builds
// by hand.
const QString kMatch = QString::fromLatin1(VXDeviceMactchNotification);

// Helpers read the tab through its content page. Several tests compare the raw addresses of device
// records, so a match means the very same record and not one with equal fields.
struct DeviceTab : DeviceTabFixture {
    // Devices plugged before this call are found when the manager starts, later ones have to come
    // through plugLater(). The size matters to the geometry checks: they work out the strip's
    // rectangle from 1138 by 720.
    void build()
    {
        tab = std::make_unique<VXDeviceContainerController>(services());
        tab->resize(1138, 720);
        world.settle();
    }
    VXDeviceListController* strip() const { return tab->contentController()->listController(); }
    VXDeviceDetailController* host() const { return tab->contentController()->detailController(); }
    // Uses isHidden() and not isVisible(), because build() never shows the tab and a child of an
    // unshown widget is never visible. This helper and the next are both false while neither page
    // is hidden, so one is not the negation of the other.
    bool showsContent() const { return !tab->contentController()->isHidden() && tab->noDeviceController()->isHidden(); }
    bool showsNoDevicePage() const
    {
        return tab->contentController()->isHidden() && !tab->noDeviceController()->isHidden();
    }
    // Null while the host has no page, which lets a test ask for the device at a moment when none
    // is shown.
    VXUSBDevicePtr shownDevice() const { return host()->detailView() ? host()->detailView()->device() : nullptr; }

    // Being a member of the derived struct, the tab is destroyed before the fixture's world and
    // page registry, to which its services hold pointers and references.
    std::unique_ptr<VXDeviceContainerController> tab;
};

TEST_F(DeviceTab, WithNoDeviceTheNoDevicePageStaysOnTop)
{
    build();
    // Time passes with nothing plugged in, so that delayed work would have come due before the
    // checks.
    world.advanceMs(3000);
    EXPECT_FALSE(tab->noDeviceController()->isHidden());
    // Added last, it lies above the content page.
    EXPECT_EQ(tab->children().indexOf(tab->noDeviceController()),
              tab->children().lastIndexOf(tab->noDeviceController()));
    EXPECT_GT(tab->children().indexOf(tab->noDeviceController()), tab->children().indexOf(tab->contentController()));
    EXPECT_EQ(strip()->numberOfItems(), 0);
    EXPECT_EQ(strip()->selectedIndex(), -1);
    EXPECT_EQ(host()->detailView(), nullptr);
}

// At launch the tab's services hold the device layer's start until the window's first frame, and
// every page the tab then builds finds the tab's page services in its maker's context.
TEST_F(DeviceTab, TheDeviceLayerWaitsForTheFirstFrameAndPagesFindTheTabsServices)
{
    // Keeps the address of the services each built page was given. It also counts the builds: one
    // entry at the end means the page was made exactly once.
    std::vector<const PageServices*> servicesSeen;
    // The maker is registered before the tab exists, so it is in place when the speakerphone's
    // page is asked for. It records its context and still returns a real page, which the host can
    // show as usual.
    pages.registerPage(
        QStringLiteral("VXQ10PlusDetailView"), [&servicesSeen](const VXDevicePageRegistry::Context& context) {
            servicesSeen.push_back(context.services);
            return VXDeviceDetailView::create<VXDeviceDetailView>(context.controller, context.deviceType);
        });
    make(kSpeakerphone, 0x01200000).plug();
    std::vector<std::function<void()>> heldForTheFirstFrame;
    VXDeviceTabServices tabServices = services();
    // Stores the work instead of running it, so the test itself decides when the first frame has
    // happened.
    tabServices.afterFirstFrame = [&heldForTheFirstFrame](QObject*, std::function<void()> work) {
        heldForTheFirstFrame.push_back(std::move(work));
    };
    tab = std::make_unique<VXDeviceContainerController>(tabServices);
    world.settle();
    // The same span that is enough for a page after the release, see below. Here it must change
    // nothing, since the start depends on the held work and not on the clock.
    world.advanceMs(3000);
    EXPECT_EQ(world.manager(), nullptr);
    EXPECT_EQ(strip()->numberOfItems(), 0);

    ASSERT_EQ(heldForTheFirstFrame.size(), 1u);
    // Running the held work stands for the first frame. It creates the manager, whose start finds
    // the speakerphone plugged in beforehand.
    heldForTheFirstFrame.front()();
    world.advanceMs(3000);
    EXPECT_NE(world.manager(), nullptr);
    EXPECT_EQ(strip()->numberOfItems(), 1);
    ASSERT_NE(host()->detailView(), nullptr);
    // Compares addresses: the page must see the very object the tab was given, not a copy with the
    // same contents.
    EXPECT_EQ(servicesSeen, (std::vector<const PageServices*>{tabServices.pageServices.get()}));
}

// At launch the content page waits for the first frame as well: the tab goes on screen with the
// no-device page alone, and the held work builds the content page under it, at the tab's size,
// before it starts the device layer, so the device present at start finds its page.
TEST_F(DeviceTab, TheContentPageIsBuiltAfterTheFirstFrameUnderTheNoDevicePage)
{
    sim::SimDevice& webcam = make(kWebcam, 0x01100000);
    webcam.plug();
    std::vector<std::function<void()>> heldForTheFirstFrame;
    VXDeviceTabServices tabServices = services();
    tabServices.afterFirstFrame = [&heldForTheFirstFrame](QObject*, std::function<void()> work) {
        heldForTheFirstFrame.push_back(std::move(work));
    };
    tab = std::make_unique<VXDeviceContainerController>(tabServices);
    // Shown here, unlike in build(), because this test checks isVisible(), which needs a visible
    // parent.
    tab->show();
    // The resize comes before the content page exists, so the page has to take the tab's current
    // size when it is built; no later resize would correct it.
    tab->resize(1000, 700);
    world.settle();
    // Searches the children directly, so the check does not go through the tab's own accessor for
    // the content page.
    EXPECT_EQ(tab->findChild<VXDeviceContentController*>(), nullptr);
    EXPECT_TRUE(tab->noDeviceController()->isVisible());
    EXPECT_EQ(world.manager(), nullptr);

    ASSERT_EQ(heldForTheFirstFrame.size(), 1u);
    // The work is moved out and the list emptied before the call. Whatever the call might hold in
    // its turn would then be the sole entry, which the check for an empty list below would catch,
    // and the running function does not sit in a vector that could grow under it.
    const std::function<void()> firstFrameShown = std::move(heldForTheFirstFrame.front());
    heldForTheFirstFrame.clear();
    firstFrameShown();
    auto* content = tab->findChild<VXDeviceContentController*>();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(content->geometry(), QRect(0, 0, 1000, 700));
    // Qt draws sibling widgets in the order of the child list, so a smaller index means lying
    // underneath.
    EXPECT_LT(tab->children().indexOf(content), tab->children().indexOf(tab->noDeviceController()));
    // The strip's start ran in that same held work: nothing more waits.
    EXPECT_NE(world.manager(), nullptr);
    EXPECT_TRUE(heldForTheFirstFrame.empty());
    EXPECT_EQ(strip()->numberOfItems(), 1);

    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    EXPECT_TRUE(showsContent());
    EXPECT_EQ(shownDevice().get(), record(webcam).get());
}

TEST_F(DeviceTab, DevicesPresentAtStartAreAnnouncedSelectedAndShownOnTime)
{
    sim::SimDevice& webcam = make(kWebcam, 0x01100000);
    sim::SimDevice& speakerphone = make(kSpeakerphone, 0x01200000);
    webcam.plug();
    speakerphone.plug();
    // Created before the tab, so that announcements made for devices present at start are not
    // missed.
    sim::NotificationRecorder recorder({kMatch});
    build();
    // Creating the manager runs its start scan on the clock; the strip's delays count from then.
    const std::int64_t start = world.clock->nowMs();

    ASSERT_EQ(strip()->numberOfItems(), 2);
    // The strip marks its first item at once, while the page for it follows only after the
    // selection delay.
    EXPECT_EQ(strip()->selectedIndex(), 0);
    EXPECT_TRUE(strip()->itemAt(0)->isSelected());
    EXPECT_EQ(host()->detailView(), nullptr);

    world.advanceMs(VXDeviceListController::kAnnouncementDelayMs);
    ASSERT_EQ(recorder.entries().size(), 2u);
    // One announcement per device, both at the same moment: the delay is counted from the start
    // and does not add up from device to device.
    for (const auto& entry : recorder.entries()) {
        EXPECT_EQ(entry.timeMs - start, VXDeviceListController::kAnnouncementDelayMs);
    }
    EXPECT_TRUE(showsContent());
    // The announcements do not move the selection or build a page.
    EXPECT_EQ(host()->detailView(), nullptr);

    // The announcement delay has already passed, so this step ends at the selection delay minus 1
    // ms. The page must be missing there and present one millisecond later, which pins the delay
    // exactly.
    world.advanceMs(VXDeviceListController::kSelectionDelayMs - VXDeviceListController::kAnnouncementDelayMs - 1);
    EXPECT_EQ(host()->detailView(), nullptr);
    world.advanceMs(1);
    ASSERT_NE(host()->detailView(), nullptr);
    EXPECT_EQ(shownDevice().get(), record(webcam).get());
    EXPECT_EQ(host()->deviceIndex(), 0);
}

TEST_F(DeviceTab, PlugOneTwoThreeAndTheStripKeepsTheUsersChoice)
{
    build();
    sim::SimDevice& first = plugLater(kWebcam, 0x01100000);
    EXPECT_TRUE(showsContent());
    ASSERT_EQ(strip()->numberOfItems(), 1);
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    EXPECT_EQ(shownDevice().get(), record(first).get());

    // A second arrival leaves the selection on index 0, even after the selection delay has run
    // out.
    sim::SimDevice& second = plugLater(kSpeakerphone, 0x01200000);
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    ASSERT_EQ(strip()->numberOfItems(), 2);
    EXPECT_EQ(strip()->selectedIndex(), 0);
    EXPECT_EQ(shownDevice().get(), record(first).get());

    // A choice by the user builds the page within the call; the clock is not moved before the next
    // check.
    strip()->didSelectItem(1);
    EXPECT_EQ(shownDevice().get(), record(second).get());
    // QPointer becomes null when the page is deleted. Had the page been rebuilt, the comparison
    // below would fail even if the new one were allocated at the old address.
    QPointer<VXDeviceDetailView> page = host()->detailView();

    plugLater(kHeadset, 0x01300000);
    world.advanceMs(2000);
    ASSERT_EQ(strip()->numberOfItems(), 3);
    EXPECT_EQ(strip()->selectedIndex(), 1);
    EXPECT_TRUE(strip()->itemAt(1)->isSelected());
    EXPECT_FALSE(strip()->itemAt(0)->isSelected());
    EXPECT_EQ(host()->detailView(), page.data()) << "an arrival must not rebuild the shown page";
}

TEST_F(DeviceTab, RemovingAnotherDeviceKeepsThePageThenShowsTheFirstDeviceAgain)
{
    build();
    sim::SimDevice& first = plugLater(kWebcam, 0x01100000);
    sim::SimDevice& second = plugLater(kSpeakerphone, 0x01200000);
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    // The list is now webcam, speakerphone with index 1 selected. When the webcam goes, the
    // speakerphone moves to index 0, so the index changes although its page is still the one on
    // show.
    strip()->didSelectItem(1);
    QPointer<VXDeviceDetailView> page = host()->detailView();
    ASSERT_EQ(shownDevice().get(), record(second).get());

    first.unplug();
    world.settle();
    EXPECT_EQ(host()->detailView(), page.data()) << "the removed device was not shown";
    EXPECT_EQ(strip()->numberOfItems(), 1);
    EXPECT_EQ(strip()->selectedIndex(), 0);

    // The delayed selection of the first item builds a new page, even though the page already
    // shown belongs to the same device.
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    ASSERT_NE(host()->detailView(), nullptr);
    EXPECT_NE(host()->detailView(), page.data()) << "the first device's page is built afresh";
    EXPECT_EQ(shownDevice().get(), record(second).get());
    EXPECT_TRUE(showsContent());
}

TEST_F(DeviceTab, RemovingTheShownDeviceEmptiesTheHostUntilTheNextSelection)
{
    build();
    sim::SimDevice& first = plugLater(kWebcam, 0x01100000);
    sim::SimDevice& second = plugLater(kHeadset, 0x01200000);
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    ASSERT_EQ(shownDevice().get(), record(first).get());
    // Taken before the removal, so the last check also proves that the second device keeps its
    // record when the first one leaves.
    const VXUSBDevicePtr remaining = record(second);

    first.unplug();
    world.settle();
    // The host drops the page as soon as the removal is handled, without waiting for the delay;
    // only the replacement is delayed.
    EXPECT_EQ(host()->detailView(), nullptr);
    EXPECT_EQ(host()->device(), nullptr);
    world.advanceMs(VXDeviceListController::kSelectionDelayMs - 1);
    EXPECT_EQ(host()->detailView(), nullptr);
    world.advanceMs(1);
    EXPECT_EQ(shownDevice().get(), remaining.get());
}

TEST_F(DeviceTab, RemovingTheLastDeviceShowsTheNoDevicePage)
{
    build();
    sim::SimDevice& only = plugLater(kSpeakerphone, 0x01100000);
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    ASSERT_TRUE(showsContent());
    ASSERT_NE(host()->detailView(), nullptr);

    only.unplug();
    world.settle();
    EXPECT_TRUE(showsNoDevicePage());
    EXPECT_EQ(host()->detailView(), nullptr);
    // Leaves time for a selection still due from before the removal. With an empty strip it must
    // not build a page.
    world.advanceMs(2000);
    EXPECT_EQ(strip()->numberOfItems(), 0);
    EXPECT_EQ(host()->detailView(), nullptr);
}

// An upgraded unit restarts; a second unit of its model is plugged in meanwhile and, as the only
// device then, is selected. When the upgrade window goes naming the unit that came back, that
// unit's page is shown, also while the twin's automatic selection is still due, and it stays.
TEST_F(DeviceTab, AfterAnUpgradeThePageShownIsTheUpgradedUnitsNotTheTwinsThatArrivedMeanwhile)
{
    build();
    sim::SimDevice& upgraded = plugLater(kWebcam, 0x01100000);
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    ASSERT_EQ(shownDevice().get(), record(upgraded).get());
    // Holding the old record keeps it alive, so the record made on the unit's return cannot reuse
    // its address and the check that the two differ means something.
    const VXUSBDevicePtr before = record(upgraded);

    upgraded.unplug(); // its restart
    world.settle();
    EXPECT_EQ(host()->detailView(), nullptr);
    sim::SimDevice& twin = make(kWebcam, 0x01200000);
    // The clock is not advanced between this arrival and the unit's return, so the twin's
    // selection is still pending when the upgrade window goes.
    twin.plug();
    world.settle();
    upgraded.plug();
    world.settle();
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    const VXUSBDevicePtr back = record(upgraded);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back.get(), before.get());
    ASSERT_EQ(strip()->numberOfItems(), 2);
    // The manager lists devices in order of arrival: the twin is at 0 and the returned unit at 1,
    // which is the index the selection must move to.
    ASSERT_EQ(record(twin).get(), world.manager()->devices().front().get());
    EXPECT_EQ(strip()->selectedIndex(), 0) << "the twin, selected as the only device on its arrival";
    EXPECT_EQ(host()->detailView(), nullptr) << "its page is still due";

    // The window goes before the twin's selection is due.
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(VXUpgradeView::kDismissNotification),
        {{QString::fromLatin1(kDeviceNotificationDeviceKey), QVariant::fromValue(back)}});
    // Checked without settling or advancing the clock: the page changes while the notification is
    // being posted.
    EXPECT_EQ(shownDevice().get(), back.get());
    EXPECT_EQ(strip()->selectedIndex(), 1);
    world.advanceMs(2000);
    EXPECT_EQ(shownDevice().get(), back.get()) << "the twin's due selection does not take the page back";
    EXPECT_TRUE(strip()->itemAt(1)->isSelected());

    // A window whose device has gone (or that names none) leaves the selection as it is.
    for (const QVariantMap& info :
         {QVariantMap{{QString::fromLatin1(kDeviceNotificationDeviceKey), QVariant::fromValue(before)}},
          QVariantMap{}}) {
        // Taken anew in each pass, so each notification is judged against the page shown just
        // before it.
        QPointer<VXDeviceDetailView> page = host()->detailView();
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(VXUpgradeView::kDismissNotification),
                                                           info);
        world.advanceMs(2000);
        EXPECT_EQ(host()->detailView(), page.data());
        EXPECT_EQ(strip()->selectedIndex(), 1);
    }
    EXPECT_NE(record(twin), nullptr);
}

// Whenever a window ends against the unit's restart (before it, while the unit is away, or once
// it is back), and whichever of the two units arrives first, the page shown at last is the upgraded
// unit's; the strip follows it until the user chooses another device.
TEST_F(DeviceTab, ThePageAfterAnyWindowsEndIsTheUpgradedUnitsWhateverArrivedMeanwhile)
{
    // The moment decides which record the window names: the one of the unit before its restart, or
    // the new one it gets on its return.
    enum class Ends { BeforeTheRestart, WhileAway, AfterItsReturn };
    struct Case {
        const char* name;
        Ends ends;
        bool twinFirst; // the twin arrives before the unit is back
    };
    const Case cases[] = {
        {"before the restart, the twin first", Ends::BeforeTheRestart, true},
        {"before the restart, the unit first", Ends::BeforeTheRestart, false},
        {"while the unit is away, the twin first", Ends::WhileAway, true},
        {"while the unit is away, the unit first", Ends::WhileAway, false},
        {"after its return, the twin first", Ends::AfterItsReturn, true},
    };
    // Posts what the end of an upgrade window posts. The record handed in may belong to a unit
    // that has already gone.
    const auto dismiss = [](const VXUSBDevicePtr& ended) {
        platform::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(VXUpgradeView::kDismissNotification),
            {{QString::fromLatin1(kDeviceNotificationDeviceKey), QVariant::fromValue(ended)}});
    };
    // Each case moves this on twice, the first using 0x01200000 and 0x01300000, the second
    // 0x01400000 and 0x01500000. Serial numbers are made from the location, so no unit shares
    // either with one from an earlier case.
    std::uint32_t location = 0x01100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old tab goes first and so does not react to the clean-up. The unplugging is then
        // settled before the simulated devices are destroyed. In the first pass there is nothing
        // to clear.
        tab.reset();
        for (auto& device : devices) device->unplug();
        world.settle();
        devices.clear();
        build();
        sim::SimDevice& upgraded = plugLater(kWebcam, location += 0x00100000);
        world.advanceMs(VXDeviceListController::kSelectionDelayMs);
        ASSERT_EQ(shownDevice().get(), record(upgraded).get());
        // Made but not plugged in yet; the case decides whether it arrives before or after the
        // unit's return.
        sim::SimDevice& twin = make(kWebcam, location += 0x00100000);

        if (c.ends == Ends::BeforeTheRestart) dismiss(record(upgraded));
        // Read while the unit is still plugged in, because a window that ends during its absence
        // has to name this earlier record.
        const VXUSBDevicePtr before = record(upgraded);
        upgraded.unplug(); // its restart into the new firmware
        world.settle();
        if (c.ends == Ends::WhileAway) dismiss(before);
        if (c.twinFirst) {
            twin.plug();
            world.settle();
            // Unlike in the test above, the twin's selection delay runs out too, so the returning
            // unit has to win the page back from a selection already carried out.
            world.advanceMs(VXDeviceManager::kAnnouncementDelayMs + VXDeviceListController::kSelectionDelayMs);
        }
        upgraded.plug();
        world.settle();
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        if (!c.twinFirst) {
            twin.plug();
            world.settle();
            world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        }
        const VXUSBDevicePtr back = record(upgraded);
        ASSERT_NE(back, nullptr);
        if (c.ends == Ends::AfterItsReturn) dismiss(back);
        world.advanceMs(2000);
        ASSERT_EQ(strip()->numberOfItems(), 2);
        EXPECT_EQ(shownDevice().get(), back.get()) << "the upgraded unit's page";
        // The index depends on who came first: 1 for the unit if the twin was there before it,
        // otherwise 0. It is therefore looked up in the manager's list.
        EXPECT_EQ(strip()->selectedIndex(), static_cast<int>(world.manager()->devices().indexOf(back)));

        // The user chooses the twin: the strip follows the unit no longer.
        strip()->didSelectItem(static_cast<int>(world.manager()->devices().indexOf(record(twin))));
        world.advanceMs(2000);
        // The unit restarts once more. If the strip still followed it, its return would take the
        // page away from the twin.
        upgraded.unplug();
        world.settle();
        upgraded.plug();
        world.settle();
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs + 2000);
        EXPECT_EQ(shownDevice().get(), record(twin).get()) << "the user's choice stands";
    }
}

TEST_F(DeviceTab, RemovalMatchesTheRecordItselfNotAnEqualOne)
{
    build();
    sim::SimDevice& device = plugLater(kWebcam, 0x01100000);
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    ASSERT_NE(host()->detailView(), nullptr);

    // A record equal in every field but not the shown one.
    auto lookalike = std::make_shared<VXUSBDevice>();
    // The copy gets the same type, vendor, product, location and serial number, so only its
    // address tells it from the shown record.
    const VXUSBDevicePtr shown = record(device);
    lookalike->setDeviceType(shown->deviceType());
    lookalike->setVendor_id(shown->vendor_id());
    lookalike->setProduct_id(shown->product_id());
    lookalike->setLocationID(shown->locationID());
    lookalike->setSerial_number(shown->serial_number());
    // Calls the host's handler directly, since the simulated bus would report the real record. The
    // two calls further down pass a null device and no device entry at all, and the page must
    // survive both.
    host()->hidRemove({kMatch, {{QStringLiteral("device"), QVariant::fromValue<VXUSBDevicePtr>(lookalike)}}, {}});
    EXPECT_NE(host()->detailView(), nullptr);
    host()->hidRemove({kMatch, {{QStringLiteral("device"), QVariant::fromValue<VXUSBDevicePtr>(nullptr)}}, {}});
    host()->hidRemove({kMatch, {}, {}});
    EXPECT_NE(host()->detailView(), nullptr);
}

TEST_F(DeviceTab, StripNamesAndPictures)
{
    sim::SimDevice& webcam = make(kWebcam, 0x01100000);
    sim::SimDevice& speakerphone = make(kSpeakerphone, 0x01200000);
    webcam.plug();
    speakerphone.plug();
    build();
    // No delay is needed here: names, pictures and colours are set with the items, before a page
    // is built.
    ASSERT_EQ(strip()->numberOfItems(), 2);
    EXPECT_EQ(strip()->itemAt(0)->name(), QStringLiteral("Quasra"));
    EXPECT_EQ(strip()->itemAt(0)->popName(), QStringLiteral("Vocta Quasra"));
    EXPECT_FALSE(strip()->itemAt(0)->icon().isNull());
    EXPECT_EQ(strip()->itemAt(1)->name(), QStringLiteral("Q10 Plus"));
    ASSERT_NE(strip()->itemAt(1)->popoverController(), nullptr);
    EXPECT_EQ(strip()->itemAt(1)->popoverController()->text(), QStringLiteral("VOCTA Talkdeck Q10 Plus"));
    // Selected: white on blue; the other: dark on grey.
    EXPECT_EQ(strip()->itemAt(0)->backgroundColor(), QColor(0x2D, 0x9D, 0xFF));
    EXPECT_EQ(strip()->itemAt(0)->labelColor(), QColor(Qt::white));
    EXPECT_EQ(strip()->itemAt(1)->backgroundColor(), QColor(0xF3, 0xF3, 0xF3));
}

// One row: type, product id and product name go in, the strip's label and the longer popover name
// are expected out.
struct NameCase {
    std::uint64_t type;
    std::uint16_t productId;
    const char* productName;
    const char* name;
    const char* popName;
};

// The rows show that one field alone does not settle the name. Type 34 with product 0x0082 gives
// "Uno-QLX" or "Tidecast" depending on the product name, and product 0x00DF gives "Uno-B" for type
// 34 but "W340Pro" for type 63.
TEST(DeviceStripNames, SpecialNamesWinOverTheTables)
{
    const NameCase cases[] = {
        {34, 0x0082, "Tidecast-QLX-2", "Uno-QLX", "VOCTA Uno-QLX"},
        {34, 0x0082, "Tidecast", "Tidecast", "VOCTA Tidecast"},
        {34, 0x00DF, "Tidecast-B", "Uno-B", "VOCTA Uno-B"},
        {63, 0x00DF, "", "W340Pro", "VOCTA Vizor W340Pro"},
        {24, 0x00B7, "", "W340Pro", "VOCTA Vizor W340Pro"},
        {6, 0x00EA, "", "W310", "VOCTA Vizor W310"},
        {87, 0x0025, "", "ES25", "VOCTA Earline ES25"},
        {98, 0x0021, "", "Hushkey", "Hushkey HK1"},
    };
    for (const NameCase& entry : cases) {
        SCOPED_TRACE(entry.productName);
        VXUSBDevice device;
        device.setDeviceType(entry.type);
        device.setProduct_id(entry.productId);
        device.setProductName(QString::fromUtf8(entry.productName));
        // A static function that needs just the record, so these cases run without a tab or
        // simulated devices.
        const auto names = VXDeviceListController::namesForDevice(device);
        EXPECT_EQ(names.name, QString::fromUtf8(entry.name));
        EXPECT_EQ(names.popName, QString::fromUtf8(entry.popName));
    }
    // A type for which there is no name yields empty strings, for the label as well as for the
    // picture.
    VXUSBDevice outOfRange;
    outOfRange.setDeviceType(150);
    const auto names = VXDeviceListController::namesForDevice(outOfRange);
    EXPECT_TRUE(names.name.isEmpty());
    EXPECT_TRUE(names.iconName.isEmpty());
}

TEST(DeviceStripItem, PopoverFallsBackToTheNameAndGrowsWithItsText)
{
    // No popover name is set and the picture is null, yet the popover must exist and show the
    // plain name.
    VXDeviceViewItem item;
    item.setName(QStringLiteral("Q10"));
    item.setIcon(QPixmap());
    ASSERT_NE(item.popoverController(), nullptr);
    EXPECT_EQ(item.popoverController()->text(), QStringLiteral("Q10"));
    EXPECT_EQ(item.popoverController()->width(), 180);

    const QString wide = QStringLiteral("VOCTA Talkdeck Selka Plus with a much longer name");
    // 180 is the width a short text gets; a text too long for it must widen the popover, and the
    // constructor has to use the same calculation.
    EXPECT_GT(VXPopoverDeviceController::widthForText(wide), 180);
    VXPopoverDeviceController popover(wide, QPixmap());
    EXPECT_EQ(popover.width(), VXPopoverDeviceController::widthForText(wide));
    EXPECT_EQ(popover.height(), 186);
}

TEST_F(DeviceTab, StretchWidensTheStripAndANewSelectionNarrowsItAgain)
{
    build();
    plugLater(kWebcam, 0x01100000);
    plugLater(kSpeakerphone, 0x01200000);
    // The stretch button belongs to the page, so the page must have been built first.
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    VXDeviceDetailView* page = host()->detailView();
    ASSERT_NE(page, nullptr);
    // In a tab of 1138 by 720 the strip sits at the bottom, from y = 480, and is 850 wide, leaving
    // 288 free at the right.
    EXPECT_EQ(strip()->geometry(), QRect(0, 720 - 240, 1138 - 288, 240));

    page->stretch(page->stretchButton());
    EXPECT_EQ(strip()->geometry(), QRect(0, 720 - 240, 1138, 240));
    strip()->didSelectItem(1);
    EXPECT_EQ(strip()->geometry(), QRect(0, 720 - 240, 1138 - 288, 240));

    // The page is fetched again because the selection has replaced the earlier one. Two presses
    // cancel out: the first widens the strip to 1138, the second brings it back to 850.
    host()->detailView()->stretch(host()->detailView()->stretchButton());
    host()->detailView()->stretch(host()->detailView()->stretchButton());
    EXPECT_EQ(strip()->geometry().width(), 1138 - 288);
}

TEST_F(DeviceTab, ScrollButtonsMoveTheItemRow)
{
    // Shifting the index by 16 bits gives each headset its own location, from 0x01100000 to
    // 0x01180000.
    for (std::uint32_t index = 0; index < 9; ++index) {
        make(kHeadset, 0x01100000 + (index << 16)).plug();
    }
    build();
    // The tab is shown and settled so that the row is laid out. A scroll bar clamps its value to
    // its range, so the nine items must overflow the row by at least 20 for the first press to
    // reach that value.
    tab->show();
    world.settle();
    ASSERT_EQ(strip()->numberOfItems(), 9);
    auto* bar = strip()->tableContainerView()->horizontalScrollBar();
    bar->setValue(0);
    // One press moves the row by 20 at once, with no animation to wait for, and the opposite press
    // returns it to the left end.
    strip()->scrollRightPressed();
    EXPECT_EQ(bar->value(), 20);
    strip()->scrollLeftPressed();
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
} // namespace devicetab
