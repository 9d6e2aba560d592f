// The version strip end to end: its lines, the check against a loopback manifest server (the exact
// path asked for, or that nothing was sent), the unlimited switch, failures, the click flows with
// a recorded hand-off, and screenshots of the strip, its pop-up and its notice.
#include "../common/FirmwareCheckFixture.h"

#include "camera/panels/VXZoomSettingView.h"
#include "cloud/http/VXNetworkConfiguration.h"
#include "devices/webcam/VXHHWDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/camera/CameraCheckModels.h"
#include "pages/camera/VXDeviceDetailVersionView.h"
#include "platform/core/ServiceSettings.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"
#include "support/sim/hhw/SimHHWCamera.h"
#include "support/sim/webcam/SimWebcam.h"
#include "widgets/Screenshot.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using checktest::FirmwareCheckFixture;
using checktest::TestHttpServer;

const QString kY410Path = QStringLiteral("Y410/device_upgrade_Y410.json");

class VersionStrip : public FirmwareCheckFixture, public ::testing::Test {
protected:
    // A strip on a settings column, with the webcam page's address for `type`.
    VXDeviceDetailVersionView* makeStrip(std::uint64_t type)
    {
        column = std::make_unique<QWidget>();
        column->resize(VXDeviceDetailView::kSettingWidth, 400);
        auto* strip = new VXDeviceDetailVersionView();
        strip->layoutWithSuperView(column.get(), nullptr);
        strip->setUpdateApi(pages::versionStripModel(type).manifest);
        strip->setUpgrade([this](const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.push_back(model);
            ++handOffs;
        });
        return strip;
    }
    // Runs a check and waits for its completion; returns how often the completion ran.
    int checkNow(VXDeviceDetailVersionView* strip)
    {
        auto runs = std::make_shared<int>(0);
        strip->requestUpload([runs] { ++*runs; });
        EXPECT_TRUE(waitFor([runs] { return *runs > 0; }));
        settle();
        return *runs;
    }
    static bool redPoint(VXDeviceDetailVersionView* strip) { return strip->checkButton()->isShowRedPoint(); }
    void clickUpdate(VXDeviceDetailVersionView* strip) { strip->checkButton()->click(); }

    std::unique_ptr<QWidget> column;
    std::vector<std::shared_ptr<VXUpgradeModel>> handedOn;
    int handOffs = 0;
};

TEST_F(VersionStrip, FillsItsLinesAndChecksTheManifestOfItsType)
{
    serve(kY410Path, manifest(QStringLiteral("1.2.4")));
    VXDeviceDetailVersionView* strip = makeStrip(31);
    strip->setDevice(record(31, 0x0050, QStringLiteral("123"), QStringLiteral("CAM31")));
    EXPECT_EQ(strip->displayVersion(), QStringLiteral("1.2.3"));
    EXPECT_EQ(strip->sVersionValueField()->text(), text("Version") + QStringLiteral(":1.2.3"));
    EXPECT_FALSE(
        strip->sVersionValueField()->text().contains(QRegularExpression(QStringLiteral("[:\uFF1A]\\s*[:\uFF1A]"))))
        << "the caption brings no separator of its own: " << strip->sVersionValueField()->text().toStdString();
    EXPECT_EQ(strip->PIDValueField()->text(), text("PID") + QStringLiteral(": 0X0050"));
    EXPECT_EQ(strip->SNValueField()->text(), text("Device_ID") + QStringLiteral(":CAM31"));
    EXPECT_EQ(strip->updateApi(), server.baseUrl() + kTestPrefix + kY410Path);

    ASSERT_TRUE(waitFor([&] { return redPoint(strip); }));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, kTestPrefix + kY410Path);
    ASSERT_NE(strip->upgradeInfo(), nullptr);
    EXPECT_EQ(strip->upgradeInfo()->kernel_version, QStringLiteral("1.2.4"));

    // The production address is the production base and path; plain HTTP there is refused and
    // nothing is sent.
    setTestEnvironment(false);
    EXPECT_EQ(strip->updateApi(), kProductionBase + QStringLiteral("Speaker/device_upgrade_Y410.json"));
    platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{
        {QLatin1String(VXNetworkConfiguration::kProductionBaseUrlSetting), server.baseUrl() + kTestPrefix}});
    testsupport::StderrCapture stderrText;
    EXPECT_EQ(checkNow(strip), 1);
    VXLogger::sharedLogger()->flush();
    EXPECT_EQ(requests(), 1) << "nothing sent over plain HTTP in production";
    EXPECT_TRUE(redPoint(strip)) << "a refused address is a failure: the red point stays";
    EXPECT_NE(stderrText.text().find("Manifest address refused"), std::string::npos);
}

TEST_F(VersionStrip, TypesWithoutAnAutomaticCheckSendNothing)
{
    serve(QString(), manifest(QStringLiteral("9.9.9")));
    for (std::uint64_t type : {6, 7, 8, 9, 10, 11, 19, 20}) {
        VXDeviceDetailVersionView* strip = makeStrip(type);
        strip->setDevice(record(type, 0x0073, QStringLiteral("100")));
        settle();
        EXPECT_FALSE(redPoint(strip)) << type;
    }
    EXPECT_EQ(requests(), 0);
}

// The unlimited switch × the kind of reply: a parsed manifest, a reply that does not parse, no
// address at all (types 58, 59), a failed request; and type 61, which every reply lights.
TEST_F(VersionStrip, UnlimitedSwitchAppliesAfterEveryReplyButNotAfterAFailure)
{
    const QString path = QStringLiteral("m.json");
    struct Case {
        const char* name;
        std::uint64_t type;
        bool unlimited;
        enum { Older, NotJson, NoAddress, Failure } reply;
        bool redPoint;
    };
    const Case cases[] = {
        {"older, off", 58, false, Case::Older, false},          {"older, on", 58, true, Case::Older, true},
        {"not JSON, off", 58, false, Case::NotJson, false},     {"not JSON, on", 58, true, Case::NotJson, true},
        {"no address, off", 58, false, Case::NoAddress, false}, {"no address, on", 59, true, Case::NoAddress, true},
        {"failure, on", 58, true, Case::Failure, false},        {"61 older", 61, false, Case::Older, true},
        {"61 not JSON", 61, false, Case::NotJson, true},        {"61 no address", 61, false, Case::NoAddress, true},
        {"61 failure", 61, false, Case::Failure, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        server.clearRoutes();
        server.clearRequests();
        setUnlimited(entry.unlimited);
        VXDeviceDetailVersionView* strip = makeStrip(entry.type);
        if (entry.reply != Case::NoAddress) strip->setUpdateApi({"m.json", "m.json"});
        if (entry.reply == Case::Older) serve(path, manifest(QStringLiteral("0.0.1")));
        if (entry.reply == Case::NotJson) serve(path, "<html>busy</html>", 200, "text/html");
        if (entry.reply == Case::Failure) serve(path, "down", 503, "text/plain");
        strip->setDevice(record(entry.type, 0x0103, QStringLiteral("100")));
        // The automatic check has ended before the next one, and before the next case counts requests.
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(checkNow(strip), 1);
        EXPECT_EQ(redPoint(strip), entry.redPoint);
        EXPECT_EQ(requests() > 0, entry.reply != Case::NoAddress) << "no address sends nothing";
    }
}

// Failures and replies that do not parse leave the red point and the model as the last good reply
// set them; the completion runs once every time.
TEST_F(VersionStrip, FailuresLeaveTheLastGoodAnswer)
{
    const QString path = QStringLiteral("m.json");
    VXDeviceDetailVersionView* strip = makeStrip(58);
    strip->setUpdateApi({"m.json", "m.json"});
    serve(path, manifest(QStringLiteral("2.0.0")));
    strip->setDevice(record(58, 0x0103, QStringLiteral("1.0.0")));
    // The automatic check's answer is the last good one.
    ASSERT_TRUE(waitFor([&] { return strip->upgradeInfo() != nullptr; }));
    ASSERT_TRUE(redPoint(strip));
    const std::shared_ptr<VXUpgradeModel> good = strip->upgradeInfo();
    ASSERT_NE(good, nullptr);

    struct Case {
        const char* name;
        TestHttpServer::Response response;
    };
    TestHttpServer::Response dropped = TestHttpServer::Response::with(200, manifest(QStringLiteral("3.0")));
    dropped.dropConnection = true;
    const Case cases[] = {
        {"404", TestHttpServer::Response::with(404, "missing", "text/plain")},
        {"500", TestHttpServer::Response::with(500, "error", "text/plain")},
        {"dropped connection", dropped},
        {"not JSON", TestHttpServer::Response::with(200, "not json at all", "text/plain")},
        {"JSON array", TestHttpServer::Response::with(200, "[{\"kernel_version\":\"9.0\"}]", "application/json")},
        {"empty body", TestHttpServer::Response::with(200, "", "application/json")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        server.route("GET", kTestPrefix + path, entry.response);
        EXPECT_EQ(checkNow(strip), 1);
        EXPECT_TRUE(redPoint(strip));
        EXPECT_EQ(strip->upgradeInfo(), good);
    }

    // A slow server: the request fails after the session's time-out on the platform clock.
    std::atomic_bool release = false;
    server.route("GET", kTestPrefix + path, [&release](const TestHttpServer::Request&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TestHttpServer::Response::with(200, manifest(QStringLiteral("0.0.1")), "application/json");
    });
    auto runs = std::make_shared<int>(0);
    const int before = requestsFor(path);
    strip->requestUpload([runs] { ++*runs; });
    ASSERT_TRUE(waitFor([&] { return requestsFor(path) == before + 1; }));
    world.advanceMs(VXNetworkManager::kTimeoutMs);
    ASSERT_TRUE(waitFor([runs] { return *runs == 1; }));
    release = true;
    EXPECT_TRUE(redPoint(strip));
    EXPECT_EQ(strip->upgradeInfo(), good);

    // A closed port.
    server.stop();
    EXPECT_EQ(checkNow(strip), 1);
    EXPECT_TRUE(redPoint(strip));

    // Manifests without a usable "kernel_version" parse, replace the model and offer nothing.
    ASSERT_TRUE(server.start());
    platform::ServiceSettings::instance().setValuesForTesting(
        QJsonObject{{QLatin1String(VXNetworkConfiguration::kTestBaseUrlSetting), server.baseUrl() + kTestPrefix}});
    for (const QByteArray& body : {QByteArray("{\"kernel_url\":\"x\"}"), QByteArray("{\"kernel_version\":{}}"),
                                   QByteArray("{\"kernel_version\":[1]}")}) {
        SCOPED_TRACE(body.toStdString());
        server.clearRoutes();
        serve(path, manifest(QStringLiteral("2.0.0")));
        ASSERT_EQ(checkNow(strip), 1);
        ASSERT_TRUE(redPoint(strip));
        serve(path, body);
        EXPECT_EQ(checkNow(strip), 1);
        EXPECT_FALSE(redPoint(strip));
        ASSERT_NE(strip->upgradeInfo(), nullptr);
        EXPECT_TRUE(strip->upgradeInfo()->kernel_version.isEmpty());
    }
}

TEST_F(VersionStrip, OlderModelsShowTheNoticeWithoutAsking)
{
    VXDeviceDetailVersionView* strip = makeStrip(7);
    strip->setDevice(record(7, 0x0073, QStringLiteral("100")));
    clickUpdate(strip);
    settle();
    EXPECT_EQ(requests(), 0);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts()[0]->heading(), text("Notice"));
    EXPECT_EQ(alerts()[0]->content(), text("LatestVersion"));
    EXPECT_EQ(alerts()[0]->buttonTitles(), QStringList{text("Iknow")});
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("common/version-strip-notice"));
    EXPECT_EQ(popUp(), nullptr);
}

TEST_F(VersionStrip, AClickConfirmsAndHandsOnTheModelHeldAtConfirmation)
{
    const QString path = QStringLiteral("m.json");
    serve(path, manifest(QStringLiteral("2.0.0")));
    VXDeviceDetailVersionView* strip = makeStrip(58);
    strip->setUpdateApi({"m.json", "m.json"});
    strip->setDevice(record(58, 0x0103, QStringLiteral("1.0.0")));
    // The automatic check's reply comes in before the click: replies apply in the order they
    // arrive, and a late one would replace the model of every check after it.
    ASSERT_TRUE(waitForReplies());
    clickUpdate(strip);
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    EXPECT_EQ(requestsFor(path), 2) << "the automatic check, then the click's own";
    VXConfirmPopUpView* confirmation = popUp();
    EXPECT_EQ(confirmation->tipTextField()->text(), text("FoundNewVersionTips"));
    EXPECT_TRUE(confirmation->closeButtonHidden());
    EXPECT_TRUE(confirmation->bottomLineHidden());
    EXPECT_EQ(confirmation->confirmButton()->text(), text("Continue"));
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("common/version-strip-confirm"));

    // A reply that arrives while the pop-up is open replaces the model that is handed on.
    serve(path, manifest(QStringLiteral("2.1.0")));
    ASSERT_EQ(checkNow(strip), 1);
    QPointer<VXConfirmPopUpView> guard(confirmation);
    confirmation->confirmButton()->click();
    settle();
    ASSERT_EQ(handOffs, 1);
    ASSERT_NE(handedOn[0], nullptr);
    EXPECT_EQ(handedOn[0]->kernel_version, QStringLiteral("2.1.0"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// On a page frame: the page's upgrade action hands the confirmed model to upgradeWithModel, which
// asks for the upgrade overlay of the page's device.
TEST_F(VersionStrip, TheConfirmedModelReachesThePageFrame)
{
    serve(kY410Path, manifest(QStringLiteral("1.3.0")));
    std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(nullptr, 31));
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> overlays;
    page->setUpgradeHandler([&overlays](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
        overlays.emplace_back(device, model);
    });
    const VXUSBDevicePtr device = record(31, 0x0050, QStringLiteral("123"));
    page->setDevice(device);
    auto* strip = new VXDeviceDetailVersionView();
    strip->layoutWithSuperView(page->settingView(), nullptr);
    strip->setUpdateApi(pages::versionStripModel(31).manifest);
    strip->setUpgrade(
        [view = page.get()](const std::shared_ptr<VXUpgradeModel>& model) { view->upgradeWithModel(model); });
    strip->setDevice(device);
    ASSERT_TRUE(waitFor([&] { return strip->checkButton()->isShowRedPoint(); }));
    strip->checkButton()->click();
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0].first, device);
    ASSERT_NE(overlays[0].second, nullptr);
    EXPECT_EQ(overlays[0].second->kernel_version, QStringLiteral("1.3.0"));
    page->closeSession();
}

TEST_F(VersionStrip, AConfirmationWithoutAModelHandsOnNothing)
{
    // Type 59 has no address; the unlimited switch still offers firmware, with no model behind it.
    setUnlimited(true);
    VXDeviceDetailVersionView* strip = makeStrip(59);
    strip->setDevice(record(59, 0x0104, QStringLiteral("100")));
    clickUpdate(strip);
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handOffs, 1);
    EXPECT_EQ(handedOn[0], nullptr);
    EXPECT_EQ(requests(), 0);
}

TEST_F(VersionStrip, AClickThatCannotAskSaysSoUnlessAnEarlierAnswerOfferedFirmware)
{
    const QString path = QStringLiteral("m.json");
    VXDeviceDetailVersionView* strip = makeStrip(58);
    strip->setUpdateApi({"m.json", "m.json"});
    serve(path, "down", 503, "text/plain");
    strip->setDevice(record(58, 0x0103, QStringLiteral("1.0.0")));
    ASSERT_TRUE(waitForReplies()); // the automatic check has failed before the click
    clickUpdate(strip);
    ASSERT_TRUE(waitFor([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts()[0]->textField()->text(), text("NetworkAbnormalTips"));
    EXPECT_TRUE(alerts().isEmpty()) << "an offline click does not claim the firmware is current";
    EXPECT_EQ(popUp(), nullptr);

    // With the red point of an earlier answer, the same failure still leads to the confirmation.
    serve(path, manifest(QStringLiteral("2.0.0")));
    ASSERT_EQ(checkNow(strip), 1);
    serve(path, "down", 503, "text/plain");
    clickUpdate(strip);
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr; }));

    // A current device answered by the server gets the notice.
    popUp()->close();
    serve(path, manifest(QStringLiteral("1.0.0")));
    clickUpdate(strip);
    ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts()[0]->content(), text("LatestVersion"));
}

// An installation without manifest servers checks nothing, and its update button says so rather
// than blaming the network or calling the firmware current.
TEST_F(VersionStrip, WithoutManifestServersTheClickSaysChecksAreNotAvailable)
{
    serve(kY410Path, manifest(QStringLiteral("9.9.9")));
    platform::ServiceSettings::instance().setValuesForTesting({});
    for (const bool testEnvironment : {true, false}) {
        SCOPED_TRACE(testEnvironment ? "test environment" : "production");
        setTestEnvironment(testEnvironment);
        VXDeviceDetailVersionView* strip = makeStrip(31);
        strip->setDevice(record(31, 0x0050, QStringLiteral("123")));
        EXPECT_EQ(checkNow(strip), 1);
        EXPECT_FALSE(redPoint(strip));
        clickUpdate(strip);
        ASSERT_TRUE(waitFor([&] { return !alerts().isEmpty(); }));
        EXPECT_EQ(alerts()[0]->heading(), text("Notice"));
        EXPECT_EQ(alerts()[0]->content(), text("UpdateFeedNotConfigured"));
        EXPECT_EQ(alerts()[0]->buttonTitles(), QStringList{text("Iknow")});
        EXPECT_TRUE(toasts().isEmpty()) << "no network error claimed";
        if (testEnvironment) {
            widgettest::saveScreenshot(widgettest::grabWithPopovers(&window),
                                       QStringLiteral("common/version-strip-not-available"));
        }
        alerts()[0]->buttonPressed(alerts()[0]->buttons().at(0));
        settle();
    }
    EXPECT_EQ(requests(), 0);
}

TEST_F(VersionStrip, TheNewestRequestDecidesAndALateReplyForAGoneStripTouchesNothing)
{
    const QString path = QStringLiteral("m.json");
    std::atomic_int served = 0;
    std::atomic_int answered = 0;
    std::atomic_bool releaseFirst = false;
    server.route("GET", kTestPrefix + path, [&](const TestHttpServer::Request&) {
        // The first request of a round is held back and answers with an older manifest; the next
        // one answers at once with a newer one.
        const bool first = served++ == 0;
        while (first && !releaseFirst) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++answered;
        return TestHttpServer::Response::with(200, manifest(first ? QStringLiteral("0.0.1") : QStringLiteral("2.0.0")),
                                              "application/json");
    });
    VXDeviceDetailVersionView* strip = makeStrip(58);
    strip->setUpdateApi({"m.json", "m.json"});
    strip->setDevice(record(58, 0x0103, QStringLiteral("1.0.0"))); // the automatic check: held back
    ASSERT_TRUE(waitFor([&] { return served == 1; }));
    auto done = std::make_shared<int>(0);
    strip->requestUpload([done] { ++*done; }); // answered at once
    ASSERT_TRUE(waitFor([done] { return *done == 1; }));
    EXPECT_TRUE(redPoint(strip));
    // The reply of the first check arrives last: an older request's, it is dropped.
    releaseFirst = true;
    ASSERT_TRUE(waitFor([&] { return answered == 2; }));
    EXPECT_TRUE(waitForReplies());
    EXPECT_EQ(strip->upgradeInfo()->kernel_version, QStringLiteral("2.0.0"));
    EXPECT_TRUE(redPoint(strip));

    // Gone before its reply: no completion, no crash.
    releaseFirst = false;
    served = 0;
    answered = 0;
    auto late = std::make_shared<int>(0);
    strip->requestUpload([late] { ++*late; });
    ASSERT_TRUE(waitFor([&] { return served == 1; }));
    column.reset();
    releaseFirst = true;
    ASSERT_TRUE(waitFor([&] { return answered == 1; }));
    EXPECT_TRUE(waitForReplies()); // the reply has come in and found the strip gone
    EXPECT_EQ(*late, 0);
}

TEST_F(VersionStrip, DiscoveredUsbCameraShowsItsReleaseNumber)
{
    sim::SimIdentity identity;
    identity.vendorId = 0x0C45;
    identity.productId = 0x0050;
    identity.release = 0x0124;
    identity.serialNumber = QStringLiteral("Y410CAM");
    identity.interfaces = {};
    sim::SimWebcam camera(world.hid, world.usb, identity);
    camera.plug();
    world.startManager();
    world.advanceMs(2000);
    VXUSBDevicePtr device = world.recordFor(camera);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->deviceType(), 31u);

    serve(kY410Path, manifest(QStringLiteral("1.2.4")));
    VXDeviceDetailVersionView* strip = makeStrip(31);
    strip->setDevice(device);
    EXPECT_EQ(strip->sVersionValueField()->text(), text("Version") + QStringLiteral(":1.2.4"));
    EXPECT_EQ(strip->SNValueField()->text(), text("Device_ID") + QStringLiteral(":Y410CAM"));
    ASSERT_TRUE(waitFor([&] { return requestsFor(kY410Path) == 1; }));
    settle();
    EXPECT_FALSE(redPoint(strip)) << "1.2.4 is current";
}

TEST_F(VersionStrip, TheModuleSerialIsReadOffTheMainThread)
{
    world.clock->setAutoAdvance(true);
    auto bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
    sim::SimHHWCamera camera(sim::SimHHWCamera::deviceInfo(0x01100000, QStringLiteral("USB-SN")));
    camera.setSerialNumberBytes("W110SN000777");
    camera.setPcbaBytes("PCBA000000000042");
    camera.plugInto(bus);
    {
        auto device = std::make_shared<VXHHWDevice>();
        device->setDeviceType(60);
        device->setVendor_id(camera.info().vendorId);
        device->setProduct_id(camera.info().productId);
        device->setSerial_number(camera.info().serialNumber);
        device->setLocationID(camera.info().locationId);
        device->setVersion(QStringLiteral("1234"));

        VXDeviceDetailVersionView* strip = makeStrip(60);
        strip->setDevice(device);
        EXPECT_EQ(strip->sVersionValueField()->text(), text("Version") + QStringLiteral(":1.2.34"));
        ASSERT_TRUE(waitFor([&] { return strip->SNValueField()->text().endsWith(QStringLiteral("W110SN000777")); }));
        EXPECT_EQ(strip->SNValueField()->text(), text("Device_ID") + QStringLiteral(":W110SN000777"));
        EXPECT_EQ(requests(), 0) << "type 60 checks only on a click";
        column.reset();
    }
    platform::UvcBus::setInstance(nullptr);
}

TEST_F(VersionStrip, Screenshots)
{
    serve(kY410Path, manifest(QStringLiteral("1.2.4")));
    VXDeviceDetailVersionView* strip = makeStrip(31);
    column->setAutoFillBackground(true);
    strip->setDevice(record(31, 0x0050, QStringLiteral("123"), QStringLiteral("CAM31")));
    ASSERT_TRUE(waitFor([&] { return redPoint(strip); }));
    column->resize(VXDeviceDetailView::kSettingWidth, strip->height());
    widgettest::saveScreenshot(column->grab().toImage(), QStringLiteral("common/version-strip-red-point"));
    EXPECT_FALSE(strip->checkButton()->redPointView()->isHidden());

    strip->laterVersion();
    strip->hideSNCode(true);
    widgettest::saveScreenshot(column->grab().toImage(), QStringLiteral("common/version-strip-no-serial"));
    EXPECT_TRUE(strip->checkButton()->redPointView()->isHidden());

    // Stacked under a panel: the strip follows the panel's bottom.
    auto stacked = std::make_unique<QWidget>();
    stacked->setAutoFillBackground(true);
    stacked->resize(VXDeviceDetailView::kSettingWidth, 520);
    auto* panel = new VXZoomSettingView(stacked.get());
    panel->setGeometry(0, 0, VXDeviceDetailView::kSettingWidth, panel->height());
    auto* under = new VXDeviceDetailVersionView();
    under->layoutWithSuperView(stacked.get(), panel);
    under->setDevice(record(12, 0x2013, QStringLiteral("205"), QStringLiteral("W320")));
    under->hideButton(true);
    under->changefirmwareText(QStringLiteral("SoftwareVersion"));
    EXPECT_EQ(under->geometry().top(), panel->geometry().bottom() + 1 + VXDeviceDetailVersionView::kTopGap);
    EXPECT_EQ(under->width(), VXDeviceDetailView::kSettingWidth);
    EXPECT_EQ(under->firmwareTextField()->text(), text("SoftwareVersion"));
    EXPECT_TRUE(under->checkButton()->isHidden());
    stacked->show(); // a hidden widget's moves are told only once it shows
    panel->move(0, 20);
    EXPECT_EQ(under->geometry().top(), panel->geometry().bottom() + 1 + VXDeviceDetailVersionView::kTopGap);
    stacked->resize(VXDeviceDetailView::kSettingWidth, under->geometry().bottom() + 1);
    widgettest::saveScreenshot(stacked->grab().toImage(), QStringLiteral("common/version-strip-under-panel"));

    // Geometry of the strip's own parts.
    EXPECT_EQ(strip->hairline()->geometry(), QRect(28, 0, VXDeviceDetailView::kSettingWidth - 56, 1));
    EXPECT_EQ(strip->firmwareTextField()->x(), 28);
    EXPECT_EQ(strip->firmwareTextField()->y(), 26);
    EXPECT_EQ(strip->checkButton()->geometry().right() + 1, VXDeviceDetailView::kSettingWidth - 28);
    EXPECT_EQ(strip->checkButton()->height(), 24);
    EXPECT_EQ(strip->sVersionValueField()->y(), strip->firmwareTextField()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(strip->height(), strip->SNValueField()->geometry().bottom() + 1 + 20);
}

// A title longer than the room left of the button wraps there: the button stands on its first line,
// the lines below and the strip's end move down, and nothing runs under the button. With the button
// hidden the title has the whole line.
TEST_F(VersionStrip, ALongTitleWrapsLeftOfTheButtonAndTheStripGrows)
{
    VXDeviceDetailVersionView* strip = makeStrip(31);
    const int oneLineHeight = strip->height();
    const QRect oneLineButton = strip->checkButton()->geometry();
    strip->changefirmwareText(QStringLiteral("Aktualisierung der Firmware dieser Kamera"));
    QLabel* title = strip->firmwareTextField();
    const QRect button = strip->checkButton()->geometry();
    EXPECT_LT(title->geometry().right(), button.left()) << "the title ends before the button";
    EXPECT_GE(title->height(), 2 * title->fontMetrics().height()) << "it wraps";
    EXPECT_EQ(title->heightForWidth(title->width()), title->height());
    EXPECT_EQ(button, oneLineButton) << "the button stays on the first line";
    EXPECT_EQ(strip->sVersionValueField()->y(), title->geometry().bottom() + 1 + 10);
    EXPECT_EQ(strip->height(), oneLineHeight + title->height() - title->fontMetrics().height());
    EXPECT_EQ(strip->height(), strip->SNValueField()->geometry().bottom() + 1 + 20);

    strip->hideButton(true);
    EXPECT_EQ(title->width(), VXDeviceDetailView::kSettingWidth - 56) << "the whole line";
    strip->hideButton(false);
    EXPECT_LT(title->geometry().right(), strip->checkButton()->geometry().left());
}

} // namespace
