// The preview view and the viewfinder overlay, drawn offscreen: where the picture and the guides
// land, and screenshots of the preview with every guide type.
#include "CaptureFixture.h"

#include "camera/panels/preview/VXCameraView.h"
#include "camera/panels/preview/VXViewfinderView.h"
#include "widgets/Screenshot.h"

#include <QPainter>

using namespace capturetest;

namespace {

using Insets = VXViewfinderView::Insets;

TEST(ViewfinderPlacement, KeepsTheLargestCentred25By14Rectangle)
{
    struct Case {
        QSizeF parent;
        Insets expected;
    };
    const Case cases[] = {
        {{1000, 500}, {53.571428571428555, 53.571428571428555, 0, 0}},
        {{500, 400}, {0, 0, 60, 60}},
        {{640, 360}, {0, 0, 0.8000000000000114, 0.8000000000000114}},
        {{500, 280}, {0, 0, 0, 0}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.parent.width());
        const Insets insets = VXViewfinderView::placementInsets(testCase.parent);
        EXPECT_DOUBLE_EQ(insets.left, testCase.expected.left);
        EXPECT_DOUBLE_EQ(insets.right, testCase.expected.right);
        EXPECT_DOUBLE_EQ(insets.top, testCase.expected.top);
        EXPECT_DOUBLE_EQ(insets.bottom, testCase.expected.bottom);
    }
}

TEST(ViewfinderPlacement, OverlayFollowsItsParentAndReturnsToItsPlaceWhenMoved)
{
    QWidget container;
    container.resize(1000, 500);
    container.show();
    auto* overlay = (new VXViewfinderView(&container))->initView();
    overlay->show();
    EXPECT_EQ(overlay->geometry(), QRect(54, 0, 893, 500));

    container.resize(500, 400);
    EXPECT_EQ(overlay->geometry(), QRect(0, 60, 500, 280));

    overlay->setGeometry(10, 10, 50, 50);
    EXPECT_EQ(overlay->geometry(), QRect(0, 60, 500, 280));

    QWidget other;
    other.resize(714, 800);
    other.show();
    overlay->setParent(&other);
    EXPECT_EQ(overlay->geometry(), QRect(0, 200, 714, 400));
    container.resize(800, 800);
    EXPECT_EQ(overlay->geometry(), QRect(0, 200, 714, 400)) << "the old parent no longer moves it";
}

TEST(ViewfinderGuides, LinesOfEachTypeRunFromEdgeToEdge)
{
    struct Case {
        int type;
        QSizeF size;
        std::vector<QLineF> expected;
    };
    const std::vector<Case> cases = {
        {0, {300, 150}, {}},
        {5, {300, 150}, {}},
        {-1, {300, 150}, {}},
        {1, {300, 150}, {{100, 0, 100, 150}, {200, 0, 200, 150}, {0, 50, 300, 50}, {0, 100, 300, 100}}},
        {2, {1000, 500}, {{380, 0, 380, 500}, {617, 0, 617, 500}, {0, 190, 1000, 190}, {0, 308.5, 1000, 308.5}}},
        {3, {300, 150}, {{150, 0, 150, 150}, {0, 75, 300, 75}}},
        {4, {500, 280}, {{110, 0, 110, 280}, {390, 0, 390, 280}, {110, 0, 390, 0}, {110, 280, 390, 280}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.type);
        EXPECT_EQ(VXViewfinderView::guideLines(testCase.type, testCase.size), testCase.expected);
    }
}

// Where a drawn line crosses a scan: the coverage-weighted centre of the pixels from `from` to
// `to` (exclusive) along row `y` (columns) or column `x` (rows), in logical points; -1 when nothing
// is drawn there. An anti-aliased 1-point line's centre is its exact position.
double centreAlongRow(const QImage& image, int y, int from, int to)
{
    double weight = 0;
    double sum = 0;
    for (int x = from; x < to; ++x) {
        const double alpha = widgettest::pixelAt(image, {x + 0.5, y + 0.5}).alphaF();
        weight += alpha;
        sum += alpha * (x + 0.5);
    }
    return weight > 0 ? sum / weight : -1;
}
double centreAlongColumn(const QImage& image, int x, int from, int to)
{
    double weight = 0;
    double sum = 0;
    for (int y = from; y < to; ++y) {
        const double alpha = widgettest::pixelAt(image, {x + 0.5, y + 0.5}).alphaF();
        weight += alpha;
        sum += alpha * (y + 0.5);
    }
    return weight > 0 ? sum / weight : -1;
}
bool nothingDrawn(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() != 0) {
                return false;
            }
        }
    }
    return true;
}

TEST(ViewfinderGuides, DrawsWhiteLinesAtTheirPlacesWithYCountedFromTheBottom)
{
    QWidget container;
    container.resize(1786, 1000);
    container.show();
    auto* overlay = (new VXViewfinderView(&container))->initView();
    overlay->show();
    ASSERT_EQ(overlay->size(), QSize(1786, 1000));

    overlay->setViewfinderType(2);
    QImage image = widgettest::render(overlay);
    EXPECT_NEAR(centreAlongRow(image, 500, 600, 800), 0.38 * 1786, 0.05);
    EXPECT_NEAR(centreAlongRow(image, 500, 1000, 1200), 0.617 * 1786, 0.05);
    // 0.38 and 0.617 of the height from the bottom edge: 620 and 383 from the top.
    EXPECT_NEAR(centreAlongColumn(image, 900, 550, 700), 620, 0.05);
    EXPECT_NEAR(centreAlongColumn(image, 900, 300, 450), 383, 0.05);
    EXPECT_EQ(centreAlongRow(image, 300, 0, 600), -1) << "nothing between the lines";
    EXPECT_EQ(widgettest::pixelAt(image, {678.5, 500.5}).rgb() & 0xFFFFFF, 0xFFFFFFu) << "white";

    container.resize(500, 280);
    overlay->setViewfinderType(4);
    image = widgettest::render(overlay);
    EXPECT_NEAR(centreAlongRow(image, 140, 0, 250), 110, 0.05);
    EXPECT_NEAR(centreAlongRow(image, 140, 250, 500), 390, 0.05);
    EXPECT_NEAR(centreAlongRow(image, 0, 0, 500), 250, 0.05) << "the top edge runs from 110 to 390";
    EXPECT_NEAR(centreAlongRow(image, 279, 0, 500), 250, 0.05) << "so does the bottom edge";
    EXPECT_EQ(centreAlongRow(image, 0, 0, 109), -1);

    overlay->setViewfinderType(1);
    image = widgettest::render(overlay);
    EXPECT_NEAR(centreAlongRow(image, 50, 0, 250), 500 / 3.0, 0.05);
    EXPECT_NEAR(centreAlongColumn(image, 50, 0, 140), 280 - 2 * 280 / 3.0, 0.05);

    overlay->setViewfinderType(3);
    image = widgettest::render(overlay);
    EXPECT_NEAR(centreAlongRow(image, 50, 0, 500), 250, 0.05);
    EXPECT_NEAR(centreAlongColumn(image, 50, 0, 280), 140, 0.05);

    for (int type : {0, 5, -1}) {
        overlay->setViewfinderType(type);
        EXPECT_TRUE(nothingDrawn(widgettest::render(overlay))) << "type " << type;
    }
}

TEST(CameraPreviewLayer, FitsThePictureWithItsAspectRatioCentred)
{
    EXPECT_EQ(VXCaptureVideoPreviewLayer::aspectFitRect({1920, 1080}, QRectF(0, 0, 400, 300)),
              QRectF(0, 37.5, 400, 225));
    EXPECT_EQ(VXCaptureVideoPreviewLayer::aspectFitRect({640, 480}, QRectF(0, 0, 800, 300)), QRectF(200, 0, 400, 300));
    EXPECT_EQ(VXCaptureVideoPreviewLayer::aspectFitRect({0, 0}, QRectF(0, 0, 800, 300)), QRectF());
}

using CameraView = CaptureFixture;

TEST_F(CameraView, ShowsTheSessionsPictureOnBlackAndBlackOnceTheStreamStops)
{
    plug(QString::fromLatin1(kCameraA));
    VXCameraView view(VXDeviceAVCaptureManager::session());
    view.resize(400, 300);
    view.show();
    EXPECT_EQ(view.captureVideoPreviewLayer()->frame(), QRectF(0, 0, 400, 300));
    QImage image = view.grab().toImage();
    EXPECT_EQ(widgettest::pixelAt(image, {200, 150}), QColor(Qt::black)) << "black before the camera opens";

    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), ignoreOutcome());
    settle();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !session()->previewSource().lastFrame().isNull(); }));
    image = view.grab().toImage();
    EXPECT_EQ(widgettest::pixelAt(image, {200, 20}), QColor(Qt::black)) << "above the 16:9 picture";
    EXPECT_EQ(widgettest::pixelAt(image, {20, 100}), QColor(Qt::white)) << "first bar";
    EXPECT_EQ(widgettest::pixelAt(image, {380, 100}), QColor(Qt::black)) << "last bar";
    EXPECT_EQ(widgettest::pixelAt(image, {70, 100}), QColor(Qt::yellow)) << "second bar";

    view.resize(200, 100);
    EXPECT_EQ(view.captureVideoPreviewLayer()->frame(), QRectF(0, 0, 200, 100));

    VXDeviceAVCaptureManager::stopSessionRuning();
    settle();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !session()->previewSource().isStreaming(); }));
    image = view.grab().toImage();
    EXPECT_EQ(widgettest::pixelAt(image, {10, 50}), QColor(Qt::black));
}

TEST_F(CameraView, ScreenshotsOfThePreviewWithEachViewfinderGuide)
{
    plug(QString::fromLatin1(kCameraA));
    // A 4:3 container: the 16:9 picture leaves black bands above and below, and the guides keep
    // to the picture's area.
    QWidget container;
    container.resize(640, 480);
    container.show();
    auto* preview = new VXCameraView(VXDeviceAVCaptureManager::session(), &container);
    preview->setGeometry(container.rect());
    auto* overlay = (new VXViewfinderView(&container))->initView();
    preview->show();
    overlay->show();
    ASSERT_EQ(overlay->geometry(), QRect(0, 61, 640, 358));
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), ignoreOutcome());
    settle();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !session()->previewSource().lastFrame().isNull(); }));

    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        overlay->setViewfinderType(type);
        overlay->update();
        const QImage shot = container.grab().toImage();
        EXPECT_FALSE(
            widgettest::saveScreenshot(shot, QStringLiteral("camera-preview-viewfinder-%1").arg(type)).isEmpty());
        EXPECT_EQ(widgettest::pixelAt(shot, {320, 30}), QColor(Qt::black)) << "the band above the picture";
        EXPECT_EQ(widgettest::pixelAt(shot, {320, 450}), QColor(Qt::black)) << "the band below the picture";
        EXPECT_EQ(widgettest::pixelAt(shot, {20, 100}), QColor(Qt::white)) << "the first bar";
        // The centre of the black eighth bar: white only where a guide crosses it.
        const QColor barCentre = widgettest::pixelAt(shot, {600, 200});
        EXPECT_EQ(barCentre, QColor(Qt::black));
    }
    overlay->setViewfinderType(4);
    overlay->update();
    const QImage square = container.grab().toImage();
    // The square's right edge: (640 − 358) / 2 + 358 = 499 from the overlay's left edge.
    EXPECT_GT(widgettest::pixelAt(square, {499, 200}).lightness(), 60);
}

} // namespace
