#include "CameraChipViewRig.h"

#include "../../widgets/Screenshot.h"
#include "cloud/http/VXNetworkManager.h"
#include "platform/core/AppContext.h"
#include "support/EventLoop.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QCryptographicHash>

namespace webcamviewtest {

void CameraChipViewRig::SetUp()
{
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    platform::UvcBus::setInstance(bus);
    engine = std::make_shared<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()), watch,
                                                      firmware::UpdateEngine::createWorker(), clock);
    captureBackend = platform::SimCaptureBackend::create();
    capture = VXDeviceAVCaptureManager::create(captureBackend, clock);
    VXDeviceAVCaptureManager::setShared(capture);
    ASSERT_TRUE(server.start());
}

void CameraChipViewRig::TearDown()
{
    engine.reset();
    testsupport::processPendingEvents();
    VXDeviceAVCaptureManager::setShared(nullptr);
    capture.reset();
    platform::UvcBus::setInstance(nullptr);
    platform::Clock::setInstance(nullptr);
}

void CameraChipViewRig::prepare(VXUpgradeView& view, const VXUSBDevicePtr& device)
{
    view.setDevice(device);
    VXFirmwareDownload::Options options = view.downloadOptions();
    options.folder = downloadFolder();
    options.developmentMode = false;
    options.testEnvironment = true;
    options.session = std::make_shared<VXNetworkManager>(VXNetworkConfiguration{});
    view.setDownloadOptions(options);
    view.setParent(root);
    view.move((root->width() - VXUpgradeView::kWidth) / 2, (root->height() - VXUpgradeView::kHeight) / 2);
    view.show();
}

std::shared_ptr<VXUpgradeModel> CameraChipViewRig::serve(const QString& name, const QByteArray& bytes,
                                                         const QString& md5)
{
    const QString path = QStringLiteral("/fw/") + name;
    server.route("GET", path, testsupport::TestHttpServer::Response::with(200, bytes));
    auto model = std::make_shared<VXUpgradeModel>();
    model->kernel_url = server.url(path).toString();
    model->kernel_md5 =
        md5.isEmpty() ? QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) : md5;
    return model;
}

std::shared_ptr<VXUpgradeModel> CameraChipViewRig::missingFile(const QString& name)
{
    auto model = std::make_shared<VXUpgradeModel>();
    model->kernel_url = server.url(QStringLiteral("/missing/") + name).toString();
    model->kernel_md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    return model;
}

bool CameraChipViewRig::runUntil(const std::function<bool()>& done)
{
    return testsupport::processEventsUntil(
        [&] {
            clock->runDue();
            return done();
        },
        60000);
}

bool CameraChipViewRig::runToEnd(const VXUpgradeView& view)
{
    const bool ended = runUntil([&] { return view.isFinished(); });
    settle();
    return ended;
}

QString CameraChipViewRig::downloadFolder() const
{
    return sandbox.path(QStringLiteral("Downloads"));
}

VXMirraAlertView* CameraChipViewRig::onlyAlert()
{
    const QList<VXMirraAlertView*> shown = alerts();
    EXPECT_EQ(shown.size(), 1);
    return shown.size() == 1 ? shown.first() : nullptr;
}

void CameraChipViewRig::screenshot(const QString& name, bool settling)
{
    window.show();
    if (settling) settle();
    widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), QStringLiteral("webcam/") + name);
}

void CameraChipViewRig::clearAlerts()
{
    for (VXMirraAlertView* alert : alerts()) delete alert;
    dismissals = 0;
}

VXUSBDevicePtr cameraRecord(const platform::UvcDeviceInfo& info, std::uint64_t deviceType)
{
    auto device = std::make_shared<VXUSBDevice>();
    device->setVendor_id(info.vendorId);
    device->setProduct_id(info.productId);
    device->setLocationID(info.locationId);
    device->setSerial_number(info.serialNumber);
    device->setDeviceType(deviceType);
    device->setIsOpen(true);
    return device;
}

} // namespace webcamviewtest
