// The KJ1 Pro page's access-point section against a simulated master and the access-point
// controller: the switch's handshake and its command order, the status poll, the lists and rows
// from USB and from the peer list, disconnects, re-plugging, the start-camera and copy buttons,
// and a teardown that sends nothing.
#include "ConferencePageFixture.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/conference/VXAPModeController.h"
#include "pages/conference/VXAPModeDetailView.h"
#include "pages/conference/VXKJ1ProAPSection.h"
#include "pages/conference/VXKJ1ProDetailView.h"
#include "platform/core/ClockTimer.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/button/VXButton.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using conftest::bytes;
using conftest::report;

// The on and off commands differ only in the last byte, and the command before them in number, 9,
// reads the state.
const QByteArray kApOn = bytes({7, 11, 10, 0, 0, 0, 0, 1});
const QByteArray kApOff = bytes({7, 11, 10, 0, 0, 0, 0, 0});
const QByteArray kWifiRead = bytes({7, 12, 1, 0, 0, 0, 0, 0});
const QByteArray kApRead = bytes({7, 11, 9, 0, 0, 0, 0, 0});
const QByteArray kListRead = bytes({7, 12, 16, 0, 0, 0, 0, 0});
// This write comes from a timer of its own and can fall between the others, so the test of the
// status poll filters it out.
const QByteArray kHeartbeat = bytes({7, 0xF0, 0, 0, 0, 1, 1, 2});

QByteArray peer(int command, int kind, int state, const QByteArray& name)
{
    // The ten header bytes end with the kind, the state and a length one greater than the name's,
    // so QLX-A with its 5 bytes gives 6. The padding that report() adds is cut off to make room
    // for the name, and the whole is filled up with zeros to 32 bytes.
    QByteArray out = report({7, 12, command, 0, 0, 0, 0, kind, state, static_cast<int>(name.size()) + 1}).left(10);
    return (out + name).leftJustified(32, '\0');
}

class KJ1ProAccessPoint : public conftest::ConferencePage<VXKJ1ProDetailView> {
protected:
    void SetUp() override
    {
        // The controller is registered before the page opens, so that the page's section finds it
        // from the start.
        VXAPModeService::setManager(controller);
        plug(conftest::kKJ1ProProductId);
        // The master holds its answers to the switch until the test gives them.
        camera->dropReplies(11, 10);
        // The network and the peer list stay unanswered as well. The replies to these commands
        // come from inject(), at the moment a test chooses.
        camera->dropReplies(12, 1);
        camera->dropReplies(12, 16);
        open(conftest::kKJ1ProType);
        advance(300);
        camera->clearWrites();
    }
    // The service keeps its manager beyond the page, so it is cleared here and the next test
    // starts without this one's controller.
    void TearDown() override { VXAPModeService::setManager(nullptr); }
    VXKJ1ProAPSection& section() const { return *page->accessPointSection(); }
    QStringList rows() const
    {
        QStringList names;
        for (const auto* row : page->apModeView()->deviceViewList()) names << row->itemDeviceName();
        return names;
    }
    void iam(const QString& name)
    {
        platform::NotificationCenter::defaultCenter().post(apmode::kIAmQLX, {{apmode::kDeviceNameKey, name}});
        settleDevice();
    }
    // Switches on as the user does and then gives the camera's consent, 0x20 in byte 7. The reply
    // follows settleDevice(), so it arrives after the command has gone out.
    void switchOnAccepted()
    {
        section().APModeChecked();
        settleDevice();
        inject(report({7, 11, 10, 0, 0, 1, 1, 0x20}));
    }
    std::shared_ptr<VXAPModeController> controller = std::make_shared<VXAPModeController>();
};

TEST_F(KJ1ProAccessPoint, TheSwitchWaitsForTheCameraAndARefusalPutsItBack)
{
    ASSERT_FALSE(section().isAPModeOpen());
    camera->dropReplies(11, 9); // a camera that never answers
    section().APModeChecked();
    settleDevice();
    EXPECT_EQ(written(), (std::vector<QByteArray>{kWifiRead, kApOn})) << "the network first, then the mode";
    // The section counts as open from the click on, before the camera has answered. The disabled
    // button and the mask are what show that it is still waiting.
    EXPECT_TRUE(section().isAPModeOpen());
    EXPECT_FALSE(page->APModeButton()->isEnabled());
    EXPECT_TRUE(page->apModeView()->isMaskShown());
    photograph(QStringLiteral("conference/kj1pro-ap-opening"));
    // No answer: the mode is asked every 5 s, with no limit.
    camera->clearWrites();
    // Fifteen seconds in steps of one give three polls, at 5, 10 and 15 s. The simulated clock
    // makes the number exact.
    advance(15000, 1000);
    std::vector<QByteArray> polls;
    for (const QByteArray& write : written())
        if (write != kHeartbeat) polls.push_back(write);
    EXPECT_EQ(polls, (std::vector<QByteArray>{kApRead, kApRead, kApRead}));
    // Refused: switch and section go back.
    inject(report({7, 11, 10, 0, 0, 1, 1, 0x21}));
    EXPECT_FALSE(section().isAPModeOpen());
    EXPECT_FALSE(page->APModeButton()->selected());
    EXPECT_TRUE(page->APModeButton()->isEnabled());
    EXPECT_TRUE(page->apModeView()->isHidden());
    EXPECT_FALSE(section().APModeTimer()->isActive());

    struct Case {
        const char* what;
        QByteArray reply;
        bool open;
    };
    // The rows build on each other. The state goes from closed to open, closed, open and closed
    // again, so each reply has to change something to pass.
    const Case cases[] = {
        {"accepted on", report({7, 11, 10, 0, 0, 1, 1, 0x20}), true},
        {"state reply off", report({7, 11, 9, 0, 0, 1, 1, 0}), false},
        {"state reply on", report({7, 11, 9, 0, 0, 1, 1, 1}), true},
        {"reset acknowledged", report({7, 2, 20, 0, 0, 1, 1, 0x20}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only this reply answers a click, so the switch is pressed first. The other three arrive
        // unasked. The text is compared as a std::string because two const char pointers would
        // compare by address.
        if (std::string(c.what) == "accepted on") section().APModeChecked();
        camera->clearWrites();
        inject(c.reply);
        EXPECT_EQ(section().isAPModeOpen(), c.open);
        EXPECT_EQ(page->APModeButton()->selected(), c.open);
        EXPECT_EQ(page->apModeView()->isHidden(), !c.open);
    }
    EXPECT_EQ(written().back(), kApOff) << "the reset turns the access point off the usual way";
}

TEST_F(KJ1ProAccessPoint, ListsAndRowsFromUsbAndFromThePeerList)
{
    iam(QStringLiteral("QLX-A"));
    EXPECT_TRUE(section().USBQLXList().isEmpty()) << "an announcement while closed";
    switchOnAccepted();
    iam(QStringLiteral("QLX-A"));
    // QLX-A is already known from USB. The peer entry must not add a second row, but its state 1
    // has to reach the existing one, which the status check below reads.
    inject(peer(16, 1, 1, "QLX-A"));
    inject(peer(16, 1, 2, "QLX-B"));
    inject(peer(16, 2, 0, "KJ1PRO"));
    // QLX-B comes the other way round, from the peer list first and then twice by USB. It joins
    // the USB list once and keeps its single row.
    iam(QStringLiteral("QLX-B"));
    iam(QStringLiteral("QLX-B"));
    EXPECT_EQ(section().USBQLXList(), (QStringList{QStringLiteral("QLX-A"), QStringLiteral("QLX-B")}));
    EXPECT_EQ(section().QLXDeviceList(),
              (QStringList{QStringLiteral("QLX-A"), QStringLiteral("QLX-B"), QStringLiteral("KJ1PRO")}));
    EXPECT_EQ(rows(), section().QLXDeviceList()) << "one row per name";
    for (const QString& name : section().USBQLXList()) EXPECT_TRUE(section().QLXDeviceList().contains(name));
    EXPECT_EQ(page->apModeView()->deviceViewList().at(0)->QLXStatus(), 1);
    // A name that does not decode adds nothing; a peer state never adds a row.
    inject(report({7, 12, 16, 0, 0, 0, 0, 1, 1, 3, 0xC3, 0x28}));
    inject(peer(17, 1, 1, "QLX-Z"));
    // Still three rows. In UTF-8, 0xC3 opens a two-byte character that 0x28 cannot continue, so
    // that name is dropped, and QLX-Z came with command 17, which only reports a state.
    EXPECT_EQ(rows().size(), 3);
    EXPECT_TRUE(section().receiveTimeoutTimer()->isActive());
    photograph(QStringLiteral("conference/kj1pro-ap-rows"));

    // Disconnecting a USB camera brings it back to not paired; another camera goes.
    camera->clearWrites();
    platform::NotificationCenter::defaultCenter().post(apmode::kStartDisconnect,
                                                       {{apmode::kDeviceNameKey, QStringLiteral("QLX-A")}});
    platform::NotificationCenter::defaultCenter().post(apmode::kStartDisconnect,
                                                       {{apmode::kDeviceNameKey, QStringLiteral("KJ1PRO")}});
    settleDevice();
    // Each disconnect sends one command, also for the USB camera whose row stays. QLX-A is in the
    // USB list and falls back to status 0, while KJ1PRO is known only from the peer list and loses
    // its row.
    EXPECT_EQ(written().size(), 2u);
    EXPECT_EQ(page->apModeView()->deviceViewList().at(0)->QLXStatus(), 0);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("QLX-A"), QStringLiteral("QLX-B")}));
    EXPECT_FALSE(section().QLXDeviceList().contains(QStringLiteral("KJ1PRO")));

    // Unplugged and plugged in again: the camera gets its row again without switching off and on.
    platform::NotificationCenter::defaultCenter().post(apmode::kUsbQLXRemove,
                                                       {{apmode::kDeviceNameKey, QStringLiteral("QLX-B")}});
    settleDevice();
    EXPECT_FALSE(rows().contains(QStringLiteral("QLX-B")));
    // A name that is already listed gets no new row, so the row can return only if the removal
    // also took the name out of the lists.
    iam(QStringLiteral("QLX-B"));
    EXPECT_TRUE(rows().contains(QStringLiteral("QLX-B")));

    // Closing clears the rows and both lists.
    section().APModeChecked();
    settleDevice();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(section().QLXDeviceList().isEmpty());
    EXPECT_TRUE(section().USBQLXList().isEmpty());
}

TEST_F(KJ1ProAccessPoint, TheNetworkGoesToTheControllerAndTheAddressToTheRow)
{
    switchOnAccepted();
    camera->clearWrites();
    // The network's name is written into bytes 8 to 16 and a second text follows directly from
    // byte 17. The lengths passed to replace() match the texts, so no other byte moves.
    QByteArray wifi = report({7, 12, 1, 0, 0, 0, 0, 0});
    wifi.replace(8, 9, "KJ1PRO-AP");
    wifi.replace(17, 8, "pw7Zq9xK");
    inject(wifi);
    EXPECT_EQ(controller->getWIFIName(), QStringLiteral("KJ1PRO-AP"));
    EXPECT_EQ(written().back(), kListRead);
    // The row must exist before the address arrives, because the address report finds its row by
    // the name it carries.
    inject(peer(16, 1, 0, "QLX-A"));
    inject(report({7, 12, 2, 0, 0, 0, 0, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 6, 'Q', 'L', 'X', '-', 'A'}));
    // The six bytes become twelve lowercase hex digits. The first byte is 0x00 and must still show
    // as two digits.
    EXPECT_EQ(page->apModeView()->deviceViewList().at(0)->itemMacAddr(), QStringLiteral("001a2b3c4d5e"));
    // The same report with 0x40 as its first byte. If it were taken as an address, the row would
    // change to 401a2b3c4d5e.
    inject(report({7, 12, 2, 0, 0, 0, 0, 0x40, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 6, 'Q', 'L', 'X', '-', 'A'}));
    EXPECT_EQ(page->apModeView()->deviceViewList().at(0)->itemMacAddr(), QStringLiteral("001a2b3c4d5e"))
        << "a refused address is ignored";
}

TEST_F(KJ1ProAccessPoint, StartCameraAndCopy)
{
    // The video is shown when the page opens, so the first click closes it. The title then names
    // what the next click will do.
    section().startCameraChecked();
    EXPECT_FALSE(page->startCameraBtn()->selected());
    EXPECT_EQ(page->startCameraBtn()->normalTitle(), VXLocalized("VideoOpen"));
    EXPECT_TRUE(page->cameraView()->isHidden());
    section().startCameraChecked();
    EXPECT_EQ(page->startCameraBtn()->normalTitle(), VXLocalized("VideoClose"));
    EXPECT_FALSE(page->cameraView()->isHidden());
    // Copied before the serial number is known, so the text ends after its label. The report below
    // gives the length 3 in byte 6 and the characters from byte 7 on.
    section().btnCopyAction();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("%1: 0X0071 %2: ").arg(VXLocalized("PID"), VXLocalized("SN")));
    inject(report({7, 2, 18, 0, 0, 0, 3, 'S', '0', '1'}));
    section().btnCopyAction();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("%1: 0X0071 %2: S01").arg(VXLocalized("PID"), VXLocalized("SN")));
}

TEST_F(KJ1ProAccessPoint, TeardownStopsTheTimersAndSendsNothing)
{
    switchOnAccepted();
    inject(peer(17, 1, 1, "QLX-A"));
    section().APModeChecked(); // closing, unanswered: the poll runs
    settleDevice();
    delete page;
    page = nullptr;
    camera->clearWrites();
    // Twelve seconds would hold two of the 5 s polls. The list must be entirely empty, so the
    // heartbeat has to stop with the page too.
    advance(12000, 1000);
    EXPECT_TRUE(written().empty());
}

} // namespace
