// The devices tab as people see it: grabbed offscreen into build/screenshots/ and checked by pixel.
#include "DeviceTabFixture.h"
#include "cloud/http/VXNetworkManager.h"

#include "pages/VXDeviceContainerController.h"
#include "pages/VXDeviceContentController.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceListController.h"
#include "pages/VXDeviceViewItem.h"
#include "pages/VXNoDeviceController.h"
#include "pages/banner/VXBannerFile.h"
#include "support/EventLoop.h"
#include "support/server/TestHttpServer.h"
#include "widgets/account/VXScrollImageView.h"

#include <QBuffer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalSpy>

namespace devicetab {
namespace {

// Writes the picture only if KESTROVA_SOURCE_DIR is set. The pixel checks work on the image in
// memory, so they run the same without it, and a picture that cannot be written fails no test.
void save(const QImage& image, const QString& name)
{
    const QString root = qEnvironmentVariable("KESTROVA_SOURCE_DIR");
    if (root.isEmpty()) {
        return;
    }
    QDir().mkpath(root + QStringLiteral("/build/screenshots"));
    image.save(root + QStringLiteral("/build/screenshots/") + name + QStringLiteral(".png"));
}

// Gives back a PNG as the server would send it. The gradient runs from corner to corner, so the
// top left is close to "from" and the bottom right close to "to", which lets a test tell by one
// pixel which banner is showing.
QByteArray bannerPicture(const QColor& from, const QColor& to, const QString& title)
{
    QImage image(1138, 410, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. The gradient fill below covers the whole rectangle, so
    // none of them reach the PNG.
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1138, 410);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(54);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(110, 140, 900, 80), Qt::AlignLeft | Qt::AlignVCenter, title);
    // Painting is ended before the image is encoded, so the painter no longer holds it when it is
    // read.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

using TabScreenshot = DeviceTabFixture;

TEST_F(TabScreenshot, DevicesTabWithWebcamSpeakerphoneAndHeadset)
{
    // The webcam is plugged first and has the lowest location. The checks below count on it being
    // item 0 and the selected one.
    make(kWebcam, 0x01100000).plug();
    make(kSpeakerphone, 0x01200000).plug();
    make(kHeadset, 0x01300000).plug();
    VXDeviceContainerController tab(services());
    tab.resize(1138, 720);
    tab.show();
    world.settle();
    // Moves the test world's clock by the selection delay instead of sleeping through it. Events
    // are then processed, so the content page is up before it is checked and grabbed.
    world.advanceMs(VXDeviceListController::kSelectionDelayMs);
    testsupport::processPendingEvents();
    ASSERT_FALSE(tab.contentController()->isHidden());
    ASSERT_NE(tab.contentController()->detailController()->detailView(), nullptr);

    const QImage shot = tab.grab().toImage();
    save(shot, QStringLiteral("devices-tab"));
    VXDeviceListController* strip = tab.contentController()->listController();
    // Reads the colour 8 pixels in from the item's left edge at half its height, on its
    // background. The grab is in device pixels, so the point is scaled: at a ratio of 2, (8, 30)
    // in the tab is read at (16, 60).
    const auto colourAtItem = [&](int index) {
        VXDeviceViewItem* item = strip->itemAt(index);
        const QPoint centre = item->mapTo(&tab, QPoint(8, item->height() / 2));
        return shot.pixelColor(centre * shot.devicePixelRatio());
    };
    EXPECT_EQ(colourAtItem(0), QColor(0x2D, 0x9D, 0xFF)) << "the selected item is blue";
    EXPECT_EQ(colourAtItem(1), QColor(0xF3, 0xF3, 0xF3));
    EXPECT_EQ(colourAtItem(2), QColor(0xF3, 0xF3, 0xF3));
    // The large webcam picture is drawn in the middle of the picture panel (dark body).
    const QPoint pictureCentre(425, 330);
    // Lightness goes from 0 to 255. A light background such as the strip's 0xF3 grey (243) would
    // fail, so this shows that a dark picture was really drawn there.
    EXPECT_LT(shot.pixelColor(pictureCentre * shot.devicePixelRatio()).lightness(), 80);
}

TEST_F(TabScreenshot, NoDevicePageWithItsBanner)
{
    // Declared before the tab, so it is destroyed after it and stays up for as long as the page
    // may ask for pictures.
    testsupport::TestHttpServer server;
    ASSERT_TRUE(server.start());
    server.route(
        "GET", QStringLiteral("/img/a.png"),
        testsupport::TestHttpServer::Response::with(
            200, bannerPicture(QColor(0x2D, 0x9D, 0xFF), QColor(0x6C, 0x5C, 0xE7), QStringLiteral("Vizor W320 4K")),
            "image/png"));
    server.route(
        "GET", QStringLiteral("/img/b.png"),
        testsupport::TestHttpServer::Response::with(
            200, bannerPicture(QColor(0xEF, 0x47, 0x6F), QColor(0xFF, 0xD1, 0x66), QStringLiteral("Talkdeck Q14")),
            "image/png"));
    // The single arg() fills both %1 marks, and the base address is asked for once the server has
    // started. The second entry has no "click", so an image without a link is covered too.
    const QByteArray json = QStringLiteral(R"({"code":0,"msg":"ok","version":1,"images":[
        {"path":"%1/img/a.png","click":"https://example.com/w320"},{"path":"%1/img/b.png"}]})")
                                .arg(server.baseUrl())
                                .toUtf8();
    server.route("GET", QString::fromLatin1(VXBannerFile::kPath),
                 testsupport::TestHttpServer::Response::with(200, json, "application/json"));
    // Set before the session is made, whose configuration is read from these settings, and before
    // the tab that fetches the banner.
    platform::ServiceSettings::instance().setValuesForTesting(
        QJsonObject{{QString::fromLatin1(kBannerBaseUrlSetting), server.baseUrl()}});
    // The stand-in server speaks plain HTTP, which only the test environment accepts.
    VXNetworkManager::setSessionManager(
        std::make_shared<VXNetworkManager>(VXNetworkConfiguration::fromServiceSettings(true)));

    VXDeviceContainerController tab(services());
    tab.resize(1138, 720);
    tab.show();
    // The spy hears only what is emitted after it is connected, so no events may be processed
    // between showing the tab and this line.
    QSignalSpy applied(tab.noDeviceController()->scrollImagesView(), &VXScrollImageView::urlImagesApplied);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return applied.count() > 0; }));
    testsupport::processPendingEvents();
    // Both images must have been taken over, the one without a link included.
    ASSERT_EQ(tab.noDeviceController()->scrollImagesView()->count(), 2);

    const QImage shot = tab.grab().toImage();
    save(shot, QStringLiteral("no-device-page"));
    // The first banner picture fills the top (blue at its left end); the page dots sit on it.
    const QColor topLeft = shot.pixelColor(QPoint(20, 20) * shot.devicePixelRatio());
    // The first banner starts at 0x2D9DFF, red 45 and blue 255. The second starts at red 239 and
    // blue 111 and would fail both limits, as would a white page on red.
    EXPECT_GT(topLeft.blue(), 200);
    EXPECT_LT(topLeft.red(), 100);
    // Under the banner the page is white around the insert picture.
    EXPECT_EQ(shot.pixelColor(QPoint(10, 700) * shot.devicePixelRatio()), QColor(Qt::white));
}

} // namespace
} // namespace devicetab
