// The X20 adapter page against a simulated adapter: its version, the search list, pairing and the
// link-state poll that runs while a chosen entry pairs.
#include "DonglePageFixture.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/dongle/VXBTPairingItem.h"
#include "pages/dongle/VXDongleDetailView.h"
#include "widgets/button/VXCommitButton.h"

#include <QListWidget>

namespace {

using dongletest::bytesOf;
using dongletest::kMacA;
using dongletest::kMacB;
using dongletest::kX20;
using dongletest::SimAudioAdapter;

constexpr std::uint64_t kX20Type = 91;
// The heads share a layout of 7, group and command; count() matches them against the start of a
// report.
const QByteArray kStateQuery = bytesOf({7, 5, 19});
const QByteArray kSearch = bytesOf({7, 5, 17});
const QByteArray kPairing = bytesOf({7, 5, 18});

// Fixes the page type, so TEST_F can name the fixture without template arguments.
class DonglePage : public dongletest::DonglePage<VXDongleDetailView> {};

TEST_F(DonglePage, TheVersionIsTheReleaseNumberAndOneStateReadGoesOut)
{
    // The version is the high byte, a dot and the low byte, both in lower-case hex without leading
    // zeros. So 0x0210 gives "2.10", where a decimal low byte would give "2.16", and 0x0A00 gives
    // "a.0".
    const struct {
        std::uint16_t release;
        const char* shown;
    } cases[] = {{0x0105, "1.5"}, {0x0210, "2.10"}, {0x0A00, "a.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        plug(kX20, c.release);
        open(kX20Type);
        EXPECT_EQ(record->version(), QString::fromLatin1(c.shown));
        EXPECT_EQ(page->versionValueField()->text(),
                  QStringLiteral("%1:%2").arg(VXLocalized("SoftwareVersion"), QString::fromLatin1(c.shown)));
        // The state read is the whole traffic: the version comes from the USB release number and
        // needs no report.
        EXPECT_EQ(written(), std::vector<QByteArray>{bytesOf({7, 5, 19, 0, 0, 0, 0, 0})});
        EXPECT_EQ(adapter->writes().at(0).bytes.size(), 21);
        EXPECT_FALSE(page->isPolling());
        // The page goes before its adapter is unplugged, and the pointer is cleared for the next
        // round and the destructor.
        delete page;
        page = nullptr;
        adapter->unplug();
        settleDevice();
    }
}

TEST_F(DonglePage, AnAdapterAlreadyConnectedShowsConnectedOnceAndStartsNoPoll)
{
    plug(kX20);
    // Scripted before the page opens, so its first state read is already answered with 3, the
    // connected state.
    adapter->setLinkState(QByteArray(1, '\x03'));
    open(kX20Type);
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("Connected")});
    // Three poll periods of 4 s; a running poll would have raised the count to 4.
    advance(12000);
    EXPECT_EQ(count(kStateQuery), 1);
    EXPECT_TRUE(takeToasts().isEmpty());
}

TEST_F(DonglePage, SearchListsEachCompleteMessage)
{
    plug(kX20);
    open(kX20Type);
    // The 20-character name makes the message too long for one 21-byte report, so it takes two
    // fragments.
    const QByteArray twenty = SimAudioAdapter::listMessage(kMacA, "Conference Room 12AB");
    const auto fragments = SimAudioAdapter::listFragments(twenty, 21);
    ASSERT_EQ(fragments.size(), 2u);
    // An empty script lets the search request succeed without an answer, and the test feeds the
    // fragments by hand.
    adapter->setSearchReports({});
    search();
    EXPECT_EQ(count(kSearch), 1);
    EXPECT_FALSE(page->searchButton()->isEnabled());
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("Searching")});

    inject(fragments[0]);
    EXPECT_TRUE(page->btList().empty()) << "listed only after its second fragment";
    EXPECT_FALSE(page->searchButton()->isEnabled());
    inject(fragments[1]);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Conference Room 12AB")});
    EXPECT_TRUE(page->searchButton()->isEnabled());
    EXPECT_EQ(page->btList()[0].mac(), kMacA);

    // The same device twice, and one without a name.
    injectEntry(kMacA, "Conference Room 12AB");
    injectEntry(kMacB, "");
    // Entries are not merged by address: kMacA stands twice. An empty name is replaced by the text
    // for an unknown device.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Conference Room 12AB"), QStringLiteral("Conference Room 12AB"),
                                     VXLocalized("UnknownDevice")}));
    // Fatal, because item(2) below needs the third row.
    ASSERT_EQ(page->collectionView()->count(), 3);
    EXPECT_EQ(page->item(2)->title(), VXLocalized("UnknownDevice"));

    // A lost fragment costs only its own message.
    inject(fragments[0]);
    // The first fragment above never gets its second one. The start of the next message must drop
    // it, or its bytes would mix into this entry; the address check below would show that.
    injectEntry(kMacB, "Desk");
    EXPECT_EQ(titles().last(), QStringLiteral("Desk"));
    EXPECT_EQ(page->btList().back().mac(), kMacB);

    // A new search empties the list.
    adapter->setSearchReports({});
    search();
    EXPECT_TRUE(page->btList().empty());
    EXPECT_EQ(page->collectionView()->count(), 0);
}

TEST_F(DonglePage, ASearchThatFindsNothingWaitsWithoutLimit)
{
    plug(kX20);
    open(kX20Type);
    adapter->setSearchReports({});
    search();
    // Two minutes of virtual time. The X30 page gives up after 20 s, while this one goes on
    // waiting with Search disabled.
    advance(120000);
    EXPECT_FALSE(page->searchButton()->isEnabled());
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(DonglePage, AFailedSearchRequestSaysSoAndKeepsTheList)
{
    plug(kX20);
    open(kX20Type);
    searchFinding({{kMacA, "ES25"}});
    ASSERT_EQ(titles(), QStringList{QStringLiteral("ES25")});
    takeToasts();
    // Set after the first search, so the failure hits the request of the second.
    adapter->failWrite(1);
    search();
    ASSERT_EQ(tips().size(), 1);
    EXPECT_EQ(tips().first()->tipTextField()->text(), VXLocalized("Search failed"));
    // The list survives a failed request, although a search that goes out empties it.
    EXPECT_EQ(titles(), QStringList{QStringLiteral("ES25")});
    EXPECT_TRUE(page->searchButton()->isEnabled());
    EXPECT_TRUE(takeToasts().isEmpty());
}

TEST_F(DonglePage, ChoosingAnEntryPairsAndPollsUntilConnected)
{
    plug(kX20);
    open(kX20Type);
    searchFinding({{kMacA, "ES25"}, {kMacB, "Q17"}});
    takeToasts();
    // Drops the state read and the search request, so the counts below start at zero.
    adapter->clearWrites();

    page->selectEntry(0);
    settleDevice();
    EXPECT_EQ(count(kPairing), 1);
    EXPECT_EQ(adapter->pairedAddress(), kMacA);
    // The head and two zero bytes are followed by the length 6 twice and the six address bytes.
    // That this is the last write also shows that the poll does not query at once.
    EXPECT_EQ(written(13).back(), bytesOf({7, 5, 18, 0, 0, 6, 6, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}));
    EXPECT_TRUE(page->item(0)->indicator()->isAnimating());
    EXPECT_TRUE(page->isPolling());

    // The chosen entry again: nothing.
    page->selectEntry(0);
    settleDevice();
    EXPECT_EQ(count(kPairing), 1);

    // Another entry: the first goes back to idle, one pairing command.
    page->selectEntry(1);
    settleDevice();
    EXPECT_EQ(count(kPairing), 2);
    EXPECT_EQ(adapter->pairedAddress(), kMacB);
    // An empty image name is the idle look; "dongle_bt_connect" stands for an entry being paired.
    EXPECT_TRUE(page->item(0)->statusImage().isEmpty());
    EXPECT_EQ(page->item(1)->statusImage(), QStringLiteral("dongle_bt_connect"));

    // The poll every 4 s: 2, then 3.
    adapter->setLinkStates({2, 3});
    advance(4000);
    EXPECT_EQ(count(kStateQuery), 1);
    EXPECT_EQ(page->item(1)->statusImage(), QStringLiteral("dongle_bt_connect"));
    EXPECT_TRUE(takeToasts().isEmpty());
    advance(4000);
    EXPECT_EQ(count(kStateQuery), 2);
    EXPECT_EQ(page->item(1)->statusImage(), QStringLiteral("dongle_bt_succeed"));
    // The entry in the model is marked as well as its row.
    EXPECT_TRUE(page->btList()[1].isSelected());
    EXPECT_EQ(takeToasts(), QStringList{VXLocalized("Connected")});
    EXPECT_FALSE(page->isPolling());
    // Two more periods without a query show that reaching state 3 stopped the poll.
    advance(8000);
    EXPECT_EQ(count(kStateQuery), 2);
}

TEST_F(DonglePage, AfterANewSearchAChoiceTouchesNothingOfTheOldList)
{
    plug(kX20);
    open(kX20Type);
    searchFinding({{kMacA, "ES25"}});
    page->selectEntry(0);
    settleDevice();
    searchFinding({{kMacB, "Q17"}});
    // The choice must go with the old list. If index 0 stayed chosen, selecting row 0 of the new
    // list would count as the same entry again and send no pairing command.
    EXPECT_FALSE(page->selectedIndex().has_value());
    adapter->clearWrites();
    page->selectEntry(0);
    settleDevice();
    EXPECT_EQ(count(kPairing), 1);
    EXPECT_EQ(adapter->pairedAddress(), kMacB);
    EXPECT_EQ(page->item(0)->statusImage(), QStringLiteral("dongle_bt_connect"));
}

TEST_F(DonglePage, WithoutADeviceNothingIsSent)
{
    plug(kX20);
    open(kX20Type, false);
    page->search();
    // Two poll periods, so a poll started without a device would show as a write.
    advance(8000);
    EXPECT_TRUE(adapter->writes().empty());
    EXPECT_EQ(tips().size(), 1) << "a search without an adapter fails";
}

} // namespace
