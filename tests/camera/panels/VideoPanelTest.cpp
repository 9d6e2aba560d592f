// The image-settings panel: its rows per camera model, the load pass over UVC and the vendor HID
// reads, the replies, and what each adjustment writes to the camera.
#include "PanelTestSupport.h"
#include "VideoPanelFixture.h"

#include "camera/panels/VXVideoPanelModels.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/Screenshot.h"
#include "widgets/button/VXTrackingAreaButton.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <semaphore>
#include <set>

using namespace videopaneltest;

namespace {

std::set<std::uint64_t> typesOf(std::initializer_list<std::uint64_t> types)
{
    return std::set<std::uint64_t>(types);
}

// ---- the rows of each model ----

// The model table against the lists the panel is built from, written out once more here.
TEST(ImagePanelModels, EveryTypeFollowsTheRowAndReadLists)
{
    // Lists written by hand, as a second source next to the table. A change to a model's rows has
    // to be made in both places, and the test fails until it is.
    const auto focus = typesOf({15, 31, 33, 35, 38, 42, 43, 44, 46, 47, 48, 50, 51, 53, 54, 56, 57});
    const auto upperZoom = typesOf({15, 32, 33, 47, 48, 50, 51, 59});
    const auto lowerZoom = typesOf({23, 24, 25});
    const auto filterRow = typesOf({6,  7,  8,  9,  10, 11, 13, 14, 15, 19, 20, 21, 22, 31, 32, 33, 35, 38,
                                    40, 41, 42, 43, 44, 45, 47, 48, 50, 51, 53, 54, 56, 57, 58, 59, 60});
    // Types 15 and 33 also have an exposure row but steps of their own, so they are missing here
    // and are handled by the conditional in the loop.
    const auto standardSteps =
        typesOf({6, 7, 8, 13, 17, 18, 35, 38, 42, 43, 44, 46, 47, 48, 50, 51, 53, 54, 56, 57, 58, 59, 60});
    const auto locks = typesOf({35, 38, 43, 44, 46, 47, 48, 50, 51, 54});
    const auto hue = typesOf({33, 58, 59, 60});
    const auto saveCancel = typesOf({2, 3, 6, 7, 10, 11, 13, 14, 16, 17, 18, 19, 20, 31, 58, 59, 60});
    const auto hid = typesOf({25, 33, 35, 38, 43, 44, 46, 47, 48, 50, 51, 53, 54, 56, 57});
    const auto exposureRead = typesOf({6, 7, 8, 13, 15, 17, 18, 42, 43, 46, 47, 48, 50, 51, 53, 56, 57, 58, 59, 60});
    const auto exposureReadWhileShown = typesOf({35, 38, 44, 54});
    const auto fixedDefault = typesOf({35, 38, 43, 44, 46, 47, 48, 50, 51, 53, 54, 57});
    const auto zoomRead = typesOf({15, 23, 24, 25, 32, 33, 47, 48, 50, 51, 59});
    const auto confirmed = typesOf({12, 16, 17, 18, 58, 59, 60});
    // The two HID bursts overlap: 43, 46 and 50 are in both lists and send both of them, while 48
    // sends the lock reads alone.
    const auto burstA = typesOf({25, 33, 43, 46, 50});
    const auto burstB = typesOf({43, 46, 47, 48, 50, 51});
    const auto focusLock = typesOf({35, 38, 48});

    // Runs well past the known types, so that unlisted numbers are held to an empty model too, and
    // a row added to the wrong type is noticed.
    for (std::uint64_t type = 0; type < 100; ++type) {
        SCOPED_TRACE(type);
        const panels::VideoPanelModel& model = panels::videoPanelModel(type);
        auto in = [type](const std::set<std::uint64_t>& set) { return set.count(type) != 0; };
        EXPECT_EQ(model.focus, in(focus));
        EXPECT_EQ(model.upperZoom, in(upperZoom));
        EXPECT_EQ(model.lowerZoom, in(lowerZoom));
        EXPECT_EQ(model.zoomNotice, in(typesOf({47, 48, 50, 51})));
        EXPECT_EQ(model.filterRow, in(filterRow));
        EXPECT_EQ(model.filterItems == panels::FilterItems::CameraStyles, type == 33);
        const panels::ExposureSteps steps = in(standardSteps) ? panels::ExposureSteps::Standard
                                            : type == 15      ? panels::ExposureSteps::ShortRange
                                            : type == 33      ? panels::ExposureSteps::LongRange
                                                              : panels::ExposureSteps::None;
        EXPECT_EQ(model.exposure, steps);
        EXPECT_EQ(model.locks, in(locks));
        EXPECT_EQ(model.noSharpness, type == 32);
        EXPECT_EQ(model.hue, in(hue));
        EXPECT_EQ(model.saveCancel, in(saveCancel));
        EXPECT_EQ(model.hid, in(hid));
        EXPECT_EQ(model.hidExposure, type == 33);
        EXPECT_EQ(model.exposureRead, in(exposureRead));
        EXPECT_EQ(model.exposureReadWhileShown, in(exposureReadWhileShown));
        EXPECT_EQ(model.fixedExposureDefault, in(fixedDefault));
        EXPECT_EQ(model.zoomRead, in(zoomRead));
        // 0 means no cap. Type 25 has its zoom read like 23 and 24 but keeps the camera's full
        // range.
        EXPECT_EQ(model.zoomCap, in(typesOf({23, 24})) ? 230 : 0);
        EXPECT_EQ(model.confirmedSnapshot, in(confirmed));
        EXPECT_EQ(model.snapshotHue, in(typesOf({58, 59, 60})));
        EXPECT_EQ(model.customCapture, in(typesOf({58, 59, 60})));
        EXPECT_EQ(model.customCaptureFirstLoad, type == 33);
        EXPECT_EQ(model.cameraFilter, type == 33);
        EXPECT_EQ(model.pexonDefaultPowerLine, type == 8);
        EXPECT_EQ(model.hidExposureMode, in(burstA));
        EXPECT_EQ(model.hidLocks, in(burstB));
        // Uses the exposure list on purpose: on these types the lock reads and the exposure read
        // depend on the same visible row.
        EXPECT_EQ(model.hidLocksWhileShown, in(exposureReadWhileShown));
        EXPECT_EQ(model.focusLock, in(focusLock));
        EXPECT_EQ(model.snapWhiteBalance, type == 14);
        EXPECT_EQ(model.whiteBalanceSilentUnderAuto, in(typesOf({15, 32})));
    }
}

TEST(ImagePanelModels, AngleLabelsAndExposureSteps)
{
    struct Angles {
        std::uint64_t type;
        const char* min;
        const char* mid;
        const char* max;
    };
    const Angles table[] = {
        {32, "88°", "75°", "65°"}, {15, "66°", "58°", "50°"}, {33, "73°", "56°", "40°"},
        {47, "73°", "56°", "40°"}, {51, "73°", "56°", "40°"}, {59, "56°", "50°", "43°"},
        {23, "90°", "77°", "65°"}, {24, "90°", "77°", "65°"}, {25, "98°", "77°", "60°"},
    };
    for (const Angles& row : table) {
        SCOPED_TRACE(row.type);
        const panels::VideoPanelModel& model = panels::videoPanelModel(row.type);
        EXPECT_STREQ(model.angleMin, row.min);
        EXPECT_STREQ(model.angleMid, row.mid);
        EXPECT_STREQ(model.angleMax, row.max);
    }
    using V = std::vector<std::int32_t>;
    // Copies the steps into a vector, which can be compared as a whole and is printed in full when
    // the check fails.
    auto steps = [](panels::ExposureSteps which) {
        const auto span = panels::exposureSteps(which);
        return V(span.begin(), span.end());
    };
    // The exposure slider holds a position in this list and not a time. With 13 steps it runs from
    // 0 to 12; 156 is at position 7 and 312 at position 8, which other tests here rely on. Adding
    // or removing a step moves those positions.
    EXPECT_EQ(steps(panels::ExposureSteps::Standard), (V{1, 2, 5, 10, 20, 39, 78, 156, 312, 625, 1250, 2500, 5000}));
    EXPECT_EQ(steps(panels::ExposureSteps::ShortRange), (V{1, 2, 5, 10, 20, 39, 78, 156, 312, 625, 1000}));
    EXPECT_EQ(steps(panels::ExposureSteps::LongRange),
              (V{2, 5, 10, 20, 39, 78, 156, 312, 625, 1250, 2500, 5000, 10000, 20000, 40000}));
    EXPECT_TRUE(steps(panels::ExposureSteps::None).empty());
}

// Builds the panel without a controller, so what is checked is the type's layout and its starting
// state. Types 0, 61 and 99 get the same basic rows as 12. A row that the type lacks has null
// pointers for its widgets, which callers have to test before use.
TEST(ImagePanel, RowsByType)
{
    struct Case {
        std::uint64_t type;
        bool focus, zoom, filter, exposure, locks, sharpness, hue, save;
        int steps;
        QStringList filterItems;
    };
    const QStringList looks = {VXLocalized("BlackWhite"), VXLocalized("Cartoons"), VXLocalized("Custom")};
    const Case cases[] = {
        {32, false, true, true, false, false, false, false, false, 0, looks},
        {33,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         false,
         15,
         {VXLocalized("Custom"), VXLocalized("standardTip"), VXLocalized("portraitTip"), VXLocalized("objectTip"),
          VXLocalized("colorfulTip"), VXLocalized("sprightlyTip")}},
        {46, true, false, false, true, true, true, false, false, 13, {}},
        {16, false, false, false, false, false, true, false, true, 0, {}},
        {17, false, false, false, true, false, true, false, true, 13, {}},
        {15, true, true, true, true, false, true, false, false, 11, looks},
        {25, false, true, false, false, false, true, false, false, 0, {}},
        {58, false, false, true, true, false, true, true, true, 13, looks},
        {12, false, false, false, false, false, true, false, false, 0, {}},
        {61, false, false, false, false, false, true, false, false, 0, {}},
        {0, false, false, false, false, false, true, false, false, 0, {}},
        {99, false, false, false, false, false, true, false, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        VXDeviceDetailVideoView panel(c.type);
        EXPECT_EQ(panel.autoFocusSlider() != nullptr, c.focus);
        EXPECT_EQ(panel.autoFocusBtn() != nullptr, c.focus);
        EXPECT_EQ(panel.isShowAutoFocus(), c.focus);
        EXPECT_EQ(panel.zoomView() != nullptr, c.zoom);
        EXPECT_EQ(panel.filterPopUpButton() != nullptr, c.filter);
        // A panel without the filter row works as Custom from the start, so its slider changes are
        // kept. With the row it starts at 0 until a load pass has named the preset.
        EXPECT_EQ(panel.filter(), c.filter ? 0 : 3);
        EXPECT_EQ(panel.EVSlider() != nullptr, c.exposure);
        EXPECT_EQ(panel.EVLockBtn() != nullptr, c.locks);
        EXPECT_EQ(panel.wbLockTipBtn() != nullptr, c.locks);
        EXPECT_EQ(panel.sharpenSlider() != nullptr, c.sharpness);
        EXPECT_EQ(panel.hueSlider() != nullptr, c.hue);
        EXPECT_EQ(panel.cancleBtn() != nullptr, c.save);
        EXPECT_EQ(static_cast<int>(panel.exposureValueList().size()), c.steps);
        ASSERT_NE(panel.brightnessSlider(), nullptr);
        ASSERT_NE(panel.bottomView(), nullptr);
        EXPECT_EQ(paneltest::entries(panel.plfPopUpButton()),
                  (QStringList{QStringLiteral("50Hz"), QStringLiteral("60Hz")}));
        if (c.filter) {
            EXPECT_EQ(paneltest::entries(panel.filterPopUpButton()), c.filterItems);
            EXPECT_EQ(panel.filterPopUpButton()->itemIndex(), 0);
        }
        // -1 marks a Custom preset that nothing has been stored in yet. The real brightness range
        // goes below zero, but each load pass replaces the mark.
        EXPECT_EQ(panel.customData().FS_BrightnessValue, -1);
        EXPECT_TRUE(panel.customAutoWb());
        EXPECT_EQ(panel.defaultPLF(), 1);
    }
}

// Sized 360 wide and shown, so that the rows are placed.
void shown(QWidget& panel)
{
    // The rows are placed for a given width, so the height must be asked for at the same 360 that
    // the checks below count with.
    panel.resize(360, panel.heightForWidth(360));
    panel.show();
}

// Each block builds a type that has a certain row, or lacks it, and checks what the rows below
// hang from. The expected places come from the neighbouring widgets and not from fixed numbers, so
// a change of font height does not break them.
TEST(ImagePanel, PlacementRules)
{
    using paneltest::bottom;
    using paneltest::top;
    {
        // Without focus and upper field of view the title is the panel's top.
        VXDeviceDetailVideoView panel(12);
        shown(panel);
        EXPECT_EQ(top(panel.videoTitleTextField()), 0);
        EXPECT_EQ(top(panel.plfTextField()), bottom(panel.videoTitleTextField()) + 16);
        EXPECT_EQ(top(panel.plfPopUpButton()), bottom(panel.plfTextField()) + 10);
        EXPECT_EQ(panel.plfPopUpButton()->geometry(), QRect(28, top(panel.plfPopUpButton()), 360 - 56, 28));
        EXPECT_EQ(panel.bottomView()->geometry().height(), 32);
        EXPECT_EQ(panel.height(), bottom(panel.bottomView()) + 40);
        // The slider leaves 28 on the left and 68 on the right, where the value box sits, which
        // makes it 264 wide in a panel of 360.
        EXPECT_EQ(panel.brightnessSlider()->geometry(), QRect(28, panel.brightnessSlider()->y(), 360 - 28 - 68, 20));
        QLabel* box = VXDeviceDetailVideoView::valueTextField(panel.brightnessSlider());
        // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge
        // itself.
        EXPECT_EQ(box->geometry().right() + 1, 360 - 28);
        EXPECT_EQ(box->geometry().center().y(), panel.brightnessSlider()->geometry().center().y());
        EXPECT_EQ(box->text(), QStringLiteral("0"));
    }
    {
        // 32: saturation hangs under contrast.
        VXDeviceDetailVideoView panel(32);
        shown(panel);
        const int gap = panel.saturationSlider()->y() - bottom(panel.contrastSlider());
        // Type 12 serves as the measure: it has a sharpness row under contrast. The missing row on
        // type 32 must leave neither a hole nor a doubled gap.
        VXDeviceDetailVideoView other(12);
        shown(other);
        EXPECT_EQ(gap, other.sharpenSlider()->y() - bottom(other.contrastSlider()));
    }
    {
        // 23: the anti-flicker label hangs under the separator of the lower field of view, and
        // under the title once the camera turns out to have no zoom.
        VXDeviceDetailVideoView panel(23);
        shown(panel);
        EXPECT_EQ(top(panel.zoomView()), bottom(panel.videoTitleTextField()) + 16);
        EXPECT_EQ(top(panel.plfTextField()), bottom(panel.zoomLine()) + 16);
        panel.hideZoomView(); // no controller: the zoom control counts as missing
        EXPECT_TRUE(panel.zoomView()->hiddenZoomView());
        EXPECT_TRUE(panel.zoomLine()->isHidden());
        EXPECT_EQ(top(panel.plfTextField()), bottom(panel.videoTitleTextField()) + 16);
    }
    {
        // 46: the switches sit 16 above their sliders, the locks 16 apart to their left.
        VXDeviceDetailVideoView panel(46);
        shown(panel);
        // The switch is 32 by 16 with its right edge 28 from the panel's: x is 360 - 28 - 32 =
        // 300. In y, one 16 is the gap above the slider and the other is the switch's own height.
        EXPECT_EQ(panel.wbBtn()->geometry(), QRect(360 - 28 - 32, panel.wbSlider()->y() - 16 - 16, 32, 16));
        EXPECT_EQ(panel.wbLockTipBtn()->geometry().right() + 1, panel.wbBtn()->x() - 16);
        EXPECT_EQ(panel.wbLockBtn()->geometry().right() + 1, panel.wbLockTipBtn()->x() - 16);
        EXPECT_EQ(paneltest::centreY(panel.wbLockBtn()), paneltest::centreY(panel.wbBtn()));
        // The slider's coordinates count from the content view it lies in, so the view's own y is
        // added before the two edges are compared in the panel's coordinates.
        EXPECT_EQ(bottom(panel.EVContentView()), bottom(panel.EVSlider()) + panel.EVContentView()->y() + 8);
        // Trimming the exposure row moves the rows below up by its height and its gap (a hidden row
        // takes no space); the locks hide and show.
        const int contrastBefore = panel.contrastSlider()->y();
        const int rowHeight = panel.EVContentView()->height();
        panel.hideEVLock(true, true, true, false);
        EXPECT_EQ(panel.contrastSlider()->y(), contrastBefore - rowHeight - 16);
        EXPECT_TRUE(panel.EVContentView()->isHidden());
        EXPECT_TRUE(panel.EVLockBtn()->isHidden());
        EXPECT_TRUE(panel.wbLockTipBtn()->isHidden());
        panel.hideEVLock(false, false, false, false);
        // isHidden() tells whether the widget itself was hidden and not whether it can be seen.
        // The lock can therefore count as shown while the row around it stays away.
        EXPECT_FALSE(panel.EVLockBtn()->isHidden());
        EXPECT_FALSE(panel.wbLockBtn()->isHidden());
        // Showing the locks again does not bring the trimmed exposure row back, so the rows below
        // keep their raised place.
        EXPECT_EQ(panel.contrastSlider()->y(), contrastBefore - rowHeight - 16);
    }
    {
        // Placed in a container: 20 below its top without a top view, edge to edge.
        QWidget container;
        container.resize(400, 2000);
        container.show();
        // Lives on the stack although it has a parent. It is declared after the container and so
        // destroyed first, which takes it out of the container's list of children before the
        // container deletes them.
        QWidget above(&container);
        above.setGeometry(0, 0, 400, 120);
        auto* first = new VXDeviceDetailVideoView(12);
        first->layoutWithSuperView(&container, nullptr);
        EXPECT_EQ(first->geometry(), QRect(0, 20, 400, first->heightForWidth(400)));
        auto* second = new VXDeviceDetailVideoView(33);
        second->layoutWithSuperView(&container, &above);
        EXPECT_EQ(second->y(), 120);
        // The panel has to follow a later change of the container's width, not just take the width
        // it found when it was placed.
        container.resize(500, 2000);
        EXPECT_EQ(second->width(), 500);
    }
}

// The list has to be in ascending order for the binary search. A target outside it gives the
// nearest end, an empty list gives no value, and a tie goes to the lower step: 234 is 78 away from
// both 156 and 312 and gives 156, while 235 gives 312.
TEST(ImagePanel, NearestValue)
{
    using V = std::vector<std::int32_t>;
    const V standard = {1, 2, 5, 10, 20, 39, 78, 156, 312, 625, 1250, 2500, 5000};
    const V shortRange = {1, 2, 5, 10, 20, 39, 78, 156, 312, 625, 1000};
    struct Case {
        V values;
        std::int32_t target;
        std::optional<std::int32_t> nearest;
    };
    const Case cases[] = {
        {{}, 5, std::nullopt}, {{7}, 100, 7},          {{10, 20}, 15, 10},     {{10, 20}, 16, 20},
        {standard, 0, 1},      {standard, 1200, 1250}, {standard, 9999, 5000}, {shortRange, 1000, 1000},
        {standard, 300, 312},  {standard, 234, 156},   {standard, 235, 312},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(VXDeviceDetailVideoView::nearestValueBinarySearch(c.target, c.values), c.nearest);
    }
}

// The result is cut to whole percent: 2 of 3 gives 66 and not 67. A value below the minimum gives
// 0, one above the maximum is not capped, and a range without width gives 0 instead of dividing by
// zero. Whole numbers are exact in a float, so comparing for equality is fine.
TEST(ImagePanel, Percentages)
{
    struct Case {
        std::int64_t current, minimum, maximum;
        float percent;
    };
    const Case cases[] = {{5, 5, 5, 0}, {-10, 0, 100, 0}, {150, 0, 100, 150}, {50, 0, 200, 25}, {2, 0, 3, 66}};
    for (const Case& c : cases) {
        EXPECT_EQ(VXDeviceDetailVideoView::percentOf(c.current, c.minimum, c.maximum), c.percent) << c.current;
    }
}

// ---- the load pass ----

TEST(ImagePanelLoad, UvcPassShowsTheCameraInReadOrder)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(6);
    // The log is compared as a whole, so a new, missing or moved read fails here. Type 6 has no
    // hue row and no zoom, and neither is asked for.
    EXPECT_EQ(rig.log->lines(), (QStringList{"get:power-line-frequency", "get:brightness", "get:auto-exposure-mode",
                                             "get:exposure-time-abs", "get:contrast", "get:sharpness", "get:saturation",
                                             "get:auto-white-balance-temp", "get:white-balance-temp"}));
    EXPECT_EQ(panel->loadDataCount(), 1);
    VXSlider* brightness = panel->brightnessSlider();
    EXPECT_EQ(std::make_tuple(brightness->minimum(), brightness->maximum(), brightness->value()),
              std::make_tuple(-64, 64, 10));
    // The box shows a percentage of the range and not the raw value: 10 in -64 to 64 is 74 of 128,
    // or 57.8, cut to 57.
    EXPECT_EQ(VXDeviceDetailVideoView::valueTextField(brightness)->text(), QStringLiteral("57"));
    EXPECT_EQ(panel->defaultData().FS_BrightnessValue, 0);
    EXPECT_EQ(panel->defaultData().FS_ContrastValue, 32);
    EXPECT_EQ(panel->defaultData().FS_SaturationValue, 60);
    EXPECT_EQ(panel->defaultData().FS_WhiteBalanceValue, 4600);
    // The current choice and the camera's default are kept apart: the list shows 50Hz, item 0,
    // while the default is 60Hz, item 1.
    EXPECT_EQ(panel->plfPopUpButton()->itemIndex(), 0);
    EXPECT_EQ(panel->lastPlfIndex(), 0);
    EXPECT_EQ(panel->uvcDefaultPlfIndex(), 1);
    // The preset matching after the pass took the values read as the Custom preset.
    EXPECT_EQ(panel->filter(), 3);
    EXPECT_TRUE(panel->lastAutoWb());
    // Exposure 300 shows its nearest step 312 (position 8), the default 156 position 7.
    EXPECT_EQ(panel->EVSlider()->maximum(), 12);
    EXPECT_EQ(panel->EVSlider()->value(), 8);
    EXPECT_EQ(panel->EVSlider()->defaultValue(), 7);
    // Position 8 of 12 is 66.7 percent, cut to 66. The percentage is that of the position and not
    // of the exposure time.
    EXPECT_EQ(VXDeviceDetailVideoView::valueTextField(panel->EVSlider())->text(), QStringLiteral("66"));
    EXPECT_TRUE(panel->EVBtn()->selected());
    EXPECT_FALSE(panel->EVSlider()->isEnabled());
    EXPECT_TRUE(panel->customEV());
    EXPECT_TRUE(panel->wbBtn()->selected());
    EXPECT_FALSE(panel->wbSlider()->isEnabled());
    // Reading writes nothing.
    EXPECT_TRUE(rig.uvcWrites().isEmpty());
    // The timer is armed by the pass and still waits here, since no time for its check has gone by
    // on the simulated clock.
    EXPECT_TRUE(panel->hasReloadTimer());
}

TEST(ImagePanelLoad, UvcGoesOutOnTheHidQueueThroughAControllerOfItsOwn)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    // Atomic because the handler below runs on the thread that sends the request, while the test
    // reads the count on its own.
    std::atomic_int offHidQueue{0};
    rig.uvc->setRequestHandler([&](platform::UvcRequest&) -> std::optional<bool> {
        if (!devices::hidQueue()->isCurrent()) ++offHidQueue;
        // No value means that the handler merely looks on and the simulated camera answers as
        // usual.
        return std::nullopt;
    });
    VXDeviceDetailVideoView panel(6);
    panel.resize(360, panel.heightForWidth(360));
    panel.setRegisterSteps(rig.registers);
    // The queue is held until the panel has asked: the values show once they arrive.
    std::binary_semaphore held{0};
    // Blocks the serial queue with a waiting task, so the moment between asking and answering
    // lasts as long as the test needs. The semaphore must be released before settle(), which would
    // otherwise wait on a blocked queue.
    devices::hidQueue()->async([&held] { held.acquire(); });
    panel.setUvcControl(rig.controller);
    // These checks must not leave the test early. Returning here would leave the queue waiting on
    // a semaphore that no longer exists.
    EXPECT_TRUE(rig.uvc->requests().empty());
    EXPECT_NE(panel.brightnessSlider()->value(), 10);
    held.release();
    rig.settle();
    EXPECT_EQ(panel.brightnessSlider()->value(), 10);
    ASSERT_NE(panel.uvcSession(), nullptr);
    ASSERT_NE(panel.uvcSession()->controller(), nullptr);
    // The session works with its own controller, while uvcControl() still returns the one handed
    // in. Both have to hold, since the first carries the traffic and the second tells whether the
    // same controller is given again.
    EXPECT_NE(panel.uvcSession()->controller(), rig.controller);
    EXPECT_EQ(panel.uvcControl(), rig.controller);
    rig.clearUvc();
    panel.brightnessSlider()->setValue(-3);
    panel.sliderBrightness();
    paneltest::pick(panel.plfPopUpButton(), 1);
    rig.settle();
    // The writes come out in the order of the changes, as both went through the one queue. -3 is
    // "fdff" in 16 bits.
    EXPECT_EQ(rig.uvcWrites(), (QStringList{"brightness=fdff", "power-line-frequency=02"}));
    EXPECT_EQ(offHidQueue, 0);
    // The same controller again: the same session, read again.
    camera::CameraSession* session = panel.uvcSession();
    panel.setUvcControl(rig.controller);
    EXPECT_EQ(panel.uvcSession(), session);
}

// The camera stands at zoom 240 (0x00F0) in a range of 100 to 500. Type 23 caps the range at 230,
// so 240 is brought down and 230 (0x00E6) is written. Type 15 has no cap and writes the 240 it
// read.
TEST(ImagePanelLoad, ZoomIsCappedAndWrittenBack)
{
    struct Case {
        std::uint64_t type;
        QString write;
        int maximum;
    };
    const Case cases[] = {{23, QStringLiteral("zoom-abs=e600"), 230}, {15, QStringLiteral("zoom-abs=f000"), 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        VideoPanelWorld rig;
        rig.addUvcCamera();
        auto panel = rig.openPanel(c.type);
        EXPECT_EQ(panel->zoomView()->minVal(), 100);
        EXPECT_EQ(panel->zoomView()->maxVal(), c.maximum);
        EXPECT_EQ(rig.uvcWrites(), QStringList{c.write});
    }
}

TEST(ImagePanelLoad, FixedDefaultTypesShowThePositionOf312)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(46); // no HID record: the UVC path alone
    // The camera's own default of 156 would give position 7. These types ignore it and use the
    // step 312, at position 8.
    EXPECT_EQ(panel->EVSlider()->defaultValue(), 8);
}

// Type 58 depends on its version: 222 opens the register without reading the exposure from it, 224
// does both, and 230 reads without opening. Type 59 does both, 60 opens by a step of its own, and
// 6 touches no register.
TEST(ImagePanelLoad, RegisterStepsByVersion)
{
    struct Case {
        std::uint64_t type;
        const char* version;
        std::uint8_t autoExposure;
        QStringList start;
    };
    const QStringList head = {"get:power-line-frequency", "get:brightness"};
    // The first case sets the register to 1, which would suppress the later exposure-mode read if
    // it were looked at. That read still being in the list shows that version 222 does not consult
    // the register.
    const Case cases[] = {
        {58, "222", 1, QStringList{"openW110Reg"} + head + QStringList{"get:auto-exposure-mode"}},
        {58, "224", 0, QStringList{"openW110Reg"} + head + QStringList{"readW1102KAE", "get:auto-exposure-mode"}},
        {58, "230", 0, head + QStringList{"readW1102KAE", "get:auto-exposure-mode"}},
        {59, "100", 0, QStringList{"openW1102KReg"} + head + QStringList{"readW1102KAE", "get:auto-exposure-mode"}},
        {60, "100", 0, QStringList{"openReg"} + head + QStringList{"get:auto-exposure-mode"}},
        {6, "100", 0, head + QStringList{"get:auto-exposure-mode"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.version);
        VideoPanelWorld rig;
        rig.addUvcCamera();
        rig.useRecord(c.type, QString::fromLatin1(c.version));
        rig.registers->autoExposure = c.autoExposure;
        auto panel = rig.openPanel(c.type);
        // Compares the start of the log alone, up to the exposure-mode read; what follows it is
        // covered by the read-order test.
        EXPECT_EQ(rig.log->mid(0, c.start.size()), c.start);
    }
}

// A register value of 1 means manual exposure. The pass then skips the UVC read of the mode and, a
// moment later, switches the panel over through the switch's own handler. This happens once: with
// loadAE set, the next pass asks the camera over UVC again.
TEST(ImagePanelLoad, AutoExposureRegisterSwitchesOnceThroughTheHandler)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.useRecord(59, QStringLiteral("100"));
    rig.registers->autoExposure = 1;
    auto panel = rig.openPanel(59);
    EXPECT_FALSE(rig.log->contains("get:auto-exposure-mode"));
    // The switch is still to come at this point. Clearing the writes now leaves the list below
    // with nothing but what the switch itself sends.
    EXPECT_FALSE(panel->loadAE());
    rig.clearUvc();
    rig.world.advanceMs(10);
    rig.settle();
    EXPECT_TRUE(panel->loadAE());
    // Selected and then toggled by its handler: manual exposure, the slider's step written.
    EXPECT_FALSE(panel->EVBtn()->selected());
    EXPECT_EQ(rig.uvcWrites(), (QStringList{"auto-exposure-mode=01", "exposure-time-abs=38010000"}));
    rig.log->clear();
    panel->loadUVCData();
    rig.settle();
    EXPECT_TRUE(rig.log->contains("get:auto-exposure-mode"));
}

TEST(ImagePanelLoad, SnapshotsOfTheConfirmedStateAndTheCustomPreset)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.useRecord(58, QStringLiteral("230"));
    auto panel = rig.openPanel(58);
    // In order: brightness, contrast, sharpness, saturation, white balance, exposure and hue. The
    // exposure is the slider position 8, for the 300 read from the camera, and not a time.
    const VXDeviceDetailVideoView::FilterValues expected{10, 50, 3, 64, 4600, 8, 0};
    EXPECT_EQ(panel->lastData(), expected);
    EXPECT_TRUE(panel->lastAutoEv());
    EXPECT_TRUE(panel->lastAutoWb());
    // The Custom preset takes the sliders, but keeps its exposure.
    VXDeviceDetailVideoView::FilterValues custom = expected;
    // On this type the Custom preset takes over the switch for automatic exposure but not the
    // exposure position, so that field stays at 0 while the rest equals the confirmed state.
    custom.FS_ExposureValue = 0;
    EXPECT_EQ(panel->customData(), custom);
    EXPECT_TRUE(panel->customAutoWb());
    EXPECT_TRUE(panel->customEV());
}

TEST(ImagePanelLoad, MissingControlsFailedReadsAndNoController)
{
    {
        // A camera without hue and sharpness: those rows keep what they showed, the pass goes on.
        VideoPanelWorld rig;
        rig.addUvcCamera({"hue", "sharpness"});
        rig.useRecord(58, QStringLiteral("230"));
        auto panel = rig.openPanel(58);
        EXPECT_EQ(panel->hueSlider()->value(), 0);
        EXPECT_EQ(panel->sharpenSlider()->value(), 0);
        // Saturation and white balance are read after the missing controls, so their values show
        // that the pass did not stop there.
        EXPECT_EQ(panel->saturationSlider()->value(), 64);
        EXPECT_EQ(panel->wbSlider()->value(), 4600);
    }
    {
        // A failed current read shows 0 and leaves the anti-flicker without a choice.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        // Fails the request for the current value of the brightness and, on the next line, of the
        // anti-flicker. The range requests still work, which is why the minimum of -64 arrives
        // while the value falls back to 0.
        rig.uvc->failRequest(3, 2, 0x81);
        rig.uvc->failRequest(3, 5, 0x81);
        auto panel = rig.openPanel(12);
        EXPECT_EQ(panel->brightnessSlider()->value(), 0);
        EXPECT_EQ(panel->brightnessSlider()->minimum(), -64);
        EXPECT_EQ(panel->plfPopUpButton()->itemIndex(), -1);
        EXPECT_EQ(panel->contrastSlider()->value(), 50);
    }
    {
        // No controller: ignored; without one every read and write is a logged no-op.
        VideoPanelWorld rig;
        VXDeviceDetailVideoView panel(12);
        panel.setUvcControl(nullptr);
        rig.settle();
        // The null controller starts no pass, whereas asking for one directly counts it even
        // though there is nothing to read from.
        EXPECT_EQ(panel.loadDataCount(), 0);
        panel.loadUVCData();
        panel.setUvcControllerWithName(camera::Control::Brightness, QStringLiteral("3"));
        rig.settle();
        EXPECT_EQ(panel.loadDataCount(), 1);
        EXPECT_EQ(panel.brightnessSlider()->value(), 0);
    }
    {
        // A text that does not parse writes nothing.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        auto panel = rig.openPanel(12);
        rig.clearUvc();
        panel->setUvcControllerWithName(camera::Control::Brightness, QStringLiteral("bright"));
        // A valid text follows the bad one, so the single write shows that the path works and that
        // the first text was dropped, not that nothing is sent at all.
        panel->setUvcControllerWithName(camera::Control::Brightness, QStringLiteral("-5"));
        rig.settle();
        EXPECT_EQ(rig.uvcWrites(), QStringList{"brightness=fbff"});
    }
}

// ---- HID ----

TEST(ImagePanelHid, BurstsByType)
{
    struct Case {
        std::uint64_t type;
        QStringList reads;
    };
    const Case cases[] = {
        {46, {"6/35:", "6/19:", "6/39:", "6/98:", "6/110:", "6/112:", "2/18:"}},
        {48, {"6/110:", "6/112:", "2/18:", "6/114:"}},
        {53, {"2/18:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        VideoPanelWorld rig;
        rig.addUvcCamera();
        rig.addHidCamera(c.type);
        auto panel = rig.openPanel(c.type);
        rig.advanceMs(1000);
        QStringList reads = rig.hidCommands();
        // A read has an empty payload and so ends in a colon. Writes such as "6/115:01" are taken
        // out, because they depend on what the camera replies.
        reads.erase(std::remove_if(reads.begin(), reads.end(), [](const QString& sent) { return !sent.endsWith(':'); }),
                    reads.end());
        // Sorted copies are compared, because the bursts may mix with each other. The unsorted
        // list is kept for the order within one burst.
        QStringList sortedReads = reads;
        QStringList expected = c.reads;
        sortedReads.sort();
        expected.sort();
        EXPECT_EQ(sortedReads, expected);
        // A burst keeps its own order.
        if (c.type == 46) {
            EXPECT_LT(reads.indexOf("6/35:"), reads.indexOf("6/19:"));
            EXPECT_LT(reads.indexOf("6/39:"), reads.indexOf("6/98:"));
        }
    }
}

TEST(ImagePanelHid, LocksAreReadOnlyWhileTheExposureRowIsShown)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(35);
    // Built by hand, because the exposure row has to be trimmed before the device is set;
    // otherwise the lock reads would already be on their way.
    auto panel = std::make_unique<VXDeviceDetailVideoView>(35);
    panel->hideEVLock(true, true, true, false);
    panel->setDevice(rig.record);
    panel->setHidDevice(rig.record);
    panel->setUvcControl(rig.controller);
    rig.advanceMs(1000);
    // The focus lock is still read, and switched on when it reads off.
    EXPECT_EQ(rig.hidCommands(), (QStringList{"2/18:", "6/114:", "6/115:01"}));
    EXPECT_FALSE(rig.log->contains("get:exposure-time-abs"));
}

TEST(ImagePanelHid, Replies)
{
    VideoPanelWorld rig;
    // The camera has no UVC exposure controls here, so what the exposure row shows can have come
    // from the HID replies alone.
    rig.addUvcCamera({"exposure-time-abs", "auto-exposure-mode"});
    rig.addHidCamera(48);
    rig.camera->scriptReplies(6, 35, {frame(6, 35, QByteArray::fromHex("0002"))});
    // The reply holds four big-endian 16-bit numbers: current 300, default 156, minimum 1 and
    // maximum 5000. The first two become the slider's position and its default, 8 and 7.
    rig.camera->scriptReplies(6, 19, {frame(6, 19, be16(300) + be16(156) + be16(1) + be16(5000))});
    rig.camera->scriptReplies(6, 98, {frame(6, 98, QByteArray::fromHex("02"))});
    rig.camera->scriptReplies(6, 110, {frame(6, 110, QByteArray::fromHex("01"))});
    rig.camera->scriptReplies(6, 112, {frame(6, 112, QByteArray::fromHex("00"))});
    rig.camera->scriptReplies(6, 114, {frame(6, 114, QByteArray::fromHex("00"))});
    auto panel = rig.openPanel(48);
    rig.advanceMs(1000);
    EXPECT_TRUE(panel->wbLockBtn()->selected());
    EXPECT_FALSE(panel->EVLockBtn()->selected());
    // A focus lock reported off is switched back on.
    EXPECT_TRUE(rig.hidCommands().contains("6/115:01"));

    // Exposure replies (type 48 has no exposure-mode read of its own: sent by hand here).
    rig.camera->sendInputReport(frame(6, 35, QByteArray::fromHex("0002")));
    rig.camera->sendInputReport(frame(6, 19, be16(300) + be16(156) + be16(1) + be16(5000)));
    rig.camera->sendInputReport(frame(6, 98, QByteArray::fromHex("02")));
    rig.settle();
    EXPECT_TRUE(panel->EVBtn()->selected());
    EXPECT_FALSE(panel->EVSlider()->isEnabled());
    EXPECT_EQ(panel->EVSlider()->value(), 8); // 300 is not a step: its nearest, 312
    EXPECT_EQ(panel->EVSlider()->defaultValue(), 7);
    EXPECT_EQ(panel->customData().FS_ExposureValue, 8);
    EXPECT_EQ(VXDeviceDetailVideoView::valueTextField(panel->EVSlider())->text(), QStringLiteral("66"));
    EXPECT_EQ(panel->defaultPLF(), 2);
    // A short report for its layout is ignored.
    rig.camera->sendInputReport(frame(6, 19, be16(1)).left(9));
    rig.settle();
    EXPECT_EQ(panel->EVSlider()->value(), 8);
}

TEST(ImagePanelHid, ExposureReplyWithoutStepsIsIgnored)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(25);
    auto panel = rig.openPanel(25);
    // Type 25 sends the exposure reads but has no exposure row and no steps. The reply must be
    // dropped before a step is looked up in the empty list or the null slider is touched.
    rig.camera->sendInputReport(frame(6, 19, be16(312) + be16(156) + be16(1) + be16(5000)));
    rig.settle();
    EXPECT_EQ(panel->EVSlider(), nullptr);
}

TEST(ImagePanelHid, CameraFilterRepliesOfTheStyleCamera)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(33);
    auto panel = rig.openPanel(33);
    rig.advanceMs(1000);
    const int passes = panel->loadDataCount();
    // The camera's report sets the preset and starts a new pass: code 09 selects item 3 and preset
    // 6. The reload is due for unknown codes too, because the camera has changed its picture
    // either way.
    rig.camera->sendInputReport(frame(6, 39, QByteArray::fromHex("09")));
    rig.settle();
    EXPECT_EQ(panel->filterPopUpButton()->itemIndex(), 3);
    EXPECT_EQ(panel->filter(), 6);
    EXPECT_EQ(panel->loadDataCount(), passes + 1);
    // A code the table does not know changes nothing but still reloads.
    rig.camera->sendInputReport(frame(6, 39, QByteArray::fromHex("63")));
    rig.settle();
    EXPECT_EQ(panel->filter(), 6);
    // The custom-mode acknowledgement starts over as a first load.
    rig.camera->sendInputReport(frame(6, 109, QByteArray::fromHex("20")));
    rig.settle();
    // The count starts again from zero, and the pass that follows makes it 1, whatever number had
    // been reached before.
    EXPECT_EQ(panel->loadDataCount(), 1);
    EXPECT_FALSE(panel->isSettingCustom()); // cleared again by the auto-white-balance read
}

TEST(ImagePanelHid, SerialNumberAndVersion)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(46);
    auto panel = rig.openPanel(46);
    rig.advanceMs(1000);
    struct Case {
        QByteArray reply;
        QString serial;
    };
    // Byte 6 claims 40 characters, but a 32-byte report has 25 left after its 7-byte head. The
    // text is cut to those 25: "ABC" and 22 zero characters.
    QByteArray pastEnd = frame(2, 18, QByteArray("ABC"));
    pastEnd[6] = 40; // the length runs past the report
    const Case cases[] = {
        {frame(2, 18, QByteArray()), QString()},
        {frame(2, 18, QByteArray("VX1234")), QStringLiteral("VX1234")},
        {pastEnd, QStringLiteral("ABC") + QString(22, QChar(0))},
    };
    for (const Case& c : cases) {
        QStringList heard;
        rig.camera->scriptReplies(2, 18, {c.reply});
        // Asked twice before the reply arrives. The second callback takes the place of the first,
        // so one answer is heard and it does not carry the "first:" mark.
        panel->getHidSN([&heard](const QString& text) { heard << QStringLiteral("first:") + text; });
        panel->getHidSN([&heard](const QString& text) { heard << text; });
        rig.advanceMs(200);
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard.front(), c.serial);
        EXPECT_TRUE(heard.front().isEmpty() == c.serial.isEmpty());
    }
    rig.camera->setVersion(1, 2, 10);
    QString version;
    panel->getHidVersion([&version](const QString& text) { version = text; });
    rig.advanceMs(200);
    // The last part of the version is written in hexadecimal, so 10 appears as "a".
    EXPECT_EQ(version, QStringLiteral("1.2.a"));

    // Without a HID device the answer is immediate and null.
    VXDeviceDetailVideoView plain(6);
    bool called = false;
    // The flag turns true only if the callback runs and its text is null, so one check covers
    // both.
    plain.getHidSN([&called](const QString& text) { called = text.isNull(); });
    EXPECT_TRUE(called);
}

// ---- the adjustments ----

TEST(ImagePanelAdjust, SlidersWriteTheirControl)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(14);
    rig.clearUvc();
    struct Case {
        int value;
        QString write;
    };
    // 14 snaps white balance to whole percent of its range: 4601 → 48 % → 4576.
    const Case cases[] = {
        {4601, "white-balance-temp=e011"}, {2800, "white-balance-temp=f00a"}, {6500, "white-balance-temp=6419"}};
    for (const Case& c : cases) {
        rig.clearUvc();
        panel->wbSlider()->setValue(c.value);
        panel->sliderWB();
        rig.settle();
        EXPECT_EQ(rig.uvcWrites(), QStringList{c.write});
    }
    rig.clearUvc();
    panel->brightnessSlider()->setValue(-3);
    panel->sliderBrightness();
    panel->contrastSlider()->setValue(40);
    panel->sliderContrast();
    rig.settle();
    EXPECT_EQ(rig.uvcWrites(), (QStringList{"brightness=fdff", "contrast=2800"}));
    EXPECT_EQ(VXDeviceDetailVideoView::valueTextField(panel->contrastSlider())->text(), QStringLiteral("40"));
    // The anti-flicker pick: "60Hz" is the byte 2.
    rig.clearUvc();
    paneltest::pick(panel->plfPopUpButton(), 1);
    rig.settle();
    EXPECT_EQ(rig.uvcWrites(), QStringList{"power-line-frequency=02"});
}

TEST(ImagePanelAdjust, CustomFilterKeepsEveryChange)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(12); // no filter row: Custom
    // The preset is stored by the handler and needs neither a Save nor an answer from the camera,
    // so it is checked without settling first.
    panel->brightnessSlider()->setValue(20);
    panel->sliderBrightness();
    panel->saturationSlider()->setValue(99);
    panel->sliderSaturation();
    EXPECT_EQ(panel->customData().FS_BrightnessValue, 20);
    EXPECT_EQ(panel->customData().FS_SaturationValue, 99);
    paneltest::click(panel->wbBtn());
    EXPECT_FALSE(panel->customAutoWb());
}

TEST(ImagePanelAdjust, SwitchesToggleOnceAndWrite)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(15);
    rig.clearUvc();
    ASSERT_TRUE(panel->wbBtn()->selected());
    // 15 writes no white balance while automatic is on.
    panel->wbSlider()->setValue(5000);
    panel->sliderWB();
    rig.settle();
    EXPECT_TRUE(rig.uvcWrites().isEmpty());
    paneltest::click(panel->wbBtn());
    EXPECT_FALSE(panel->wbBtn()->selected());
    EXPECT_TRUE(panel->wbSlider()->isEnabled());
    rig.settle();
    // The mode goes out before the value in this and the two other switches: while automatic is
    // on, the camera sets the value itself.
    EXPECT_EQ(rig.uvcWrites(), (QStringList{"auto-white-balance-temp=00", "white-balance-temp=8813"}));
    // The exposure switch: manual, then the current step; position 0 on 15 is the step 1.
    rig.clearUvc();
    panel->EVSlider()->setValue(0);
    paneltest::click(panel->EVBtn());
    EXPECT_FALSE(panel->EVBtn()->selected());
    rig.settle();
    EXPECT_EQ(rig.uvcWrites(), (QStringList{"auto-exposure-mode=01", "exposure-time-abs=01000000"}));
    // Focus: automatic off enables the slider and writes its value.
    rig.clearUvc();
    paneltest::click(panel->autoFocusBtn());
    rig.settle();
    // The focus value is 50 (0x0032), the slider's position when the click came.
    EXPECT_EQ(rig.uvcWrites(), (QStringList{"auto-focus=00", "focus-abs=3200"}));
    EXPECT_TRUE(panel->autoFocusSlider()->isEnabled());
}

TEST(ImagePanelAdjust, StyleCameraWritesExposureOverHid)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(33);
    auto panel = rig.openPanel(33);
    rig.advanceMs(1000);
    rig.camera->clearWrites();
    rig.clearUvc();
    panel->EVSlider()->setValue(14);
    panel->sliderEV();
    rig.settle();
    // Position 14 is the last of this type's 15 steps, 40000 or 0x9C40. HID payloads carry the
    // high byte first, unlike the UVC writes.
    EXPECT_EQ(rig.hidCommands(), QStringList{"6/20:9c40"});
    // Automatic exposure off: the mode, then the current step; on: the default step after the mode.
    panel->EVBtn()->setSelected(true);
    rig.camera->clearWrites();
    // checkEV turns the switch over by itself, so starting from on gives manual, mode 01, with the
    // current step. The second call turns it back on, mode 02, and moves the slider to its default
    // position 3, the step 20 (0x0014).
    panel->checkEV();
    rig.settle();
    EXPECT_EQ(rig.hidCommands(), (QStringList{"6/36:01", "6/20:9c40"}));
    panel->EVSlider()->setDefaultValue(3);
    rig.camera->clearWrites();
    panel->checkEV();
    rig.settle();
    EXPECT_EQ(rig.hidCommands(), (QStringList{"6/36:02", "6/20:0014"}));
    EXPECT_EQ(panel->EVSlider()->value(), 3);
    EXPECT_TRUE(rig.uvcWrites().isEmpty());
}

TEST(ImagePanelAdjust, LockIsResentAtTheEndOfADragOnly)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(46);
    auto panel = rig.openPanel(46);
    rig.advanceMs(1000);
    panel->show();
    // Sets up manual exposure with the lock already on. setSelected changes the button without
    // telling the camera; the handler would send a command.
    panel->EVBtn()->setSelected(false);
    panel->EVSlider()->setEnabled(true);
    panel->EVLockBtn()->setSelected(true);
    rig.camera->clearWrites();
    // From code, and while the knob moves: no lock.
    panel->EVSlider()->setValue(3);
    panel->sliderEV();
    VXSlider* slider = panel->EVSlider();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(slider, QPoint(60, 10));
    rig.settle();
    // Moving the knob sends values but must not repeat the lock. Doing so once, on release, puts
    // the lock back after the last value of the drag.
    EXPECT_FALSE(rig.hidCommands().contains("6/113:01"));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(60, 10));
    rig.settle();
    EXPECT_EQ(rig.hidCommands().count("6/113:01"), 1);
    // The white-balance switch re-sends its lock at once.
    panel->wbLockBtn()->setSelected(true);
    rig.camera->clearWrites();
    paneltest::click(panel->wbBtn());
    rig.settle();
    EXPECT_EQ(rig.hidCommands().count("6/111:01"), 1);
    // The lock buttons toggle and send their state.
    rig.camera->clearWrites();
    paneltest::click(panel->EVLockBtn());
    rig.settle();
    EXPECT_FALSE(panel->EVLockBtn()->selected());
    EXPECT_TRUE(rig.hidCommands().contains("6/113:00"));
}

TEST(ImagePanelAdjust, LocksNeedACommandDevice)
{
    VXDeviceDetailVideoView panel(46);
    // Without a HID device the command cannot be sent, so the button stays as it was and does not
    // show a lock the camera does not have.
    paneltest::click(panel.EVLockBtn());
    EXPECT_FALSE(panel.EVLockBtn()->selected());
}

// ---- teardown ----

TEST(ImagePanelTeardown, LateResultsRepliesAndTimersTouchNothing)
{
    // The panel is destroyed with three things still open: the results of the load pass, the
    // reload timer and a serial-number request. A report then arrives, and time runs past the
    // timer's check. The test fails by a crash or by a callback that still fires.
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(33);
    auto panel = std::make_unique<VXDeviceDetailVideoView>(33);
    panel->setDevice(rig.record);
    panel->setHidDevice(rig.record);
    panel->setUvcControl(rig.controller); // results and the reload timer queued
    QStringList heard;
    panel->getHidSN([&heard](const QString& text) { heard << text; });
    // The unique_ptr's reset, which deletes the panel; the panel's own reset() would ask the user
    // a question.
    panel.reset();
    rig.camera->sendInputReport(frame(6, 39, QByteArray::fromHex("09")));
    rig.advanceMs(2000);
    EXPECT_TRUE(heard.isEmpty());
}

// ---- look at it ----

TEST(ImagePanelScreenshot, PanelsAfterALoadPass)
{
    for (std::uint64_t type : {33, 46, 15, 12}) {
        VideoPanelWorld rig;
        rig.addUvcCamera();
        if (panels::videoPanelModel(type).hid) {
            rig.addHidCamera(type);
            // Scripted before the panel exists, because the first lock read goes out as soon as
            // the device is set.
            rig.camera->scriptReplies(6, 110, {frame(6, 110, QByteArray::fromHex("01"))}); // white balance locked
        }
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, Qt::white);
        page.setPalette(palette);
        page.resize(360, 1200);
        auto* panel = new VXDeviceDetailVideoView(type);
        panel->layoutWithSuperView(&page, nullptr);
        panel->setDevice(rig.record);
        // The record is null for the types without HID. setDevice is called with it all the same,
        // while setHidDevice is left out so that no HID read starts.
        if (rig.record) panel->setHidDevice(rig.record);
        panel->setUvcControl(rig.controller);
        rig.advanceMs(1000);
        // Cut to the panel's lower edge after the pass, as hidden rows may have changed its height
        // by then.
        page.resize(360, panel->y() + panel->height());
        const QImage shot = page.grab().toImage();
        EXPECT_FALSE(
            widgettest::saveScreenshot(shot, QStringLiteral("panels/image-panel-type-%1").arg(type)).isEmpty());
    }
}

} // namespace
