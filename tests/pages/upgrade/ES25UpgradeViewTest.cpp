// The ES25 headset's upgrade window end to end over the simulated headset in its three-image mode:
// the files filed by their names, the images on the headset's side, the bar per image, and the
// ends that matter.
#include "ViewRig.h"

#include "devices/headset/VXESHeadsDevice.h"
#include "devices/report/Report7.h"
#include "pages/headset/VXES25UpgradeView.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace {

using upgradetest::UpgradeFixture;
using Headset = upgradetest::ViewRig<sim::SimHeadset>;

constexpr int kRoot = 4; // the commands of the images' packets and answers
constexpr int kBluetooth = 5;
constexpr int kKernel = 0;
constexpr int kPiece = 53;

QString text(const char* key)
{
    return UpgradeFixture::text(key);
}

// The headset's side: it accepts each begin and answers each image once all of it is in. A packet
// named in `gates` holds the writing thread until release(), for a look at the window mid-image.
class Es25Script {
public:
    Es25Script(sim::SimHeadset& device, std::map<int, int> imageBytes)
        : device_(device), imageBytes_(std::move(imageBytes))
    {
        device.respond(7, 3, 1, [this](const sim::SimRequest& request) {
            sim::Replies replies = device_.handle(request);
            replies.push_back(report::report7Set(3, 1, sim::bytesOf({0x20})));
            return replies;
        });
        for (int command : {kRoot, kBluetooth, kKernel})
            device.respond(8, 3, command, [this, command](const sim::SimRequest& request) {
                sim::Replies replies = device_.handle(request);
                std::unique_lock lock(mutex_);
                const int packet = ++packets_[command];
                if (gates.count({command, packet}) != 0) {
                    held_ = command;
                    changed_.wait(lock, [this] { return released_; });
                    released_ = false;
                    held_ = -1;
                }
                if (packet * kPiece >= imageBytes_.at(command))
                    replies.push_back(report::report7Set(3, command, sim::bytesOf({0, 0, 0x20})));
                return replies;
            });
    }
    // The image whose packet is held now; -1 when none is.
    int held() const
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    std::set<std::pair<int, int>> gates; // (image, packet), set before the run

private:
    sim::SimHeadset& device_;
    std::map<int, int> imageBytes_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, int> packets_;
    int held_ = -1;
    bool released_ = false;
};

class ES25UpgradeView : public ::testing::Test {
protected:
    // The images, each a few packets long: the Bluetooth image 10 packets (its half shows 49).
    const QByteArray root = sim::patternBytes(VXESHeadsDevice::kFile1HeadBytes + 4 + 3 * kPiece, 1);
    const QByteArray bluetooth = sim::patternBytes(10 * kPiece, 2);
    const QByteArray kernel = sim::patternBytes(4 * kPiece, 3);
    std::map<int, int> sizes() const
    {
        return {{kRoot, static_cast<int>(root.size())},
                {kBluetooth, static_cast<int>(bluetooth.size())},
                {kKernel, static_cast<int>(kernel.size())}};
    }
    // The model, each file served under `names` (root, Bluetooth, kernel).
    std::shared_ptr<VXUpgradeModel> serve(Headset& rig, const QStringList& names) const
    {
        auto model = std::make_shared<VXUpgradeModel>();
        const VXFirmwareFile r = rig.serve(names[0], root);
        const VXFirmwareFile b = rig.serve(names[1], bluetooth);
        const VXFirmwareFile k = rig.serve(names[2], kernel);
        model->root_url = r.url;
        model->root_md5 = r.md5;
        model->bt_url = b.url;
        model->bt_md5 = b.md5;
        model->kernel_url = k.url;
        model->kernel_md5 = k.md5;
        return model;
    }
    static inline const QStringList kNames = {QStringLiteral("ES25_BES2300_BOOT_1.2.bin"),
                                              QStringLiteral("ES25_BES2300_V1.2.bin"),
                                              QStringLiteral("ES25_ATS2853_1.2.bin")};
};

TEST_F(ES25UpgradeView, FlashesTheThreeImagesInTurnAndEndsAtTheKernelsAnswer)
{
    for (const std::uint64_t type : {87, 88}) {
        SCOPED_TRACE(type);
        Headset rig(type);
        Es25Script script(*rig.world.device, sizes());
        script.gates = {{kRoot, 2}, {kBluetooth, 5}, {kKernel, 2}};
        VXUpgradeView* view = rig.open(serve(rig, kNames));
        ASSERT_TRUE(view);
        EXPECT_STREQ(view->metaObject()->className(), "VXES25UpgradeView");
        EXPECT_EQ(view->title(), QStringLiteral("ES25 ") + text("VersionUpgrade"));
        EXPECT_EQ(view->bottomTips(),
                  text("The upgrade takes about %d minutes").replace(QLatin1String("%d"), QLatin1String("6")) +
                      QLatin1Char('\n') + text("WaitUpgradeFinishedTips"));
        for (const auto& [image, name] :
             {std::pair{kRoot, "root"}, std::pair{kBluetooth, "bluetooth"}, std::pair{kKernel, "kernel"}}) {
            ASSERT_TRUE(rig.runWithWaits([&, image = image] { return script.held() == image; }));
            rig.shoot(QStringLiteral("headset/VXES25UpgradeView-%1-%2").arg(type).arg(QLatin1String(name)));
            script.release();
        }
        ASSERT_TRUE(rig.runWithWaits([&] { return rig.dismissals > 0; }));
        testsupport::processPendingEvents();
        rig.shoot(QStringLiteral("headset/VXES25UpgradeView-%1-end").arg(type));

        EXPECT_EQ(rig.world.device->dataStream(kRoot).bytes(), root);
        EXPECT_EQ(rig.world.device->dataStream(kBluetooth).bytes(), bluetooth);
        EXPECT_EQ(rig.world.device->dataStream(kKernel).bytes(), kernel);
        EXPECT_EQ(rig.world.device->errors(), QStringList());
        EXPECT_EQ(rig.server.requestCount(QStringLiteral("/fw/") + kNames[0]), 1);
        // A third per image: the root image whole shows 33, half the Bluetooth image 49, the kernel
        // whole 99, which stays until the alert.
        const std::vector<int>& shown = rig.progressShown;
        for (const int value : {33, 49}) EXPECT_NE(std::find(shown.begin(), shown.end(), value), shown.end()) << value;
        EXPECT_EQ(shown.back(), 99);
        EXPECT_EQ(view->progress(), 99);
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
        EXPECT_FALSE(std::dynamic_pointer_cast<VXESHeadsDevice>(rig.world.record)->upgrading());
        EXPECT_EQ(rig.world.inhibitor->held(), 0);
    }
}

// Files already in the Downloads folder: no request, and the begin 3 s after the start, one second per file.
TEST_F(ES25UpgradeView, CachedFilesStartTheBeginAfterOneSecondEach)
{
    Headset rig(87);
    Es25Script script(*rig.world.device, sizes());
    auto model = std::make_shared<VXUpgradeModel>();
    const std::pair<QByteArray, QString> files[] = {{root, kNames[0]}, {bluetooth, kNames[1]}, {kernel, kNames[2]}};
    for (const auto& [contents, name] : files) rig.cache(name, contents);
    model->root_url = rig.missing(kNames[0], root).url;
    model->root_md5 = Headset::md5Of(root);
    model->bt_url = rig.missing(kNames[1], bluetooth).url;
    model->bt_md5 = Headset::md5Of(bluetooth);
    model->kernel_url = rig.missing(kNames[2], kernel).url;
    model->kernel_md5 = Headset::md5Of(kernel);
    const std::int64_t start = rig.world.world.clock->nowMs();
    platform::VirtualClock& clock = *rig.world.world.clock;
    const std::size_t idle = clock.pendingCallbacks();
    rig.open(model);
    for (int second = 0; second < 3; ++second) {
        // The window takes up each file a second after the last, on a timer it sets once the
        // last is in hand (a check of the cached file off the main thread first).
        ASSERT_TRUE(rig.world.runUntil([&] { return clock.pendingCallbacks() > idle; }));
        EXPECT_TRUE(rig.world.device->writes().empty());
        rig.world.advance(1000, 1000);
    }
    ASSERT_TRUE(rig.world.runUntil([&] { return !rig.world.device->writes().empty(); }));
    EXPECT_EQ(rig.world.device->writes().front().timeMs - start, 3000);
    ASSERT_TRUE(rig.runToEnd());
    EXPECT_TRUE(rig.server.requests().empty());
    EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
    EXPECT_EQ(rig.world.device->dataStream(kKernel).bytes(), kernel);
}

// Files are filed by the chip names in their names; the run starts only with all three filed.
TEST_F(ES25UpgradeView, FilesAreFiledByTheirNamesOrTheUpgradeEnds)
{
    struct Case {
        const char* name;
        QStringList names;  // served as the root, Bluetooth and kernel files
        const char* reason; // empty: success
    };
    const Case cases[] = {
        // The root name comes first: a name with both is the root image.
        {"both root and Bluetooth names",
         {QStringLiteral("BES2300_BOOT_BES2300_V.bin"), QStringLiteral("BES2300_V.bin"), QStringLiteral("ATS2853.bin")},
         ""},
        {"a name without a chip name",
         {QStringLiteral("root.bin"), QStringLiteral("BES2300_V.bin"), QStringLiteral("ATS2853.bin")},
         "the firmware file root.bin is none of the headset's three images"},
        {"two files of one image",
         {QStringLiteral("BES2300_BOOT.bin"), QStringLiteral("BES2300_BOOT_2.bin"), QStringLiteral("ATS2853.bin")},
         "two firmware files are the root image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headset rig(87);
        Es25Script script(*rig.world.device, sizes());
        rig.open(serve(rig, c.names));
        ASSERT_TRUE(rig.runWithWaits([&] { return rig.dismissals > 0; }));
        testsupport::processPendingEvents();
        ASSERT_EQ(rig.alerts().size(), 1);
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
            EXPECT_EQ(rig.world.device->dataStream(kRoot).bytes(), root);
        } else {
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
            EXPECT_EQ(rig.alertReason(), QString::fromLatin1(c.reason));
            EXPECT_TRUE(rig.world.device->writes().empty());
        }
    }
}

// In development mode the model's URL texts are the files themselves, whatever their names; one
// missing ends the upgrade a second later.
TEST_F(ES25UpgradeView, InDevelopmentModeTheUrlTextsAreThePaths)
{
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "all three there" : "the kernel missing");
        Headset rig(87);
        Es25Script script(*rig.world.device, sizes());
        ModeManager::manager().setModeState(1);
        auto model = std::make_shared<VXUpgradeModel>();
        model->root_url = rig.world.world.sandbox.writeFile(QStringLiteral("dev/first.bin"), root);
        model->bt_url = rig.world.world.sandbox.writeFile(QStringLiteral("dev/second.bin"), bluetooth);
        model->kernel_url = complete ? rig.world.world.sandbox.writeFile(QStringLiteral("dev/third.bin"), kernel)
                                     : rig.world.world.sandbox.path(QStringLiteral("dev/none.bin"));
        const std::int64_t start = rig.world.world.clock->nowMs();
        rig.open(model);
        ASSERT_TRUE(rig.runWithWaits([&] { return rig.dismissals > 0; }));
        testsupport::processPendingEvents();
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_TRUE(rig.server.requests().empty());
        if (complete) {
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
            EXPECT_EQ(rig.world.device->dataStream(kRoot).bytes(), root);
            EXPECT_EQ(rig.world.device->dataStream(kBluetooth).bytes(), bluetooth);
            EXPECT_EQ(rig.world.device->dataStream(kKernel).bytes(), kernel);
        } else {
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
            EXPECT_TRUE(rig.world.device->writes().empty());
            EXPECT_GE(rig.world.world.clock->nowMs() - start, VXES25UpgradeView::kFileDelayMs);
        }
    }
}

TEST_F(ES25UpgradeView, ABadDownloadOrAFailedWriteEndsInTheFailureAlert)
{
    struct Case {
        const char* name;
        int breaks; // 0: a 404, 1: a wrong MD5, 2: a write failing in the root image
        const char* reason;
    };
    for (const Case& c :
         {Case{"not found", 0, "404"}, Case{"wrong MD5", 1, "MD5"}, Case{"write failed", 2, "write (root image): "}}) {
        SCOPED_TRACE(c.name);
        Headset rig(87);
        Es25Script script(*rig.world.device, sizes());
        script.gates = {{kRoot, 2}};
        std::shared_ptr<VXUpgradeModel> model = serve(rig, kNames);
        if (c.breaks == 0) model->bt_url += QStringLiteral(".missing");
        if (c.breaks == 1) model->bt_md5 = Headset::md5Of("another image");
        rig.open(model);
        if (c.breaks == 2) {
            ASSERT_TRUE(rig.runWithWaits([&] { return script.held() == kRoot; }));
            rig.world.device->failWrite(1);
            script.release();
        }
        ASSERT_TRUE(rig.runWithWaits([&] { return rig.dismissals > 0; }));
        testsupport::processPendingEvents();
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(rig.alertReason().contains(QLatin1String(c.reason))) << rig.alertReason().toStdString();
        if (c.breaks != 2) {
            EXPECT_TRUE(rig.world.device->writes().empty());
        }
        EXPECT_FALSE(std::dynamic_pointer_cast<VXESHeadsDevice>(rig.world.record)->upgrading());
    }
}

} // namespace
