// Screenshots of the camera tabs, the zoom widget and the angle dial as a page shows them, saved
// under build/screenshots/ for people to look at, with a few pixel checks.
#include "PanelTestSupport.h"

#include "camera/panels/VXAngleSettingView.h"
#include "camera/panels/VXWSCameraController.h"
#include "camera/panels/VXWSSettingController.h"
#include "camera/panels/VXWSVideoController.h"
#include "camera/panels/VXZoomSettingView.h"
#include "widgets/Screenshot.h"

#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

using namespace paneltest;

namespace {

// The three tabs side by side, each 360 × 760, the way the W310 page's settings area shows them.
TEST(PanelScreenshot, TheThreeTabsOfTheOlderWebcamPage)
{
    QWidget page;
    // Three 360-wide tabs and two 8-pixel gaps make 1096, so the tabs start at x = 0, 368 and 736
    // and the last one ends at the page's right edge.
    page.resize(3 * 360 + 2 * 8, 760);
    page.setAutoFillBackground(true);

    auto* camera = new VXWSCameraController(&page);
    camera->setGeometry(0, 0, 360, 760);
    // The hiding calls come before view(), which builds the rows, and the values come after it,
    // when there are controls to show them.
    camera->setCameraModeHidden(true);
    camera->setVisionHidden(true);
    camera->setFrameRateHidden(true);
    camera->setPriorityHidden(true);
    camera->setHdrHidden(true);
    camera->setWatermaskHidden(true);
    camera->view();
    camera->setSupportResolution({480, 720, 1080}, 1);
    camera->setHorizontalFlip(true);
    camera->setProtectionCheck(false);
    camera->setFocusValue(40, 0, 255);
    camera->setExposureValue(156, 3, 2047);
    camera->setAutoExposure(true);

    auto* video = new VXWSVideoController(&page);
    video->setGeometry(368, 0, 360, 760);
    video->view();
    video->setBrightnessValue(128, 0, 255);
    video->setContrastValue(128, 0, 255);
    video->setSharpenValue(128, 0, 255);
    video->setSaturationValue(128, 0, 255);
    video->setWBValue(4600, 2800, 6500);
    video->setPlf(0);
    // The filter goes in after the four ranges because it loads its own preset into those sliders:
    // the preset lands inside 0 to 255 and replaces the 128s set above.
    video->setFilterValue(1);
    video->setAutoWB(true);

    auto* setting = new VXWSSettingController(&page);
    setting->setGeometry(736, 0, 360, 760);
    setting->view();
    setting->setVer(QStringLiteral("1.0.24"));
    setting->setName(QStringLiteral("W310 meeting room"));

    page.show();
    const QImage shot = page.grab().toImage();
    EXPECT_FALSE(widgettest::saveScreenshot(shot, QStringLiteral("camera-tab-panels")).isEmpty());

    const QColor panelColour(0x33, 0x33, 0x33);
    // Each point lies 5 pixels inside its tab's left edge and 20 above the bottom (368 + 5 = 373,
    // 736 + 5 = 741), so it samples the panel's background and not a control.
    EXPECT_EQ(widgettest::pixelAt(shot, {5, 740}), panelColour);
    EXPECT_EQ(widgettest::pixelAt(shot, {373, 740}), panelColour);
    EXPECT_EQ(widgettest::pixelAt(shot, {741, 740}), panelColour);
    // The resolution row's title and its choice are both readable on the dark panel.
    QLabel* resolution = camera->labelForKey(QStringLiteral("Resolution"));
    bool whiteTitle = false;
    // Walks along the title's middle line until one bright pixel turns up, since a single fixed
    // point could fall between two letters. The panel colour has lightness 51, far below the limit
    // of 200. The label's coordinates serve as page coordinates only because this tab sits at (0,
    // 0).
    for (int x = resolution->x(); x < resolution->x() + resolution->width() && !whiteTitle; ++x) {
        whiteTitle = widgettest::pixelAt(shot, {x + 0.5, centreY(resolution) + 0.5}).lightness() > 200;
    }
    EXPECT_TRUE(whiteTitle);
    // Reset buttons are blue.
    const QRect reset = camera->resetButton()->geometry();
    EXPECT_EQ(widgettest::pixelAt(shot, {reset.x() + 20.5, reset.center().y() + 0.5}), QColor(0x2D, 0x9D, 0xFF));
}

TEST(PanelScreenshot, EveryRowOfTheCameraTab)
{
    VXWSCameraController camera;
    // No row is hidden here, so the tab gets 1060 pixels of height instead of 760.
    camera.resize(360, 1060);
    camera.view();
    camera.setMode(0);
    camera.setVisionIndex(1);
    camera.setSupportResolution({720, 1080}, 1);
    camera.setFrameRate({"", "30", "15"}, 0);
    camera.setHdrCheck(true);
    camera.setWatermaskCheck(true);
    camera.setFocusValue(80, 0, 100);
    camera.setExposureValue(20, 0, 100);
    camera.show();
    // The only check is that a file name came back; the picture itself is left to a person's eye.
    EXPECT_FALSE(widgettest::saveScreenshot(camera.grab().toImage(), QStringLiteral("camera-tab-all-rows")).isEmpty());
}

TEST(PanelScreenshot, ZoomWidgetBothFormsAndTheAngleDial)
{
    QWidget page;
    page.resize(820, 330);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, Qt::white);
    page.setPalette(palette);

    auto* zoom = new VXZoomSettingView(&page);
    zoom->setGeometry(0, 10, 360, zoom->height());
    // The value 260 lies at (260 - 100) / (500 - 100) = 40% of the track. The captions are plain
    // texts set separately, so they have to be kept in step with the range by hand: 3.0x belongs
    // to the midpoint 300.
    zoom->setMinVal(100);
    zoom->setMaxVal(500);
    zoom->setCurVal(260);
    zoom->setMinValueStr(QStringLiteral("1.0x"));
    zoom->setMidValueStr(QStringLiteral("3.0x"));
    zoom->setMaxValueStr(QStringLiteral("5.0x"));
    zoom->addNoticeTip(QStringLiteral("Zoom"));
    // The button comparison below needs one button in each state, so everything is enabled first
    // and the vertical pair is then switched off.
    zoom->HVButtonEnable(true);
    zoom->setEnableVerticalButton(false); // a camera without tilt

    auto* field = VXZoomSettingView::initWithOnlySlider(&page);
    field->setGeometry(380, 10, 360, field->height());
    field->setMinVal(60);
    field->setMaxVal(90);
    field->setCurVal(75);
    field->setMinValueStr(QStringLiteral("60°"));
    field->setMidValueStr(QStringLiteral("75°"));
    field->setMaxValueStr(QStringLiteral("90°"));

    auto* dial = new VXAngleSettingView(&page);
    dial->move(480, 140);
    dial->setDegree(45);
    auto* greyDial = new VXAngleSettingView(&page);
    greyDial->move(480 + 165, 140);
    greyDial->setDegree(300);
    greyDial->angleViewEnable(false);
    greyDial->resize(155, 155);

    page.show();
    const QImage shot = page.grab().toImage();
    EXPECT_FALSE(widgettest::saveScreenshot(shot, QStringLiteral("camera-zoom-and-angle")).isEmpty());

    const QRect down = zoom->downButton()->geometry().translated(zoom->pos());
    const QRect right = zoom->rightButton()->geometry().translated(zoom->pos());
    // Both samples are taken at the same spot of their button, the horizontal centre just under
    // the top edge, so that the enabled state accounts for the difference. The button rectangles
    // are relative to the zoom widget and were shifted by its position to match the page's
    // picture.
    EXPECT_NE(widgettest::pixelAt(shot, {down.center().x() + 0.5, down.y() + 2.5}),
              widgettest::pixelAt(shot, {right.center().x() + 0.5, right.y() + 2.5}))
        << "a disabled button looks different";
    // Ten pixels from the slider's left end is well before the knob at 40%, hence on the filled
    // part. A much lower current value above would move the knob over this point.
    const QRect knobArea = zoom->zoomSlider()->geometry().translated(zoom->pos());
    EXPECT_EQ(widgettest::pixelAt(shot, {knobArea.x() + 10.5, knobArea.center().y() + 0.5}), QColor(0x2D, 0x9D, 0xFF))
        << "the filled track is blue";
}

} // namespace
