// The speakerphone upgrade windows end to end: the files from the loopback server, the run on the
// engine against a simulated speakerphone, and what the user sees (texts, progress, the one alert).
#include "../upgrade/FirmwareServer.h"
#include "../upgrade/UpgradeFixture.h"

#include "devices/speakerphone/SpeakerphoneUpgradeScript.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/update/FlasherWorld.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/speakerphone/VXQ10UpgradeView.h"
#include "pages/speakerphone/VXSpeakerUpgradeView.h"
#include "pages/upgrade/UpgradeTexts.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QFile>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

using speakerphonetest::UpgradeScript;
using upgradetest::FirmwareServer;
using upgradetest::UpgradeFixture;
using World = firmwaretest::FlasherWorld<sim::SimSpeakerphone>;

constexpr std::uint64_t kQ10 = 62;
constexpr std::uint64_t kQ10Plus = 63;
constexpr std::uint64_t kQ14Max = 67;
constexpr std::uint64_t kQ17 = 71;
constexpr int kMainBytes = 600;
constexpr std::uint32_t kElsewhere = 0x01300000;
const QByteArray kUuid("UUID-0001");
const QByteArray kMac = sim::bytesOf({0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x05});
const QString kMacText = QStringLiteral("a:1b:2c:3d:4e:5");

bool namedByMac(std::uint64_t type)
{
    return type == kQ14Max;
}

// One speakerphone of `type` in a simulated world, its upgrade script, the files on the loopback
// server and the window (made by make<View>()).
class Rig {
public:
    explicit Rig(std::uint64_t type, const QString& folder)
        : type(type), world(type), script(*world.device, kMainBytes, kUuid, kMac), folder(folder)
    {
        record = std::dynamic_pointer_cast<VXSPKDevice>(world.record);
        model->kernel_url = files.serve(QStringLiteral("kernel.bin"), main);
        model->kernel_md5 = FirmwareServer::md5(main).toUpper();
        model->bt_url = files.serve(QStringLiteral("bt.bin"), bluetooth);
        model->bt_md5 = FirmwareServer::md5(bluetooth);
    }
    ~Rig() { view.reset(); }

    // What the device page stored when it read the device.
    void storeIdentity()
    {
        record->setUuid(script.uuidReply());
        record->setMac(kMacText);
    }
    template <class View>
    View& make()
    {
        auto* made = new View(nullptr, world.engine);
        view.reset(made);
        record->setDisplayUpgradeTime(8);
        made->setDevice(record);
        made->setDownloadOptions(FirmwareServer::options(folder));
        QObject::connect(made->progressBar(), &QProgressBar::valueChanged,
                         [this](int value) { shown.push_back(value); });
        return *made;
    }
    // The controller calls it on a background queue.
    void start()
    {
        std::thread([this] { view->downloadWithModel(model); }).join();
    }
    bool phaseIs(const char* key) { return view->phaseText() == UpgradeFixture::text(key); }
    // Writes of the start of a part (3/1) with part byte `part`.
    int announcements(std::uint8_t part) const
    {
        const auto writes = world.device->writes();
        return static_cast<int>(std::ranges::count_if(writes, [part](const platform::HidWriteRecord& write) {
            return write.bytes.size() > 7 && write.bytes[0] == 7 && write.bytes[1] == 3 && write.bytes[2] == 1 &&
                   static_cast<std::uint8_t>(write.bytes[7]) == part;
        }));
    }
    // The device restarts after its main part and comes back (at `location`).
    void restart(std::optional<std::uint32_t> location = {})
    {
        world.unplug();
        sim::SimIdentity back = world.device->identity();
        if (location) {
            back.locationId = *location;
            back.serialNumber.clear(); // proves nothing: only its UUID or MAC tells who it is
        }
        world.replug(back);
        world.advance(VXDeviceManager::kAnnouncementDelayMs);
    }
    void screenshot(const char* name, QWidget* what = nullptr)
    {
        QWidget* shot = what ? what : view.get();
        widgettest::saveScreenshot(shot->grab().toImage(), QStringLiteral("speakerphone/") + QLatin1String(name));
    }

    std::uint64_t type;
    World world;
    UpgradeScript script;
    std::shared_ptr<VXSPKDevice> record;
    FirmwareServer files;
    const QByteArray main = sim::patternBytes(kMainBytes);
    const QByteArray bluetooth = sim::patternBytes(700, 3);
    std::shared_ptr<VXUpgradeModel> model = std::make_shared<VXUpgradeModel>();
    QString folder;
    std::unique_ptr<VXUpgradeView> view;
    std::vector<int> shown; // the bar's values, in order
};

class SpeakerphoneUpgradeViewTest : public ::testing::Test, public UpgradeFixture {
protected:
    QString downloads() const { return sandbox.path(QStringLiteral("Downloads")); }
    VXMirraAlertView* onlyAlert()
    {
        settle();
        return alerts().size() == 1 ? alerts().first() : nullptr;
    }
};

// A whole two-part run through the window, for each model: the main image pulled, the device's
// restart and return (where the case says: another port proves itself by its UUID or MAC, which the
// run asks for), the Bluetooth image pushed, one alert.
TEST_F(SpeakerphoneUpgradeViewTest, AWholeTwoPartRunFlashesBothImages)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        std::optional<std::uint32_t> returnsAt;
        const char* image;
    };
    const Case cases[] = {
        {"Q17, back at its port", kQ17, std::nullopt, "q17"},
        {"Q10 Plus, back at another port", kQ10Plus, kElsewhere, "q10plus"},
        {"Q14 Max, back at another port: its MAC is asked", kQ14Max, kElsewhere, "q14max"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dismissals = 0;
        qDeleteAll(alerts());
        Rig rig(c.type, downloads());
        rig.storeIdentity();
        rig.script.btProgress = 37;
        rig.script.holdBtEnd = true;
        ASSERT_TRUE(rig.files.started());
        VXSpeakerUpgradeView& view = rig.make<VXSpeakerUpgradeView>();
        // The model's name (its short name while the record has none), then "VersionUpgrade".
        EXPECT_EQ(view.title(), pages::upgradeTitle(*rig.record));
        EXPECT_EQ(view.bottomTips(), pages::upgradeTimeTips(8));
        EXPECT_EQ(view.version(), text("SoftwareVersion") + QLatin1Char(' ') + rig.record->version());

        rig.start();
        ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
        EXPECT_EQ(rig.script.main(), rig.main);
        EXPECT_EQ(view.progress(), 50);
        rig.screenshot((std::string(c.image) + "-main").c_str());
        const int queriesBefore = rig.script.identityQueries;
        rig.restart(c.returnsAt);
        ASSERT_TRUE(rig.world.runTo([&] { return view.progress() == 68; }, 100));
        rig.screenshot((std::string(c.image) + "-bluetooth").c_str());
        EXPECT_EQ(rig.script.identityQueries - queriesBefore, c.returnsAt ? 1 : 0);
        ASSERT_TRUE(rig.world.device->sendInputReport(report::report7Set(3, 3, sim::bytesOf({0x20, 1}))));
        ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));

        EXPECT_EQ(rig.world.device->stream().bytes(), rig.bluetooth);
        EXPECT_EQ(rig.script.sequences(), (std::vector<std::uint32_t>{1, 2, 3})); // the first slice carries 1
        EXPECT_EQ(rig.announcements(0), 1);
        EXPECT_EQ(rig.announcements(1), 1);
        EXPECT_TRUE(std::ranges::is_sorted(rig.shown));
        EXPECT_NE(std::ranges::find(rig.shown, 50), rig.shown.end());
        VXMirraAlertView* alert = onlyAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kSucceededKey));
        EXPECT_EQ(dismissals, 1);
        rig.screenshot((std::string(c.image) + "-end").c_str(), root);
    }
}

// The Q10: one part, the device's own percentage shown as it is, the end of the part the verdict,
// and its restart after the verdict no failure.
TEST_F(SpeakerphoneUpgradeViewTest, TheQ10FlashesItsOnlyPart)
{
    Rig rig(kQ10, downloads());
    rig.script.progressAfterFirst = true;
    VXQ10UpgradeView& view = rig.make<VXQ10UpgradeView>();
    // The model's name (its short name while the record has none), then "VersionUpgrade".
    EXPECT_EQ(view.title(), pages::upgradeTitle(*rig.record));
    rig.start();
    ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
    rig.world.unplug(); // its restart after the verdict
    settle();
    EXPECT_EQ(rig.script.main(), rig.main);
    EXPECT_EQ(rig.shown, (std::vector<int>{40, 81, 100}));
    EXPECT_EQ(rig.announcements(0), 1);
    VXMirraAlertView* alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kSucceededKey));
    EXPECT_EQ(dismissals, 1);
}

// A window opened before the page read the UUID (MAC on the Q14 Max) reads it from the device
// before the first write; a device that does not tell it fails the run before anything is announced.
TEST_F(SpeakerphoneUpgradeViewTest, AnIdentityNotStoredIsReadAtTheStart)
{
    for (const std::uint64_t type : {kQ10Plus, kQ14Max, kQ17}) {
        for (const bool answers : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (answers ? ", answers" : ", silent"));
            dismissals = 0;
            qDeleteAll(alerts());
            Rig rig(type, downloads());
            rig.script.answersIdentity = answers;
            VXSpeakerUpgradeView& view = rig.make<VXSpeakerUpgradeView>();
            rig.start();
            if (answers) {
                ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
                EXPECT_EQ(rig.script.main(), rig.main);
                // Now the return at another port is recognised by what was read.
                rig.restart(kElsewhere);
                ASSERT_TRUE(rig.world.runTo([&] { return dismissals > 0; }, 100));
                EXPECT_EQ(rig.world.device->stream().bytes(), rig.bluetooth);
                EXPECT_EQ(view.failureReason(), QString());
            } else {
                // Time passes while the run waits, until it gives up on the silent device.
                ASSERT_TRUE(rig.world.runTo([&] { return dismissals > 0; }, 100));
                EXPECT_EQ(view.failureReason(),
                          namedByMac(type) ? QStringLiteral("check (identity): the device did not tell its MAC address")
                                           : QStringLiteral("check (identity): the device did not tell its UUID"));
                EXPECT_EQ(rig.announcements(0), 0);
                ASSERT_NE(onlyAlert(), nullptr);
                EXPECT_EQ(alertSentence(onlyAlert()), text("UpgradeFailedNoAnswer"))
                    << "a silent device, no unfit image";
            }
            EXPECT_GE(rig.script.identityQueries.load(), 1);
            ASSERT_NE(onlyAlert(), nullptr);
            EXPECT_EQ(alertHeadline(onlyAlert()),
                      text(answers ? VXUpgradeView::kSucceededKey : VXUpgradeView::kFailedKey));
        }
    }
}

// The device's own failures and its removal end the window with one alert that says why.
TEST_F(SpeakerphoneUpgradeViewTest, TheDevicesFailuresEndTheWindow)
{
    struct Case {
        const char* name;
        std::uint8_t mainEndStatus;
        std::uint8_t btStatus;
        bool unplugDuringMain;
        const char* reason;
    };
    const Case cases[] = {
        // At once: the run does not wait out its 30 s for a request that will not come.
        {"end of the main part refused", 0x21, 0x20, false,
         "write (main firmware): the device refused the main firmware (status 0x21)"},
        {"Bluetooth part refused", 0x20, 0x22, false,
         "write (finish): the device refused the Bluetooth firmware (status 0x22)"},
        {"unplugged during the main part", 0x20, 0x20, true, "write (main firmware): the device was removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dismissals = 0;
        qDeleteAll(alerts());
        Rig rig(kQ17, downloads());
        rig.storeIdentity();
        rig.script.mainEndStatus = c.mainEndStatus;
        rig.script.btStatus = c.btStatus;
        rig.script.holdAfterSlices = c.unplugDuringMain ? 1 : 0;
        VXSpeakerUpgradeView& view = rig.make<VXSpeakerUpgradeView>();
        rig.start();
        if (c.unplugDuringMain) {
            ASSERT_TRUE(rig.world.runUntil([&] { return rig.script.sequences().size() == 1; }));
            rig.world.unplug();
        } else if (c.mainEndStatus == 0x20) {
            ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
            rig.restart();
        }
        ASSERT_TRUE(rig.world.runTo([&] { return dismissals > 0; }, 100));
        EXPECT_EQ(view.failureReason(), QString::fromLatin1(c.reason));
        VXMirraAlertView* alert = onlyAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kFailedKey));
        EXPECT_EQ(alertReason(alert), QString::fromLatin1(c.reason));
        EXPECT_EQ(dismissals, 1);
        if (c.mainEndStatus != 0x20) {
            EXPECT_EQ(rig.announcements(1), 0);
            rig.screenshot("q17-failure", root);
        }
    }
}

// Another speakerphone plugged in while the flashed one restarts is asked who it is, passed over
// and gets nothing; the flashed one's return still finishes the upgrade.
TEST_F(SpeakerphoneUpgradeViewTest, ASecondSpeakerphoneDuringTheRestartIsPassedOver)
{
    Rig rig(kQ17, downloads());
    rig.storeIdentity();
    VXSpeakerUpgradeView& view = rig.make<VXSpeakerUpgradeView>();
    rig.start();
    ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
    rig.world.unplug();

    sim::SimIdentity otherIdentity = rig.world.device->identity();
    otherIdentity.locationId = kElsewhere;
    otherIdentity.serialNumber = QStringLiteral("SIMSPK0002");
    sim::SimSpeakerphone other(rig.world.world.hid, rig.world.world.usb, sim::SimSpeakerphone::Model::Full,
                               otherIdentity);
    UpgradeScript otherScript(other, kMainBytes, QByteArray("UUID-0002"), kMac);
    other.plug();
    rig.world.world.settle();
    rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
    ASSERT_TRUE(rig.world.runTo([&] { return otherScript.identityQueries > 0; }, 100));
    rig.world.advance(1000);

    rig.world.replug(rig.world.device->identity());
    rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
    ASSERT_TRUE(rig.world.runTo([&] { return dismissals > 0; }, 100));
    EXPECT_EQ(view.failureReason(), QString());
    EXPECT_EQ(rig.world.device->stream().bytes(), rig.bluetooth);
    EXPECT_TRUE(other.stream().bytes().isEmpty());
    const auto otherWrites = other.writes();
    EXPECT_TRUE(std::ranges::none_of(otherWrites, [](const platform::HidWriteRecord& write) {
        return write.bytes.size() > 2 && write.bytes[1] == 3; // nothing of the upgrade group
    }));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey));
    EXPECT_EQ(dismissals, 1);
}

// Files already in place with their MD5 are not fetched again and start one run; a file that is
// missing, cut short or wrong fails the window before anything is announced to the device.
TEST_F(SpeakerphoneUpgradeViewTest, TheDownloadDecidesWhetherTheDeviceHearsAnything)
{
    enum class Files { Cached, Missing, CutShort, WrongMd5 };
    struct Case {
        const char* name;
        Files files;
        const char* reason; // a part of the failure's reason
    };
    const Case cases[] = {
        {"both cached", Files::Cached, nullptr},
        {"bt not found", Files::Missing, "404"},
        {"kernel cut short", Files::CutShort, ""},
        {"bt with another MD5", Files::WrongMd5, "MD5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dismissals = 0;
        qDeleteAll(alerts());
        const QString folder = sandbox.path(QStringLiteral("Downloads-%1").arg(static_cast<int>(c.files)));
        Rig rig(kQ17, folder);
        rig.storeIdentity();
        switch (c.files) {
            case Files::Cached:
                sandbox.writeFile(QStringLiteral("Downloads-0/kernel.bin"), rig.main);
                sandbox.writeFile(QStringLiteral("Downloads-0/bt.bin"), rig.bluetooth);
                break;
            case Files::Missing:
                rig.model->bt_url = rig.files.url(QStringLiteral("none.bin"));
                break;
            case Files::CutShort:
                rig.model->kernel_url = rig.files.serveCutShort(QStringLiteral("short.bin"), rig.main);
                break;
            case Files::WrongMd5:
                rig.model->bt_md5 = FirmwareServer::md5("something else");
                break;
        }
        VXSpeakerUpgradeView& view = rig.make<VXSpeakerUpgradeView>();
        rig.start();
        if (c.files == Files::Cached) {
            ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
            rig.restart();
            ASSERT_TRUE(rig.world.runTo([&] { return dismissals > 0; }, 100));
            EXPECT_EQ(rig.files.requests(QStringLiteral("kernel.bin")), 0);
            EXPECT_EQ(rig.files.requests(QStringLiteral("bt.bin")), 0);
            EXPECT_EQ(rig.announcements(0), 1);
            EXPECT_EQ(view.failureReason(), QString());
        } else {
            ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
            EXPECT_EQ(rig.announcements(0), 0);
            EXPECT_TRUE(rig.world.device->writes().empty());
            EXPECT_FALSE(view.failureReason().isEmpty());
            EXPECT_TRUE(view.failureReason().contains(QLatin1String(c.reason))) << view.failureReason().toStdString();
        }
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(dismissals, 1);
    }
}

} // namespace
