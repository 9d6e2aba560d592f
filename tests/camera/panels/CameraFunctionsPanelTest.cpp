// The camera-functions panel: its rows per model, the flip encodings, the vendor commands of the
// two camera families, HDR and custom mode, and its reset and restore.
#include "PanelTestSupport.h"
#include "VideoPanelFixture.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/VXCameraPanelModels.h"
#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXVideoPanelModels.h"
#include "camera/panels/preview/VXViewfinderView.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/capture/SimCaptureBackend.h"
#include "widgets/Screenshot.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <semaphore>
#include <set>
#include <thread>

using namespace videopaneltest;

namespace {

// Both ends of a span are included, so {7, 9} gives 7, 8 and 9 and {11, 11} gives one type.
// Overlapping spans do no harm because the set drops duplicates, and a span whose first is above
// its last adds nothing.
std::set<std::uint64_t> range(std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> spans)
{
    std::set<std::uint64_t> types;
    for (const auto& [first, last] : spans) {
        for (std::uint64_t type = first; type <= last; ++type) types.insert(type);
    }
    return types;
}

// Walks types 0 to 99, so numbers outside every list are checked too: they must get a model with
// each flag off, RollBits and no vendor commands. A type added to the model table has to be added
// to the matching list here as well.
TEST(FunctionsPanelModels, EveryTypeFollowsTheRowLists)
{
    // A negative list: a type in it has no privacy switch, and a type missing from it, such as 6
    // or 99, has one. Every type in the backlight list is also in this one, so the two rows do not
    // meet in one panel.
    const auto noPrivacy =
        range({{7, 9}, {11, 11}, {13, 15}, {19, 20}, {31, 33}, {35, 35}, {38, 48}, {50, 51}, {53, 54}, {56, 60}});
    const auto backlight = range({{35, 35}, {38, 38}, {40, 48}, {50, 51}, {53, 54}, {56, 60}});
    const auto viewfinder = range({{33, 33}, {47, 48}, {50, 51}, {58, 60}});
    // Having a row and resetting it are separate flags. 51 is in the backlight list but not in
    // this one, and 58 to 60 have a viewfinder but are not in the reset list for it. Do not derive
    // one set from the other.
    const auto resetBacklight = range({{35, 35}, {38, 38}, {40, 48}, {50, 50}, {53, 54}, {56, 60}});
    const auto resetViewfinder = range({{33, 33}, {47, 48}, {50, 51}});
    for (std::uint64_t type = 0; type < 100; ++type) {
        SCOPED_TRACE(type);
        const panels::CameraPanelModel& model = panels::cameraPanelModel(type);
        auto in = [type](const std::set<std::uint64_t>& set) { return set.count(type) != 0; };
        EXPECT_EQ(model.noiseReduction, type == 15 || type == 32 || type == 33);
        EXPECT_EQ(model.noPrivacy, in(noPrivacy));
        EXPECT_EQ(model.backlight, in(backlight));
        EXPECT_EQ(model.hdrAndCustomMode, type == 33);
        EXPECT_EQ(model.viewfinder, in(viewfinder));
        EXPECT_EQ(model.meteringAndFocusArea, type == 33);
        EXPECT_EQ(model.orientation, type == 32);
        // The vendor types are taken first, so 15 is VendorCommand although its neighbours 13 and
        // 14 are RollSwapped. Whatever no branch names falls through to RollBits: 10 is in no list
        // here and so differs from 9 and 11.
        const panels::FlipEncoding flips = type == 15 || type == 32 || type == 33 ? panels::FlipEncoding::VendorCommand
                                           : in(std::set<std::uint64_t>{7, 8, 9, 11, 13, 14})
                                               ? panels::FlipEncoding::RollSwapped
                                           : type == 31 ? panels::FlipEncoding::IrisBits
                                                        : panels::FlipEncoding::RollBits;
        EXPECT_EQ(model.flips, flips);
        // 15 and 32 share one command family, while 33 has its own. The HID tests follow the same
        // split: they talk to rig.webcam for 15 and 32 and to rig.camera for 33.
        const panels::CameraCommands commands = type == 15 || type == 32 ? panels::CameraCommands::Webcam
                                                : type == 33             ? panels::CameraCommands::Conference
                                                                         : panels::CameraCommands::None;
        EXPECT_EQ(model.commands, commands);
        EXPECT_EQ(model.resetBacklight, in(resetBacklight));
        EXPECT_EQ(model.resetNoiseReductionOff, type == 32);
        EXPECT_EQ(model.resetViewfinder, in(resetViewfinder));
    }
}

// The geometry checks count from a width of 360, and the height has to be the one the panel asks
// for at that width. With another size the distances to the right edge and to the bottom would not
// match.
void shown(QWidget& panel)
{
    panel.resize(360, panel.heightForWidth(360));
    panel.show();
}

// The two panels of a page write on two sessions, side by side: they never both write the same
// control from their rows (the image panel's focus row and the privacy switch both use focus).
TEST(CameraPanelsModels, NoTypeHasBothAFocusRowAndThePrivacySwitch)
{
    for (std::uint64_t type : panels::videoPanelModelTypes()) {
        SCOPED_TRACE(type);
        // noPrivacy is negated, so the condition reads "has a focus row and has a privacy switch".
        // The loop takes its types from the image panel's own table, so a type added there is
        // covered without a change here.
        EXPECT_FALSE(panels::videoPanelModel(type).focus && !panels::cameraPanelModel(type).noPrivacy);
    }
}

TEST(FunctionsPanel, RowsAndPlacementByType)
{
    using paneltest::bottom;
    using paneltest::top;
    // Some flags stand for two rows: hdr covers the HDR switch and custom mode, metering covers
    // the metering and focus area menus. 0, 6 and 99 expect the same plain panel, with privacy as
    // its only optional row.
    struct Case {
        std::uint64_t type;
        bool noise, privacy, backlight, hdr, viewfinder, metering, orientation;
    };
    const Case cases[] = {
        {33, true, false, false, true, true, true, false},    {32, true, false, false, false, false, false, true},
        {58, false, false, true, false, true, false, false},  {6, false, true, false, false, false, false, false},
        {7, false, false, false, false, false, false, false}, {47, false, false, true, false, true, false, false},
        {0, false, true, false, false, false, false, false},  {99, false, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        VXDeviceDetailCameraView panel(c.type);
        shown(panel);
        EXPECT_EQ(panel.noiseReductionBtn() != nullptr, c.noise);
        EXPECT_EQ(panel.protectBtn() != nullptr, c.privacy);
        EXPECT_EQ(panel.backlightCompensationBtn() != nullptr, c.backlight);
        EXPECT_EQ(panel.HDRBtn() != nullptr, c.hdr);
        EXPECT_EQ(panel.customModeBtn() != nullptr, c.hdr);
        // For 33 custom mode counts as on from construction, before the camera has told its
        // version. A version reply may take it away later, which
        // CustomModeGateComparesVersionTexts covers.
        EXPECT_EQ(panel.isCustomModeOn(), c.hdr);
        EXPECT_EQ(panel.viewfinderPopUpButton() != nullptr, c.viewfinder);
        EXPECT_EQ(panel.meteringPopUpButton() != nullptr, c.metering);
        EXPECT_EQ(panel.focusAreaPopUpButton() != nullptr, c.metering);
        EXPECT_EQ(panel.hvbPopUpButton() != nullptr, c.orientation);
        // The orientation row's hover icon is kept where the HDR tip would be.
        EXPECT_EQ(panel.HDRTipBtn() != nullptr, c.hdr || c.orientation);
        ASSERT_NE(panel.hfButton(), nullptr);
        ASSERT_NE(panel.vfButton(), nullptr);
        // Noise reduction sits above the camera section. When it is there the title starts 16
        // below its separator line; when it is not, the title moves up to 24 from the top of the
        // panel.
        if (c.noise) {
            EXPECT_EQ(top(panel.cameraTitle()), bottom(panel.btnLine()) + 16);
        } else {
            EXPECT_EQ(top(panel.cameraTitle()), 24);
        }
        // The flip title hangs from whichever row is last above it: straight from the camera title
        // here, from the backlight row in the next check. Its place under a privacy row is not
        // measured.
        if (!c.privacy && !c.backlight) {
            EXPECT_EQ(top(panel.flipTitle()), bottom(panel.cameraTitle()) + 16);
        }
        if (c.backlight) {
            EXPECT_EQ(top(panel.flipTitle()), bottom(panel.backlightCompensationBtn()) + 16);
        }
        EXPECT_EQ(panel.height(), bottom(panel.bottomView()) + 20);
        EXPECT_EQ(panel.hfButton()->geometry().size(), QSize(32, 16));
        // QRect::right() is left + width - 1, hence the + 1 to get the real edge. The edge lies at
        // 360 - 28 = 332, and with a width of 32 the switch starts at x = 300.
        EXPECT_EQ(panel.hfButton()->geometry().right() + 1, 360 - 28);
    }
    VXDeviceDetailCameraView metering(33);
    // The order of the entries is part of the protocol handling, because replies are turned into
    // an index: a metering reply of 02 selects index 1, and face at index 3 goes out as 04.
    // Reordering the menu would change what is sent.
    EXPECT_EQ(paneltest::entries(metering.meteringPopUpButton()),
              (QStringList{VXLocalized("centerMeteringTip"), VXLocalized("globalMeteringTip"), VXLocalized("pointTip"),
                           VXLocalized("faceTip")}));
    EXPECT_EQ(metering.viewfinderPopUpButton()->itemIndex(), 0);
}

TEST(FunctionsPanel, UsbSpeedIsOneFlagWrittenOnlyByTheSpeedConstructor)
{
    // The flag belongs to the class, not to a panel, so the order of the three constructions
    // matters. The constructor without a speed leaves what the last one with a speed wrote: still
    // true after plain, false after slow.
    VXDeviceDetailCameraView fast(33, true);
    EXPECT_TRUE(VXDeviceDetailCameraView::USB_3_0_state());
    VXDeviceDetailCameraView plain(6);
    EXPECT_TRUE(VXDeviceDetailCameraView::USB_3_0_state());
    VXDeviceDetailCameraView slow(33, false);
    EXPECT_FALSE(VXDeviceDetailCameraView::USB_3_0_state());
}

// ---- flips ----

void setRoll(platform::SimulatedUvcCamera& camera, std::uint8_t selector, int value)
{
    // Changes a copy of the control and puts it back, so only the current value differs. The value
    // goes in as two bytes, low byte first: 3 becomes 0300. It must fit in one byte, and the
    // control must exist, so the camera has to be added first. In spite of the name it also serves
    // the iris, selector 9.
    auto control = *camera.control(1, selector);
    control.current = QByteArray(1, static_cast<char>(value)) + QByteArray(1, '\0');
    camera.setControl(1, selector, control);
}

TEST(FunctionsPanelFlips, WritesPerEncoding)
{
    struct Case {
        std::uint64_t type;
        bool horizontal, vertical;
        QString last;
    };
    // Type 10 uses plain bits, horizontal 1 and vertical 2, so both make 3. Type 8 has the last
    // two values exchanged: vertical alone is 3 and both are 2. Type 31 uses the plain bits but on
    // the iris control. The written text is the 16-bit value with its low byte first, so 2 reads
    // 0200.
    const Case cases[] = {
        {8, true, true, "roll-abs=0200"},   {8, false, true, "roll-abs=0300"},  {10, true, true, "roll-abs=0300"},
        {10, false, true, "roll-abs=0200"}, {31, false, true, "iris-abs=0200"}, {31, true, false, "iris-abs=0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        VideoPanelWorld rig;
        rig.addUvcCamera();
        VXDeviceDetailCameraView panel(c.type);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        // setUvcControl starts a read on the queue. It is allowed to finish and its record is
        // dropped, so that what is left below comes from the clicks alone.
        rig.clearUvc();
        if (c.horizontal) paneltest::click(panel.hfButton());
        if (c.vertical) paneltest::click(panel.vfButton());
        rig.settle();
        // Stops the case here when nothing was written, because last() must not be called on an
        // empty list. Only the last write counts: with two clicks the first one sends an
        // intermediate value.
        ASSERT_FALSE(rig.uvcWrites().isEmpty());
        EXPECT_EQ(rig.uvcWrites().last(), c.last);
    }
}

TEST(FunctionsPanelFlips, ReadBackPerEncoding)
{
    struct Case {
        std::uint64_t type;
        std::uint8_t selector;
        int value;
        bool startH, startV; // what the switches showed before the read
        bool horizontal, vertical;
    };
    // Value 3 means vertical alone for 8 but both for 10. Values above 3 are covered too: 8 with 5
    // and 31 with 7 turn both switches off although they started on, while 10 with 5 ends with
    // horizontal alone, as it started.
    const Case cases[] = {
        {8, 15, 3, false, false, false, true}, {10, 15, 3, false, false, true, true},
        {10, 15, 5, true, false, true, false}, {8, 15, 5, true, true, false, false},
        {31, 9, 2, false, false, false, true}, {31, 9, 7, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.value));
        VideoPanelWorld rig;
        rig.addUvcCamera();
        // The value has to be in the camera before setUvcControl, which queues the read. Selector
        // 15 is the roll control and 9 the iris that type 31 uses for its flips.
        setRoll(*rig.uvc, c.selector, c.value);
        VXDeviceDetailCameraView panel(c.type);
        // The start state is set with setSelected before the panel has a controller, so nothing is
        // sent for it and the read is the only thing that can move the switches afterwards.
        panel.hfButton()->setSelected(c.startH);
        panel.vfButton()->setSelected(c.startV);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        EXPECT_EQ(panel.hfButton()->selected(), c.horizontal);
        EXPECT_EQ(panel.vfButton()->selected(), c.vertical);
        EXPECT_EQ(panel.lastHf(), c.horizontal); // every read ends in a save
        EXPECT_TRUE(rig.uvcWrites().isEmpty());
    }
}

TEST(FunctionsPanelFlips, VendorCommandsSendOneReportAndNoUvc)
{
    struct Case {
        std::uint64_t type;
        QString horizontalOn;
    };
    for (const Case& c : {Case{32, "6/52:01"}, Case{33, "6/52:01"}}) {
        SCOPED_TRACE(c.type);
        VideoPanelWorld rig;
        rig.addUvcCamera();
        rig.addHidCamera(c.type);
        VXDeviceDetailCameraView panel(c.type);
        panel.setHidDevice(rig.record);
        // UVC is attached as well, so the empty list of UVC writes at the end shows that the panel
        // chose the HID route, not that it had no other.
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        panel.loadHIDData();
        rig.advanceMs(500); // replies arrive: the camera has reported
        rig.hidDevice->clearWrites();
        rig.clearUvc();
        paneltest::click(panel.hfButton());
        paneltest::click(panel.noiseReductionBtn());
        rig.settle();
        // The texts have the form group/command:data in hex, with nothing after the colon for a
        // query. In this file a set command is one above the query for the same state: 51 reports
        // the horizontal flip and 52 sets it, 85 reports noise reduction and 86 sets it.
        const QStringList sent = rig.hidCommands();
        EXPECT_EQ(sent.count(c.horizontalOn), 1);
        EXPECT_EQ(sent.size(), 2) << sent.join(' ').toStdString(); // each command once
        EXPECT_TRUE(rig.uvcWrites().isEmpty());
    }
}

// ---- UVC rows ----

TEST(FunctionsPanel, BacklightWritesTheTextsItRead)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    VXDeviceDetailCameraView panel(58);
    paneltest::click(panel.backlightCompensationBtn()); // before any read: nothing to write
    panel.setUvcControl(rig.controller, rig.uvcQueue);
    rig.settle();
    // The camera's range is kept as text and its maximum is 2. The switch is on only when the
    // current value equals that maximum, so a current value of 1 shows as off, whatever the early
    // click did to the switch.
    EXPECT_EQ(panel.maxBacklightCompensation(), QStringLiteral("2"));
    EXPECT_FALSE(panel.backlightCompensationBtn()->selected()); // current 1 is not the maximum
    rig.clearUvc();
    // The switch knows two values, so the first click writes the maximum, 0200, and the second the
    // minimum, 0000. The value 1 that the camera started with does not come back.
    paneltest::click(panel.backlightCompensationBtn());
    paneltest::click(panel.backlightCompensationBtn());
    rig.settle();
    EXPECT_EQ(rig.uvcWrites(), (QStringList{"backlight-compensation=0200", "backlight-compensation=0000"}));
}

TEST(FunctionsPanel, PrivacyWritesFocusAndNoControllerIsIgnored)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    VXDeviceDetailCameraView panel(6);
    panel.setUvcControl(nullptr, rig.uvcQueue);
    EXPECT_EQ(panel.uvcControl(), nullptr);
    panel.setUvcControl(rig.controller, rig.uvcQueue);
    rig.settle();
    // A focus of 50 counts as on, not just the 1 that the switch itself writes. So an exact
    // comparison with 1 would show this camera's privacy as off.
    EXPECT_TRUE(panel.protectBtn()->selected()); // focus-abs reads 50
    // Passing null does not detach the panel: the controller it already has stays, and the click
    // below still reaches the camera. Before the first controller, null leaves the panel without
    // one.
    panel.setUvcControl(nullptr, rig.uvcQueue);
    EXPECT_EQ(panel.uvcControl(), rig.controller);
    rig.clearUvc();
    paneltest::click(panel.protectBtn());
    rig.settle();
    EXPECT_EQ(rig.uvcWrites(), QStringList{"focus-abs=0000"});
}

TEST(FunctionsPanel, PanTiltSteps)
{
    struct Case {
        int direction;
        std::int32_t pan, tilt;
        QString written;
    };
    // 0 lowers tilt, 1 raises it and 2 lowers pan by the given step; 3, used in other tests,
    // raises pan. Both axes travel in one 8-byte control, so the axis that does not move must be
    // sent with its old value: in the last case pan stays 3600, 100e0000, while tilt goes from 0
    // to -129600, c005feff.
    const Case cases[] = {
        {1, 0, -36000, "pan-tilt-abs=00000000a06d0100"}, // tilt 93600
        {2, 0, 0, "pan-tilt-abs=c005feff00000000"},      // pan -129600
        {0, 3600, 0, "pan-tilt-abs=100e0000c005feff"},   // tilt -129600
    };
    for (const Case& c : cases) {
        VideoPanelWorld rig;
        rig.addUvcCamera();
        auto control = *rig.uvc->control(1, 13);
        QByteArray current;
        // Builds the 8 bytes the way the control holds them: pan, then tilt, each as 32 bits with
        // the low byte first. The mask turns a negative number into its two's complement bytes, so
        // -36000 becomes 6073ffff.
        for (std::int32_t value : {c.pan, c.tilt}) {
            for (int shift = 0; shift < 32; shift += 8) current.append(static_cast<char>((value >> shift) & 0xFF));
        }
        control.current = current;
        rig.uvc->setControl(1, 13, control);
        VXDeviceDetailCameraView panel(6);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        rig.clearUvc();
        // The step is in the control's own unit, 1/3600 of a degree, so 129600 is 36 degrees. It
        // is added to the position the camera holds: -36000 + 129600 = 93600 in the first case,
        // which is why the position is set before the panel reads.
        panel.setPanValue(c.direction, 129600);
        rig.settle();
        EXPECT_EQ(rig.uvcWrites(), QStringList{c.written});
    }
}

TEST(FunctionsPanel, UvcGoesOutOnThePagesQueueNeverTheMainThread)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    // The handler counts on the queue's thread while the checks read on the main thread, so the
    // counters are atomic. They are compared at the end, after settle, when the queued work is
    // done.
    std::atomic_int onMainThread{0};
    std::atomic_int offPageQueue{0};
    rig.uvc->setRequestHandler([&](platform::UvcRequest&) -> std::optional<bool> {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++onMainThread;
        if (!rig.uvcQueue->isCurrent()) ++offPageQueue;
        // No value leaves the request to the simulated camera, so the handler watches without
        // changing an answer. The privacy switch can still come on from the focus value further
        // down.
        return std::nullopt;
    });
    VXDeviceDetailCameraView panel(6);
    // The queue is held until the panel has asked: nothing is read before the queue runs, and the
    // panel shows the values once they arrive.
    std::binary_semaphore held{0};
    rig.uvcQueue->async([&held] { held.acquire(); });
    panel.setUvcControl(rig.controller, rig.uvcQueue);
    EXPECT_TRUE(rig.uvc->requests().empty());
    EXPECT_FALSE(panel.protectBtn()->selected());
    // Must come before settle, because the block occupies the queue and the panel's read waits
    // behind it. The block holds the semaphore by reference, so it also has to be released before
    // this scope ends.
    held.release();
    rig.settle();
    EXPECT_TRUE(panel.protectBtn()->selected());
    rig.clearUvc();
    paneltest::click(panel.protectBtn());
    // Direction 3 adds to pan: 0 + 129600 is 0x1fa40, written as 40fa0100. The list below also
    // fixes the order: the click's write goes out before the pan although both calls return at
    // once to the main thread.
    panel.setPanValue(3, 129600);
    rig.settle();
    EXPECT_EQ(rig.uvcWrites(), (QStringList{"focus-abs=0000", "pan-tilt-abs=40fa010000000000"}));
    EXPECT_EQ(onMainThread, 0);
    EXPECT_EQ(offPageQueue, 0);
}

TEST(FunctionsPanel, SessionTalksThroughAControllerOfItsOwnForTheHandedCamera)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    VXDeviceDetailCameraView panel(6);
    panel.setUvcControl(rig.controller, rig.uvcQueue);
    ASSERT_NE(panel.uvcSession(), nullptr);
    const std::shared_ptr<UVCController>& own = panel.uvcSession()->controller();
    ASSERT_NE(own, nullptr);
    // The controller that was handed over only names the camera. The session opens a second one
    // with the same location, so the panel's transfers stay off the page's controller, which other
    // threads may be using. uvcControl() keeps returning the handed one.
    EXPECT_NE(own, rig.controller);
    EXPECT_EQ(own->locationId(), kCameraLocation);
    EXPECT_EQ(panel.uvcControl(), rig.controller);
    rig.settle();
    EXPECT_TRUE(panel.protectBtn()->selected());
    // The same controller and queue again: the same session reads again.
    camera::CameraSession* session = panel.uvcSession();
    panel.setUvcControl(rig.controller, rig.uvcQueue);
    EXPECT_EQ(panel.uvcSession(), session);
}

TEST(FunctionsPanel, CameraGoneBeforeTheSessionOpenedItShowsAndWritesNothing)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    // The controller object is still valid here but its camera has left the bus, so the session
    // cannot open one of its own. The session itself must still exist, and the panel must take
    // clicks and pan steps without a controller behind it.
    rig.bus->removeDevice(kCameraLocation);
    VXDeviceDetailCameraView panel(6);
    panel.setUvcControl(rig.controller, rig.uvcQueue);
    ASSERT_NE(panel.uvcSession(), nullptr);
    EXPECT_FALSE(panel.uvcSession()->hasController());
    rig.settle();
    EXPECT_FALSE(panel.protectBtn()->selected());
    paneltest::click(panel.protectBtn());
    panel.setPanValue(3, 129600);
    rig.settle();
    // Looks at requests() instead of the writes, so a read would be noticed as well. Nothing was
    // cleared before, so this covers the whole life of the panel.
    EXPECT_TRUE(rig.uvc->requests().empty());
}

// A bus that notes, for every video-control handle it opened, the threads that used it.
class ThreadWatchingBus final : public platform::UvcBus {
public:
    explicit ThreadWatchingBus(std::shared_ptr<platform::UvcBus> inner) : inner_(std::move(inner)) {}

    std::vector<platform::UvcDeviceInfo> devices() override { return inner_->devices(); }
    std::unique_ptr<platform::UvcTransport> openVideoControl(const platform::UvcDeviceInfo& device) override
    {
        std::unique_ptr<platform::UvcTransport> transport = inner_->openVideoControl(device);
        // A failed open is passed on as null. Wrapping it would give the caller a handle that
        // looks usable and crashes at the first call into the missing inner one.
        if (!transport) return nullptr;
        // The handle gets a share in the record, not a pointer to the bus, so it can go on noting
        // its threads even when it outlives the bus that made it.
        return std::make_unique<Watched>(std::move(transport), seen_);
    }

    // Handles used from more than one thread; handles used at all.
    int sharedHandles() const
    {
        // Handles write to the record from the panels' threads, so each reading takes the same
        // mutex. An entry with two thread ids means that one handle was used from two threads.
        std::lock_guard lock(seen_->mutex);
        return static_cast<int>(std::count_if(seen_->threads.begin(), seen_->threads.end(),
                                              [](const auto& entry) { return entry.second.size() > 1; }));
    }
    int usedHandles() const
    {
        // An entry appears at the first open, close or request. A handle that was created and
        // merely asked for its interface number or descriptors is not in the record and does not
        // count as used.
        std::lock_guard lock(seen_->mutex);
        return static_cast<int>(seen_->threads.size());
    }

private:
    struct Seen {
        mutable std::mutex mutex;
        std::map<const void*, std::set<std::thread::id>> threads;
    };
    class Watched final : public platform::UvcTransport {
    public:
        Watched(std::unique_ptr<platform::UvcTransport> inner, std::shared_ptr<Seen> seen)
            : inner_(std::move(inner)), seen_(std::move(seen))
        {
        }
        std::uint8_t interfaceNumber() const override { return inner_->interfaceNumber(); }
        QByteArray classSpecificDescriptors() const override { return inner_->classSpecificDescriptors(); }
        // The comma notes the thread first and then returns the inner result. The lock is released
        // at the end of note(), before the transfer starts, so watching does not line up transfers
        // that would otherwise run at the same time.
        bool open() override { return note(), inner_->open(); }
        bool close() override { return note(), inner_->close(); }
        bool controlRequest(platform::UvcRequest& request) override { return note(), inner_->controlRequest(request); }

    private:
        void note()
        {
            std::lock_guard lock(seen_->mutex);
            seen_->threads[this].insert(std::this_thread::get_id());
        }
        std::unique_ptr<platform::UvcTransport> inner_;
        std::shared_ptr<Seen> seen_;
    };

    std::shared_ptr<platform::UvcBus> inner_;
    std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
};

// The page hands one controller to both panels; the camera-functions panel reads and writes on
// the page's queue while the image panel reads and writes on the "hid_queue". No handle on the
// camera, and so no controller, may be used by two threads. Every round starts from a fresh
// controller (no controls made yet), so both panels also make their controls at the same time,
// which the sanitizer builds watch.
TEST(CameraPanels, BothPanelsOfOnePageWorkAtOnceEachWithItsOwnHandle)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto watching = std::make_shared<ThreadWatchingBus>(rig.bus);
    // Has to be in place before the first controller is made, since controllers open their handles
    // through the current instance. One opened earlier would go past the watcher.
    platform::UvcBus::setInstance(watching);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::shared_ptr<UVCController> controller = UVCController::uvcControllerWithLocationId(kCameraLocation);
        ASSERT_NE(controller, nullptr);
        // Declared before image, so it is destroyed after it, and the pointer that image receives
        // stays valid for as long as image lives.
        VXDeviceDetailCameraView functions(6);
        VXDeviceDetailVideoView image(6);
        image.setCameraControlV(&functions);
        image.setRegisterSteps(rig.registers);
        functions.setUvcControl(controller, rig.uvcQueue);
        image.setUvcControl(controller);
        paneltest::click(functions.protectBtn());
        functions.setPanValue(3, 3600);
        // Handing over the same pair again asks the same session for another read, queued behind
        // the click's write. Without it the switch could be left with the result of the first
        // read, which knew nothing of the click.
        functions.setUvcControl(controller, rig.uvcQueue);
        image.loadUVCData();
        rig.settle();
        // Each panel shows what the camera holds.
        EXPECT_EQ(image.brightnessSlider()->value(), 10);
        // Privacy was clicked before the first values arrived (so it switched on), and focus was
        // read again after the write.
        EXPECT_TRUE(functions.protectBtn()->selected());
        // Both write while the other works.
        paneltest::click(functions.protectBtn());
        // setValue moves the slider and sliderBrightness is its action; together they give exactly
        // one write. -3 is 0xfffd in 16 bits and goes out as fdff, low byte first.
        image.brightnessSlider()->setValue(-3);
        image.sliderBrightness();
        functions.setUvcControl(controller, rig.uvcQueue);
        rig.settle();
        EXPECT_FALSE(functions.protectBtn()->selected());
        const QStringList writes = rig.uvcWrites();
        // The writes are compared per control, because the two panels send from different queues
        // and the order between them is open. Within one control the order is fixed: privacy on
        // from the first click, off from the second.
        EXPECT_EQ(writes.filter(QStringLiteral("focus-abs=")),
                  (QStringList{QStringLiteral("focus-abs=0100"), QStringLiteral("focus-abs=0000")}));
        EXPECT_EQ(writes.filter(QStringLiteral("pan-tilt-abs=")).size(), 1);
        EXPECT_EQ(writes.filter(QStringLiteral("brightness=")), QStringList{QStringLiteral("brightness=fdff")});
        EXPECT_EQ(rig.uvc->currentValue(3, 2), QByteArray::fromHex("fdff"));
        // Puts the brightness back to 10, 0a00, as the next round checks for 10 after its first
        // read. The lambda runs at once and changes a copy, so the range stays as it was. Privacy
        // has already ended off, and the pan is left where it is: only the number of its writes is
        // checked.
        rig.uvc->setControl(3, 2, [&] {
            auto control = *rig.uvc->control(3, 2);
            control.current = QByteArray::fromHex("0a00");
            return control;
        }());
        rig.clearUvc();
    }
    // One handle per panel and round; the page's own controller is never used for a transfer.
    EXPECT_EQ(watching->sharedHandles(), 0);
    // 40 rounds with two panels make 80. If the page's controller opened or used a handle in every
    // round there would be 120, and if the panels shared one controller there would be 40.
    EXPECT_EQ(watching->usedHandles(), 80);
}

// ---- vendor replies ----

TEST(FunctionsPanelHid, ReplyTable)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(33);
    VXDeviceDetailCameraView panel(33);
    panel.setHidDevice(rig.record);
    struct Case {
        QByteArray report;
        int metering, focusArea;
    };
    // The cases run one after another on the same panel, so each row also holds what the rows
    // before it left. A metering value is the index plus one: 02 gives 1, while 05 and 00 match
    // none of the four entries and change nothing. A focus area value is the index itself: 01
    // gives 1, and 02 is ignored.
    const Case cases[] = {
        {frame(11, 15, QByteArray::fromHex("02")), 1, 0}, {frame(11, 15, QByteArray::fromHex("05")), 1, 0},
        {frame(6, 96, QByteArray::fromHex("01")), 1, 1},  {frame(6, 96, QByteArray::fromHex("02")), 1, 1},
        {frame(11, 15, QByteArray::fromHex("00")), 1, 1},
    };
    for (const Case& c : cases) {
        rig.camera->sendInputReport(c.report);
        rig.settle();
        EXPECT_EQ(panel.meteringPopUpButton()->itemIndex(), c.metering) << c.report.toHex().toStdString();
        EXPECT_EQ(panel.focusAreaPopUpButton()->itemIndex(), c.focusArea) << c.report.toHex().toStdString();
    }
    // Replies 85, 53 and 108 carry noise reduction, the vertical flip and custom mode. For the
    // first two the reply also moves the saved value, so a later restore keeps what the camera
    // reported and not the panel's defaults.
    rig.camera->sendInputReport(frame(6, 85, QByteArray::fromHex("01")));
    rig.camera->sendInputReport(frame(6, 53, QByteArray::fromHex("01")));
    rig.camera->sendInputReport(frame(6, 108, QByteArray::fromHex("01")));
    rig.settle();
    EXPECT_TRUE(panel.noiseReductionBtn()->selected());
    EXPECT_TRUE(panel.lastNoiseRedution());
    EXPECT_TRUE(panel.vfButton()->selected());
    EXPECT_TRUE(panel.lastVf());
    EXPECT_TRUE(panel.customModeBtn()->selected());
    // A refused custom mode is read again.
    rig.camera->clearWrites();
    rig.camera->sendInputReport(frame(6, 109, QByteArray::fromHex("21")));
    rig.settle();
    EXPECT_EQ(rig.hidCommands(), QStringList{"6/108:"});
}

// The W320 4K, the Y410 and the Y480 answer a flip query with its state in the data byte, byte 7:
// [7, 6, 0x33 or 0x35, 0, 0, 1, 1, state]. A state read from another byte would show a flipped
// picture as upright, and the panel's restore (Cancel, the end of the application) would then
// write "upright" to the camera.
TEST(FunctionsPanelHid, FlipRepliesCarryTheirStateInByte7)
{
    struct Case {
        std::uint64_t type;
        QByteArray data; // from byte 7
        bool on;
    };
    const Case cases[] = {
        {15, QByteArray::fromHex("01"), true},
        {15, QByteArray::fromHex("00"), false},
        {32, QByteArray::fromHex("01"), true},
        {32, QByteArray::fromHex("00"), false},
        {33, QByteArray::fromHex("01"), true},
        {33, QByteArray::fromHex("00"), false},
        // A byte after the state is not the state.
        {32, QByteArray::fromHex("0001"), false},
        {15, QByteArray::fromHex("0100"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, %2").arg(c.type).arg(QString::fromLatin1(c.data.toHex())).toStdString());
        VideoPanelWorld rig;
        rig.addHidCamera(c.type);
        VXDeviceDetailCameraView panel(c.type);
        panel.setHidDevice(rig.record);
        // Each switch starts the other way round, so that the reply must move it.
        panel.hfButton()->setSelected(!c.on);
        panel.vfButton()->setSelected(!c.on);
        // 0x33 is 51 and 0x35 is 53, the replies for the horizontal and the vertical flip. The
        // assertion makes sure the report was delivered; otherwise a failure below could be taken
        // for a wrong reading of the bytes.
        ASSERT_TRUE(rig.hidDevice->sendInputReport(frame(6, 0x33, c.data)));
        ASSERT_TRUE(rig.hidDevice->sendInputReport(frame(6, 0x35, c.data)));
        rig.settle();
        EXPECT_EQ(panel.hfButton()->selected(), c.on);
        EXPECT_EQ(panel.lastHf(), c.on);
        EXPECT_EQ(panel.vfButton()->selected(), c.on);
        EXPECT_EQ(panel.lastVf(), c.on);
    }
}

// What the camera said is what the restore writes back: a flipped W320 4K or Y410 stays flipped.
TEST(FunctionsPanelHid, RestoreWritesTheFlipsTheCameraReported)
{
    for (const std::uint64_t type : {15, 32}) {
        SCOPED_TRACE(type);
        VideoPanelWorld rig;
        rig.addHidCamera(type);
        VXDeviceDetailCameraView panel(type);
        panel.setHidDevice(rig.record);
        ASSERT_TRUE(rig.hidDevice->sendInputReport(frame(6, 0x33, QByteArray::fromHex("01"))));
        ASSERT_TRUE(rig.hidDevice->sendInputReport(frame(6, 0x35, QByteArray::fromHex("01"))));
        rig.settle();
        // saveLastValue is not called here: the replies alone must have filled the saved state.
        // Clearing now leaves only what returnLast sends, and that includes further commands,
        // hence contains instead of a comparison of the whole list.
        rig.webcam->clearWrites();
        panel.returnLast();
        rig.settle();
        const QStringList sent = rig.hidCommands();
        EXPECT_TRUE(sent.contains(QStringLiteral("6/54:01"))) << sent.join(' ').toStdString();
        EXPECT_TRUE(sent.contains(QStringLiteral("6/52:01"))) << sent.join(' ').toStdString();
    }
}

TEST(FunctionsPanelHid, OrientationRepliesAndTheConfirmation)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(32);
    VXDeviceDetailCameraView panel(32);
    panel.setHidDevice(rig.record);
    rig.webcam->sendInputReport(frame(6, 91, QByteArray::fromHex("01")));
    rig.settle();
    EXPECT_EQ(panel.hvbPopUpButton()->itemIndex(), 1);
    // 02 is no orientation the menu has, so the choice made by the reply before it stays at 1.
    rig.webcam->sendInputReport(frame(6, 91, QByteArray::fromHex("02")));
    rig.settle();
    EXPECT_EQ(panel.hvbPopUpButton()->itemIndex(), 1);
    // A version reply means nothing here.
    rig.webcam->sendInputReport(frame(2, 9, QByteArray::fromHex("020102")));
    rig.settle();
    rig.webcam->clearWrites();
    // Setting the index and calling the handler together stand for the user's choice. The choice
    // alone sends just a query; the set command 92 waits for the confirmation below.
    panel.hvbPopUpButton()->setItemIndex(0);
    panel.handleHVBSelected();
    rig.settle();
    EXPECT_FALSE(rig.hidCommands().contains("6/92:00"));
    EXPECT_TRUE(rig.hidCommands().contains("6/91:")); // read at once
    panel.hvbPopUpView()->confirmButtonAction();
    rig.settle();
    EXPECT_TRUE(rig.hidCommands().contains("6/92:00"));
    // Closed, the confirmation is there for the next choice (the panel deletes it when it goes).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(panel.hvbPopUpView(), nullptr);
    EXPECT_FALSE(panel.hvbPopUpView()->isVisible());
    rig.webcam->clearWrites();
    panel.hvbPopUpButton()->setItemIndex(1);
    panel.handleHVBSelected();
    rig.settle();
    panel.hvbPopUpView()->confirmButtonAction();
    rig.settle();
    EXPECT_TRUE(rig.hidCommands().contains("6/92:01"));
}

TEST(FunctionsPanelHid, CustomModeGateComparesVersionTexts)
{
    struct Case {
        const char* bytes;
        bool kept;
    };
    // The last two cases show the difference to a numeric comparison: 020110 ends in 16, which is
    // more than 3, but as text its 1 sorts before 3 and custom mode is dropped. 030000 is kept
    // because the first part already decides.
    for (const Case& c : {Case{"020102", false}, Case{"020103", true}, Case{"020110", false}, Case{"030000", true}}) {
        SCOPED_TRACE(c.bytes);
        VideoPanelWorld rig;
        rig.addHidCamera(33);
        VXDeviceDetailCameraView panel(33);
        panel.setHidDevice(rig.record);
        // isVisible() is false for every child of a hidden window, so without this the cases that
        // keep custom mode would fail.
        panel.show();
        rig.camera->sendInputReport(frame(2, 9, QByteArray::fromHex(c.bytes) + QByteArray(3, '\0')));
        rig.settle();
        EXPECT_EQ(panel.isCustomModeOn(), c.kept);
        EXPECT_EQ(panel.customModeBtn()->isVisible(), c.kept);
        EXPECT_EQ(panel.customModeTextField()->isVisible(), c.kept);
    }
}

struct CaptureRig {
    // The order of the members matters: the manager is built with the clock of this world, so the
    // world is made first and destroyed last.
    VideoPanelWorld rig;
    std::shared_ptr<platform::SimCaptureBackend> backend = platform::SimCaptureBackend::create();
    std::shared_ptr<VXDeviceAVCaptureManager> capture = VXDeviceAVCaptureManager::create(backend, rig.world.clock);
    CaptureRig() { VXDeviceAVCaptureManager::setShared(capture); }
    // Runs before the members are destroyed, so the shared manager is withdrawn while its clock
    // still exists, and no later test finds the manager of this one.
    ~CaptureRig() { VXDeviceAVCaptureManager::setShared(nullptr); }
};

TEST(FunctionsPanelHid, HdrAcknowledgementRestartsTheCaptureOnce)
{
    CaptureRig capture;
    VideoPanelWorld& rig = capture.rig;
    rig.addHidCamera(33);
    // The speed is given twice, to the record and to the panel's constructor. With both at USB 3
    // the HDR switch starts enabled, which the assertion below needs.
    rig.record->setUsb_3_0_state(true);
    VXDeviceDetailCameraView panel(33, true);
    panel.setHidDevice(rig.record);
    ASSERT_TRUE(panel.HDRBtn()->isEnabled());
    const std::uint64_t before = capture.capture->sessionRequestID();
    // 20 is taken as accepted and 01, further down, as refused. Accepting asks for one new capture
    // session, so the request id goes up by one, and blocks the switch until the wait of at most
    // 1000 ms is over.
    rig.camera->sendInputReport(frame(6, 30, QByteArray::fromHex("20")));
    rig.settle();
    EXPECT_FALSE(panel.HDRBtn()->isEnabled());
    EXPECT_TRUE(panel.isWaiting());
    EXPECT_EQ(capture.capture->sessionRequestID(), before + 1);
    // A disabled switch neither toggles nor sends.
    rig.camera->clearWrites();
    panel.HDRChecked();
    rig.settle();
    EXPECT_FALSE(panel.HDRBtn()->selected());
    EXPECT_TRUE(rig.hidCommands().isEmpty());
    rig.advanceMs(1000);
    EXPECT_TRUE(panel.HDRBtn()->isEnabled());
    EXPECT_FALSE(panel.isWaiting());
    // Goes well past the end of the wait, so a second restart hanging on a later timer would show
    // up in the request id.
    rig.advanceMs(2000);
    EXPECT_EQ(capture.capture->sessionRequestID(), before + 1);
    // Refused: the state is read again and nothing restarts.
    rig.camera->clearWrites();
    rig.camera->sendInputReport(frame(6, 30, QByteArray::fromHex("01")));
    rig.settle();
    EXPECT_EQ(rig.hidCommands(), QStringList{"6/29:"});
    EXPECT_EQ(capture.capture->sessionRequestID(), before + 1);
}

TEST(FunctionsPanelHid, HdrIsOffOnUsb2AndOnSixtyFrames)
{
    VideoPanelWorld rig;
    rig.addHidCamera(33);
    rig.record->setUsb_3_0_state(false);
    VXDeviceDetailCameraView slow(33, false);
    slow.setHidDevice(rig.record);
    EXPECT_FALSE(slow.HDRBtn()->isEnabled());
    // On USB 2 the panel does not even ask for the HDR state: 29 is the HDR query, and a reply to
    // it could only concern a switch that stays disabled.
    slow.loadHIDData();
    rig.settle();
    EXPECT_FALSE(rig.hidCommands().contains("6/29:"));

    struct Delegate : VXResolutionDelegate {
        QStringList heard;
        void deviceSetResolutionWithWidth(std::int32_t w, std::int32_t h, std::int32_t max, std::int32_t min) override
        {
            heard << QStringLiteral("%1x%2@%3-%4").arg(w).arg(h).arg(max).arg(min);
        }
    } delegate;
    slow.setResolutionDelegate(&delegate);
    slow.handleResolutionSelected(0);
    slow.handleResolutionSelected(2); // past the USB 2 table
    EXPECT_EQ(delegate.heard, QStringList{"1920x1080@30-30"});
    EXPECT_FALSE(slow.HDRBtn()->isEnabled()); // USB 2 leaves the switch alone

    // Built after the checks on slow are done, since this constructor sets the class-wide USB flag
    // to true and slow would then see it too.
    VXDeviceDetailCameraView fast(33, true);
    fast.setResolutionDelegate(&delegate);
    // On USB 3 index 1 is 60 frames, which turns HDR off, and index 2 is 30 frames, which turns it
    // on again. The same index 2 lies past the end of the USB 2 table. Both panels report to one
    // delegate, so mid(1) skips the entry from slow.
    fast.handleResolutionSelected(1);
    EXPECT_FALSE(fast.HDRBtn()->isEnabled());
    fast.handleResolutionSelected(2);
    EXPECT_TRUE(fast.HDRBtn()->isEnabled());
    EXPECT_EQ(delegate.heard.mid(1), (QStringList{"1920x1080@60-60", "1920x1080@30-30"}));
}

// ---- reset and restore ----

TEST(FunctionsPanelMemory, ResetPerType)
{
    {
        // A privacy camera: focus "1", the flips end off, the zoom at its widest (its minimum, 100)
        // between the two flips.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        VXDeviceDetailCameraView panel(6);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        // With vertical on, the two flip steps can be told apart. Horizontal goes off first while
        // vertical still holds, giving 2 or 0200; after the zoom vertical goes off too, giving
        // 0000. The zoom minimum of 100 is 0x64, written 6400.
        panel.vfButton()->setSelected(true);
        rig.clearUvc();
        panel.reset();
        rig.settle();
        EXPECT_EQ(rig.uvcWrites(), (QStringList{"focus-abs=0100", "roll-abs=0200", "zoom-abs=6400", "roll-abs=0000"}));
    }
    {
        // A camera without a zoom control: no zoom step.
        VideoPanelWorld rig;
        rig.addUvcCamera({"zoom-abs"});
        VXDeviceDetailCameraView panel(6);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        panel.vfButton()->setSelected(true);
        rig.clearUvc();
        panel.reset();
        rig.settle();
        EXPECT_EQ(rig.uvcWrites(), (QStringList{"focus-abs=0100", "roll-abs=0200", "roll-abs=0000"}));
    }
    {
        // Without a privacy switch the focus is left alone; the backlight ends at its minimum.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        VXDeviceDetailCameraView panel(58);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        rig.clearUvc();
        panel.reset();
        rig.settle();
        // Reset writes the flips even when they are already off, so 0000 appears twice. The
        // backlight goes between the first flip and the zoom.
        EXPECT_EQ(rig.uvcWrites(),
                  (QStringList{"roll-abs=0000", "backlight-compensation=0000", "zoom-abs=6400", "roll-abs=0000"}));
    }
    {
        // 32: the flips and noise reduction off over HID, the orientation back to landscape at once;
        // the zoom at its widest over UVC.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        rig.addHidCamera(32);
        VXDeviceDetailCameraView panel(32);
        panel.setHidDevice(rig.record);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        // Sets the menu without its handler, so nothing is sent and reset has a portrait choice to
        // undo. Unlike a choice by the user, reset sends 92 without waiting for the confirmation.
        panel.hvbPopUpButton()->setItemIndex(1);
        rig.webcam->clearWrites();
        rig.clearUvc();
        panel.reset();
        rig.settle();
        EXPECT_EQ(rig.hidCommands(), (QStringList{"6/52:00", "6/86:00", "6/54:00", "6/92:00"}));
        EXPECT_EQ(rig.uvcWrites(), QStringList{"zoom-abs=6400"});
        EXPECT_EQ(panel.hvbPopUpButton()->itemIndex(), 0);
        // Already landscape: no orientation command.
        rig.webcam->clearWrites();
        panel.reset();
        rig.settle();
        EXPECT_FALSE(rig.hidCommands().contains("6/92:00"));
    }
    {
        // 33: metering and focus area end on face; when they already are, nothing is sent for them.
        VideoPanelWorld rig;
        rig.addHidCamera(33);
        VXDeviceDetailCameraView panel(33, true);
        panel.setHidDevice(rig.record);
        rig.camera->clearWrites();
        panel.reset();
        rig.settle();
        // Noise reduction ends on for 33, 86:01, where 32 ends with it off. Face is index 3 for
        // metering and goes out as 04, and index 1 for the focus area, sent as 01. The first reset
        // leaves both menus on face, so the second one skips those two commands.
        EXPECT_EQ(rig.hidCommands(), (QStringList{"6/52:00", "6/86:01", "6/54:00", "11/16:04", "6/97:01"}));
        rig.camera->clearWrites();
        panel.reset();
        rig.settle();
        EXPECT_EQ(rig.hidCommands(), (QStringList{"6/52:00", "6/86:01", "6/54:00"}));
    }
}

TEST(FunctionsPanelMemory, ReturnLastRestoresTheSavedState)
{
    {
        // UVC flips: vertical first, then horizontal, each through its action.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        VXDeviceDetailCameraView panel(10);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        panel.saveLastValue();
        paneltest::click(panel.hfButton());
        paneltest::click(panel.vfButton());
        rig.settle();
        rig.clearUvc();
        panel.returnLast();
        rig.settle();
        // The saved state is privacy on, read from a focus of 50, and both flips off. Privacy is
        // written back as 1, not 50. Both flips together are 3; taking vertical off leaves 1,
        // 0100, and taking horizontal off leaves 0000.
        EXPECT_EQ(rig.uvcWrites(), (QStringList{"focus-abs=0100", "roll-abs=0100", "roll-abs=0000"}));
        EXPECT_FALSE(panel.hfButton()->selected());
        EXPECT_FALSE(panel.vfButton()->selected());
    }
    {
        // Without a privacy switch "focus-abs" is not touched (it is the real focus of 31).
        VideoPanelWorld rig;
        rig.addUvcCamera();
        VXDeviceDetailCameraView panel(31);
        panel.setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        // Nothing was changed since the read, so the flips already match the saved state and send
        // nothing either. This differs from reset, which writes them in any case.
        rig.clearUvc();
        panel.returnLast();
        rig.settle();
        EXPECT_TRUE(rig.uvcWrites().isEmpty());
    }
    {
        // Vendor cameras: the switches are set straight and the four commands go out once.
        VideoPanelWorld rig;
        rig.addHidCamera(15);
        VXDeviceDetailCameraView panel(15);
        panel.setHidDevice(rig.record);
        panel.saveLastValue();
        panel.hfButton()->setSelected(true);
        rig.webcam->clearWrites();
        panel.returnLast();
        rig.settle();
        EXPECT_FALSE(panel.hfButton()->selected());
        // Only the horizontal switch was changed, yet all four commands are expected, with
        // vertical, 54, before horizontal, 52. Reset sends these two the other way round.
        EXPECT_EQ(rig.hidCommands(), (QStringList{"6/54:00", "6/52:00", "6/86:00", "6/30:00"}));
    }
}

TEST(FunctionsPanelTeardown, LateTimersAndRepliesTouchNothing)
{
    CaptureRig capture;
    VideoPanelWorld& rig = capture.rig;
    rig.addUvcCamera();
    rig.addHidCamera(33);
    rig.record->setUsb_3_0_state(true);
    // Held by a pointer so that it can be destroyed in the middle of the test, while the rig and
    // its queue, clock and cameras go on.
    auto panel = std::make_unique<VXDeviceDetailCameraView>(33, true);
    panel->setHidDevice(rig.record);
    panel->setUvcControl(rig.controller, rig.uvcQueue); // read results queued
    rig.camera->sendInputReport(frame(6, 30, QByteArray::fromHex("20")));
    rig.settle();
    ASSERT_TRUE(panel->isWaiting());
    // Queues another read and does not settle, so its result can arrive when the panel is already
    // gone. The HDR wait is still running at this point as well.
    panel->setUvcControl(rig.controller, rig.uvcQueue);
    // This is the reset of the unique_ptr: it destroys the panel. The panel's own reset would be
    // panel->reset().
    panel.reset();
    rig.camera->sendInputReport(frame(6, 30, QByteArray::fromHex("20")));
    // Goes beyond the 1000 ms of the HDR wait, so its timer would fire now if it were still alive.
    // There is nothing to compare afterwards: the test passes when nothing touches the destroyed
    // panel.
    rig.advanceMs(2000);
    SUCCEED();
}

TEST(FunctionsPanelScreenshot, PanelsPerType)
{
    for (std::uint64_t type : {33, 32, 58, 6}) {
        VideoPanelWorld rig;
        rig.addUvcCamera();
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, Qt::white);
        page.setPalette(palette);
        // Gives the panel more than enough height for its layout. Once the values have arrived the
        // page is cut down to the panel's own height, so the picture has no empty strip below it.
        page.resize(360, 900);
        auto* panel = new VXDeviceDetailCameraView(type, true);
        panel->layoutWithSuperView(&page, nullptr);
        panel->setUvcControl(rig.controller, rig.uvcQueue);
        rig.settle();
        page.resize(360, panel->height());
        // Only the saving is checked, by the non-empty result. The picture is not compared with
        // anything, so a change in looks does not fail here.
        EXPECT_FALSE(
            widgettest::saveScreenshot(page.grab().toImage(), QStringLiteral("panels/camera-panel-type-%1").arg(type))
                .isEmpty());
    }
}

} // namespace
