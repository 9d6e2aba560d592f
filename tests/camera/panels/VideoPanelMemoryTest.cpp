// The image panel's setting memory: filter presets and the Custom preset, naming the preset the
// camera's values match, Reset, Save, Cancel (also at quit) and the one reload of an empty read.
#include "PanelTestSupport.h"
#include "VideoPanelFixture.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/core/services/PexonCameralibControl.h"
#include "devices/core/services/PexonRegisterAccess.h"
#include "foundation/log/VXLogger.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/core/NotificationCenter.h"
#include "support/EventLoop.h"
#include "widgets/Screenshot.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/base/VXHostWindow.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

using namespace videopaneltest;

namespace {

// Gives the four hex digits that a 16-bit UVC write shows in the list of writes, low byte first:
// 10 gives "0a00", 4600 (0x11F8) gives "f811" and -3 gives "fdff", because the masks work on the
// two's-complement bits. Bits above the sixteenth are dropped, so expected values must fit in 16
// bits.
QString le16(int value)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    return QString::fromLatin1(bytes.toHex());
}

TEST(ImagePanelPresets, LooksRunWithAutomaticExposureAndLockTheSliders)
{
    // The panel is put into manual exposure before the pick, so the automatic-exposure write that
    // has to come first is a real change of state. The list of the looks has no standard entry,
    // which shifts it by one against the presets: item 0 is preset 1, and getFilterData(1) holds
    // the values to expect.
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.useRecord(58, QStringLiteral("230"));
    auto panel = rig.openPanel(58);
    panel->EVBtn()->setSelected(false);
    // Drops what opening the panel wrote, so that the first entry of the list below belongs to the
    // pick.
    rig.clearUvc();
    paneltest::pick(panel->filterPopUpButton(), 0); // "BlackWhite"
    rig.settle();
    const auto look = panel->getFilterData(1);
    const QStringList writes = rig.uvcWrites();
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes.first(), QStringLiteral("auto-exposure-mode=08")); // automatic exposure first
    EXPECT_TRUE(writes.contains(QStringLiteral("brightness=") + le16(look.FS_BrightnessValue)));
    EXPECT_TRUE(writes.contains(QStringLiteral("hue=") + le16(look.FS_HueValue)));
    EXPECT_EQ(panel->filter(), 1);
    EXPECT_FALSE(panel->brightnessSlider()->isEnabled());
    EXPECT_FALSE(panel->EVBtn()->isEnabled());
    EXPECT_FALSE(panel->wbBtn()->isEnabled());
}

// Picking Custom takes its values from one of three places: the values a load pass stored, else
// row 3 of the type's table, else the controls' defaults. With this camera that means brightness
// 10 for type 6 after a read, the table's value for type 6 without one, and 0 for type 58 without
// one.
TEST(ImagePanelPresets, CustomTakesTheStoredPresetElseTheTableOrTheDefaults)
{
    struct Case {
        std::uint64_t type;
        bool read; // a load pass stored the values read as the Custom preset
        int brightness;
    };
    VideoPanelWorld probe;
    // The expected number is asked of the table itself, so the case still holds when the look
    // values are changed.
    const int tableRow3 = VXDeviceDetailVideoView(6).getFilterData(3).FS_BrightnessValue;
    const Case cases[] = {{6, false, tableRow3}, {58, false, 0}, {6, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.read ? " read" : ""));
        VideoPanelWorld rig;
        rig.addUvcCamera();
        std::unique_ptr<VXDeviceDetailVideoView> panel;
        if (c.read) {
            panel = rig.openPanel(c.type);
        } else {
            panel = std::make_unique<VXDeviceDetailVideoView>(c.type);
            // loadUVC gives the panel its controller while the Custom preset is still unfilled.
            // Opening it the usual way would store the camera's brightness of 10, and the table
            // and default cases could not be told apart from the read one.
            panel->loadUVC(rig.controller);
        }
        rig.settle();
        rig.clearUvc();
        panel->filterPopUpButton()->setItemIndex(2); // "Custom", as a pick does
        panel->handleFilterSelected();
        EXPECT_EQ(panel->filter(), 3);
        rig.settle();
        // The number itself is checked on the wire, since filter() is 3 in all three cases and
        // says nothing about where the values came from.
        EXPECT_TRUE(rig.uvcWrites().contains(QStringLiteral("brightness=") + le16(c.brightness)))
            << rig.uvcWrites().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(panel->brightnessSlider()->isEnabled());
    }
}

// On type 33 the camera owns the preset. The pick sends one HID command and leaves filter() as it
// was; the panel's preset changes when the camera reports a code, for which 09 stands for item 3
// and preset 6. No slider value goes out over UVC.
TEST(ImagePanelPresets, StyleCameraSendsItsCodeOnly)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    rig.addHidCamera(33);
    auto panel = rig.openPanel(33);
    // Lets the reads that opening started finish, so that clearing the writes leaves the pick's
    // command as the first one.
    rig.advanceMs(1000);
    rig.camera->clearWrites();
    rig.clearUvc();
    const std::int64_t before = panel->filter();
    paneltest::pick(panel->filterPopUpButton(), 3);
    rig.settle();
    // Commands read as group/command:payload in hex. value(0) gives an empty string on an empty
    // list, so a missing command fails the comparison instead of reading past the end.
    EXPECT_EQ(rig.hidCommands().value(0), QStringLiteral("6/40:09"));
    EXPECT_TRUE(rig.uvcWrites().isEmpty());
    EXPECT_EQ(panel->filter(), before);
}

// checkCurrentFilter compares the sliders with the type's looks, stores the result as lastFilter
// and unlocks the sliders when the result is 3, Custom. Type 33 answers 0 without any slider being
// moved to a look.
TEST(ImagePanelPresets, NamingTheActivePreset)
{
    {
        // The style camera names its own preset.
        VXDeviceDetailVideoView panel(33);
        EXPECT_EQ(panel.checkCurrentFilter(), 0);
    }
    struct Case {
        std::uint64_t type;
        std::int64_t row; // the look the sliders are moved to
        bool hueDiffers;
        std::int64_t result;
    };
    const Case cases[] = {
        {2, 0, false, 0},  // only 1, 2 and 3 stay at standard
        {10, 0, false, 3}, // a standard match ends as Custom
        {10, 1, false, 1},
        {2, 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.row));
        VXDeviceDetailVideoView panel(c.type);
        const auto values = panel.getFilterData(c.row);
        for (VXSlider* slider :
             {panel.brightnessSlider(), panel.contrastSlider(), panel.sharpenSlider(), panel.saturationSlider()}) {
            // The ranges are widened before the values are set, so that no look value is clipped.
            // A clipped slider would no longer equal its table row, and the match would end as
            // Custom for the wrong reason.
            slider->setRange(-1000, 10000);
        }
        panel.brightnessSlider()->setValue(values.FS_BrightnessValue);
        panel.contrastSlider()->setValue(values.FS_ContrastValue);
        panel.sharpenSlider()->setValue(values.FS_SharpenValue);
        panel.saturationSlider()->setValue(values.FS_SaturationValue);
        panel.wbBtn()->setSelected(true);
        EXPECT_EQ(panel.checkCurrentFilter(), c.result);
        EXPECT_EQ(panel.lastFilter(), c.result);
        // The named looks lock the sliders and Custom frees them, so the enabled state has to
        // follow the same result.
        EXPECT_EQ(panel.brightnessSlider()->isEnabled(), c.result == 3);
    }
    {
        // The W110 models: a look whose hue differs is Custom; manual exposure is always Custom.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        rig.useRecord(58, QStringLiteral("230"));
        auto panel = rig.openPanel(58);
        // At this point the camera's automatic exposure is on, so the values decide the result.
        // The next check switches it off, which is enough for Custom by itself and also has to
        // free the exposure slider.
        EXPECT_EQ(panel->checkCurrentFilter(), 3);
        panel->EVBtn()->setSelected(false);
        EXPECT_EQ(panel->checkCurrentFilter(), 3);
        EXPECT_TRUE(panel->EVSlider()->isEnabled());
    }
}

// ---- Reset ----

TEST(ImagePanelReset, AsksFirstAndNeedsAController)
{
    VideoPanelWorld rig;
    VXDeviceDetailVideoView bare(6);
    int asked = 0;
    // The injected question stands in for the dialog. Counting its calls shows that a panel
    // without a controller stops before asking.
    bare.setResetQuestion([&asked](bool, auto) { ++asked; });
    bare.reset(); // no controller: only the error line
    EXPECT_EQ(asked, 0);

    rig.addUvcCamera();
    auto panel = rig.openPanel(32);
    bool orientation = false;
    std::function<void(qint64)> answer;
    panel->setResetQuestion([&](bool orientationCamera, std::function<void(qint64)> reply) {
        // The reply is kept and not called, so the test can look at the state between question and
        // answer.
        orientation = orientationCamera;
        answer = std::move(reply);
    });
    panel->reset();
    // An empty std::function throws when called, so the test must stop here if the question never
    // came.
    ASSERT_TRUE(answer);
    EXPECT_TRUE(orientation);
    // Cleared after the question and before the answer, so a write found below can come from the
    // answer alone. The answers are numbers: 0 cancels, 1 goes ahead.
    rig.clearUvc();
    answer(0); // Cancel
    rig.settle();
    EXPECT_TRUE(rig.uvcWrites().isEmpty());
}

// The reset question is the desktop's kind of dialog: Escape cancels it, Return takes Continue; and
// it belongs to its camera: unplugged (its panel gone), the question goes too.
TEST(ImagePanelReset, TheQuestionAnswersTheKeyboardAndGoesWithTheCamera)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(800, 520);
    window.show();
    // The host window is shared by the whole process and holds the address of a local variable. It
    // is set back to null at the end of the test, before the window goes away.
    VXHostWindow::setMainWindow(&window);
    // Without an active window QApplication::focusWidget() is null and the key presses have no
    // target.
    QApplication::setActiveWindow(&window);
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(46);
    // Looks the dialog up afresh on each call, among the direct children of the central widget, so
    // no pointer to a deleted dialog is kept between steps.
    const auto question = [&]() -> VXAlertController* {
        const auto shown = window.centralWidget()->findChildren<VXAlertController*>(Qt::FindDirectChildrenOnly);
        return shown.isEmpty() ? nullptr : shown.first();
    };
    const auto key = [&](Qt::Key pressed) {
        // In a lambda this assertion leaves the lambda and not the test. The check on question()
        // after the key press then fails, since the dialog is still there.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), pressed);
        rig.settle();
        // Outside a running event loop, Qt does not carry out deleteLater() while events are
        // processed. Without this call a closed dialog would still be found as a child.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    rig.clearUvc();
    panel->reset();
    rig.settle();
    ASSERT_NE(question(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(rig.uvcWrites().isEmpty());

    panel->reset();
    rig.settle();
    ASSERT_NE(question(), nullptr);
    key(Qt::Key_Return);
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(rig.uvcWrites().contains(QStringLiteral("brightness=0000")));

    panel->reset();
    rig.settle();
    ASSERT_NE(question(), nullptr);
    // This is the unique_ptr's reset, which destroys the panel, and not the panel's own reset()
    // called three lines above.
    panel.reset();
    rig.settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(question(), nullptr);
    VXHostWindow::setMainWindow(nullptr);
}

// Type 46 has no filter row, so its preset stays 3. The numbers are little-endian: contrast 32 is
// "2000", saturation 60 is "3c00", and exposure 312 (0x0138) is "38010000" in four bytes. The
// exposure is the fixed default of this type, at position 8 of the steps; the camera's own default
// would be 156.
TEST(ImagePanelReset, WritesTheDefaultsAndConfirms)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(46);
    panel->setResetQuestion([](bool, std::function<void(qint64)> reply) { reply(1); });
    rig.clearUvc();
    panel->reset();
    rig.settle();
    const QStringList writes = rig.uvcWrites();
    // The sliders' defaults reach the camera, then every control's own default.
    EXPECT_TRUE(writes.contains(QStringLiteral("brightness=0000")));
    EXPECT_TRUE(writes.contains(QStringLiteral("contrast=2000")));
    EXPECT_TRUE(writes.contains(QStringLiteral("exposure-time-abs=38010000")));
    EXPECT_TRUE(writes.contains(QStringLiteral("power-line-frequency=02"))) << writes.join(' ').toStdString();
    EXPECT_EQ(writes.count(QStringLiteral("saturation=3c00")), 2); // the slider, then the control's default
    EXPECT_TRUE(panel->EVBtn()->selected());
    EXPECT_EQ(panel->filter(), 3);
}

// The two panels write through different queues, so the order between them does not come by
// itself. The camera-functions panel's reset turns privacy on by moving the focus to 1. The
// defaults must follow it, or the camera would be left with that focus.
TEST(ImagePanelReset, EveryDefaultLandsAfterTheCameraFunctionsPanelsReset)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(6);
    VXDeviceDetailCameraView functions(6);
    functions.setUvcControl(rig.controller, rig.uvcQueue);
    panel->setCameraControlV(&functions);
    rig.settle();
    panel->setResetQuestion([](bool, std::function<void(qint64)> reply) { reply(1); });
    rig.clearUvc();
    panel->reset();
    rig.settle();
    const QStringList writes = rig.uvcWrites();
    // The camera-functions panel's own reset (privacy on, the flips off) ...
    const qsizetype privacy = writes.indexOf(QStringLiteral("focus-abs=0100"));
    // indexOf gives -1 for a missing write, and then any later position would pass the comparison
    // below. The test therefore stops unless the privacy write is there.
    ASSERT_GE(privacy, 0) << writes.join(' ').toStdString();
    // ... then every control's default, privacy's focus and the flips' roll among them.
    const qsizetype focusDefault = writes.lastIndexOf(QStringLiteral("focus-abs=0000"));
    const qsizetype rollDefault = writes.lastIndexOf(QStringLiteral("roll-abs=0000"));
    EXPECT_GT(focusDefault, privacy);
    EXPECT_GT(rollDefault, writes.indexOf(QStringLiteral("roll-abs=0200")));
    // The camera's final state is checked as well as the order of writes. In UVC numbering,
    // control 6 of the camera terminal 1 is the absolute focus and 15 the absolute roll; control 2
    // of unit 3 is the brightness. All three have to end at 0.
    EXPECT_EQ(rig.uvc->currentValue(1, 6), QByteArray::fromHex("0000"));
    EXPECT_EQ(rig.uvc->currentValue(1, 15), QByteArray::fromHex("0000"));
    EXPECT_EQ(rig.uvc->currentValue(3, 2), QByteArray::fromHex("0000"));
}

TEST(ImagePanelReset, Type25EndsWithAFreshRead)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(25);
    panel->setResetQuestion([](bool, std::function<void(qint64)> reply) { reply(1); });
    // The count is taken as a base, so the check asks for exactly one more pass, whatever opening
    // the panel needed.
    const int passes = panel->loadDataCount();
    rig.clearUvc();
    panel->reset();
    rig.settle();
    EXPECT_EQ(panel->loadDataCount(), passes + 1);
    // The slider's default once; no second write of the control's own default.
    EXPECT_EQ(rig.uvcWrites().count(QStringLiteral("saturation=3c00")), 1);
}

// ---- Save and Cancel ----

struct CaptureWorld {
    // Declaration order matters: the capture manager is built from the backend and from the rig's
    // clock, so both must come before it. They are destroyed in the opposite order, after the
    // destructor has withdrawn the shared manager that the panel's code reaches through static
    // calls.
    VideoPanelWorld rig;
    std::shared_ptr<platform::SimCaptureBackend> backend = platform::SimCaptureBackend::create();
    std::shared_ptr<VXDeviceAVCaptureManager> capture = VXDeviceAVCaptureManager::create(backend, rig.world.clock);
    CaptureWorld() { VXDeviceAVCaptureManager::setShared(capture); }
    ~CaptureWorld() { VXDeviceAVCaptureManager::setShared(nullptr); }
};

TEST(ImagePanelSave, ConfirmsAndRestartsTheCapture)
{
    CaptureWorld world;
    VideoPanelWorld& rig = world.rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(6);
    panel->brightnessSlider()->setValue(30);
    panel->sliderBrightness();
    // Each restart request raises this number, so exactly one more shows that Save asked once.
    const std::uint64_t before = world.capture->sessionRequestID();
    panel->confirmAction();
    rig.advanceMs(500);
    EXPECT_EQ(world.capture->sessionRequestID(), before + 1);
    // Save makes the current sliders the confirmed state, the one that Cancel goes back to.
    EXPECT_EQ(panel->lastData().FS_BrightnessValue, 30);
    EXPECT_EQ(panel->lastFilter(), 3);
    // A restart answered after the panel is gone touches nothing.
    panel->confirmAction();
    // Destroys the panel while the second restart is still outstanding; the time that follows lets
    // its answer arrive.
    panel.reset();
    rig.advanceMs(500);
}

// The camera chip library as the device manager holds it, with one camera at the panel's place:
// its register writes are recorded, and the first `failing` of them fail.
struct ChipCamera {
    // These three identify the simulated camera. The test gives the panel's device record the same
    // values, and the register write has to find its camera by them.
    static constexpr std::uint32_t kLocation = 0x01500000;
    static constexpr std::uint16_t kVendor = 0x0C45;
    static constexpr std::uint16_t kProduct = 0x6366;

    // Returns a copy made under the lock, because register writes arrive on another thread while
    // the test polls.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> writes() const
    {
        std::lock_guard lock(mutex);
        return writes_;
    }

    mutable std::mutex mutex;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> writes_;
    // Counts down with each failed write. A number above the retry limit, such as 99 against six
    // tries, makes them all fail.
    int failing = 0;
};

// The library object belongs to whoever the factory hands it to, while the test goes on reading
// the writes. Both therefore share the ChipCamera, and its record does not depend on the library's
// lifetime.
class ChipLibrary final : public PexonCameralibControl {
public:
    explicit ChipLibrary(std::shared_ptr<ChipCamera> camera) : camera_(std::move(camera)) {}
    // One camera is reported even when the caller has no room for it, and the array is filled only
    // when there is room for an entry.
    bool enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t maximum) override
    {
        count = 1;
        if (maximum > 0) {
            devices[0] = scDevice_t{};
            devices[0].vid = ChipCamera::kVendor;
            devices[0].pid = ChipCamera::kProduct;
            devices[0].locationID = ChipCamera::kLocation;
        }
        return true;
    }
    bool regRead(const scDevice_t&, std::uint32_t, std::uint8_t*, std::uint32_t) override { return false; }
    bool regWrite(const scDevice_t&, std::uint32_t address, const std::uint8_t* buffer, std::uint32_t length) override
    {
        std::lock_guard lock(camera_->mutex);
        // Recorded before the failure is decided, so that failed tries show up too: six failing
        // tries leave six entries. The first byte of the buffer is kept, and an empty write counts
        // as 0.
        camera_->writes_.emplace_back(address, length > 0 ? buffer[0] : 0);
        if (camera_->failing > 0) {
            --camera_->failing;
            return false;
        }
        return true;
    }
    bool sfRead(const scDevice_t&, std::uint32_t, std::uint8_t*, std::uint32_t) override { return false; }

private:
    std::shared_ptr<ChipCamera> camera_;
};

// How many lines of this process's log contain `text`.
int loggedLines(const QString& text)
{
    // Flushed first, since lines still held by the logger would be missed. The log also holds what
    // earlier tests wrote, so callers compare the count before and after a step. An unreadable
    // file counts as 0.
    VXLogger::sharedLogger()->flush();
    QFile file(VXLogger::sharedLogger()->currentLogFilePath());
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(QString::fromUtf8(file.readAll()).count(text)) : 0;
}

// Save on types 58 and 59 writes the exposure switch's state to the chip's auto-exposure register
// (8 on, 1 off), off the main thread, and logs the result; a write that keeps failing is tried six
// times and logged as failed. Other types write no register.
TEST(ImagePanelSave, TheW110TypesWriteTheExposureStateToTheChipOnSave)
{
    struct Case {
        std::uint64_t type;
        const char* version;
        bool exposureOn;
        int failing;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> writes;
        const char* logged;
    };
    constexpr std::uint32_t kRegister = PexonRegisterAccess::kAutoExposureRegister;
    const Case cases[] = {
        {58, "230", true, 0, {{kRegister, 8}}, "write AE reg result: 1"},
        {59, "100", false, 0, {{kRegister, 1}}, "write AE reg result: 1"},
        {59, "100", true, 99, std::vector<std::pair<std::uint32_t, std::uint8_t>>(6, {kRegister, 8}),
         "write AE reg result: 0"},
        {60, "100", true, 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.failing);
        auto chip = std::make_shared<ChipCamera>();
        chip->failing = c.failing;
        CaptureWorld world;
        VideoPanelWorld& rig = world.rig;
        // The factory is in place while the manager starts and is emptied straight afterwards, so
        // that this case's chip is not handed to a later one.
        PexonCameralibControl::setFactory([chip] { return std::make_unique<ChipLibrary>(chip); });
        rig.world.startManager();
        PexonCameralibControl::setFactory({});
        rig.addUvcCamera();
        rig.useRecord(c.type, QString::fromLatin1(c.version));
        rig.record->setLocationID(ChipCamera::kLocation);
        rig.record->setVendor_id(ChipCamera::kVendor);
        rig.record->setProduct_id(ChipCamera::kProduct);
        auto panel = rig.openPanel(c.type);
        rig.settle();
        ASSERT_NE(panel->EVBtn(), nullptr);
        panel->EVBtn()->setSelected(c.exposureOn);
        // The baseline is needed because two of the cases log the very same line into the same
        // file.
        const int loggedBefore = c.logged ? loggedLines(QLatin1String(c.logged)) : 0;

        panel->confirmAction();
        // The retries pause on the clock on the "hid_queue": time moves until the last try is in.
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            rig.world.advanceMs(50);
            return chip->writes().size() >= c.writes.size();
        }));
        if (c.logged) {
            EXPECT_TRUE(testsupport::processEventsUntil([&] {
                rig.settle();
                return loggedLines(QLatin1String(c.logged)) > loggedBefore;
            }));
        } else {
            rig.advanceMs(500);
        }
        // The whole list is compared, so a wrong value, a wrong register or an extra try fails as
        // well as a missing one.
        EXPECT_EQ(chip->writes(), c.writes);
    }
}

// After Save the capture restarts: a restart that runs reads the camera's values again; one whose
// stream does not start is logged and reads nothing, and the panel keeps what was confirmed.
TEST(ImagePanelSave, AFailedCaptureRestartIsLoggedAndReadsNothingAgain)
{
    CaptureWorld world;
    VideoPanelWorld& rig = world.rig;
    rig.addUvcCamera();
    const QString id = QStringLiteral("0x1500000328f0015");
    platform::SimCameraProfile profile;
    profile.uniqueID = id;
    profile.formats = {{1280, 720, platform::capturesubtype::kJpeg, {{5, 30}}}};
    auto camera = world.backend->plug(profile);
    bool opened = false;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(id, [&] { opened = true; });
    // Both conditions are waited for. The cases below compare a restart with a session that was
    // already running.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        rig.world.advanceMs(50);
        return opened && VXDeviceAVCaptureManager::session()->isRunning();
    }));
    auto panel = rig.openPanel(6);
    rig.settle();

    for (const bool startFails : {false, true}) {
        SCOPED_TRACE(startFails ? "the stream does not start" : "the stream starts");
        camera->setStartFails(startFails);
        // The two rounds use different values, so the confirmed brightness shows that this round's
        // Save stored it, also when the restart fails.
        panel->brightnessSlider()->setValue(startFails ? 40 : 30);
        panel->sliderBrightness();
        const QString outcome =
            startFails ? QStringLiteral("restart session error") : QStringLiteral("restart session success");
        const int loggedBefore = loggedLines(outcome);
        // Emptied before Save, so that a brightness read found later was caused by the restart and
        // not by opening the panel.
        rig.log->clear();
        panel->confirmAction();
        // The restart runs on the capture manager's queue; its end is told on the main thread.
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            rig.settle();
            return loggedLines(outcome) > loggedBefore;
        }));
        // A missing read can be claimed only after a read has had time to happen, so the clock
        // moves on before the log is searched.
        rig.advanceMs(500);
        const bool readAgain = rig.log->contains(QStringLiteral("get:brightness"));
        EXPECT_EQ(readAgain, !startFails);
        EXPECT_EQ(VXDeviceAVCaptureManager::session()->isRunning(), !startFails);
        EXPECT_EQ(panel->lastData().FS_BrightnessValue, startFails ? 40 : 30);
    }
}

// Cancel writes back what was confirmed last, which here is what the load pass read: brightness
// 10, or "0a00", in place of the unsaved 30. What goes back depends on the type.
TEST(ImagePanelCancel, PutsTheConfirmedStateBack)
{
    {
        // A filter type under Custom: the sliders go back.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        auto panel = rig.openPanel(6);
        panel->brightnessSlider()->setValue(30);
        panel->sliderBrightness();
        rig.settle();
        rig.clearUvc();
        paneltest::click(panel->cancleBtn());
        rig.settle();
        EXPECT_TRUE(rig.uvcWrites().contains(QStringLiteral("brightness=0a00")));
        EXPECT_EQ(panel->brightnessSlider()->value(), 10);
    }
    {
        // 16: no filter row: only the anti-flicker (and the camera panel) go back.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        auto panel = rig.openPanel(16);
        panel->brightnessSlider()->setValue(30);
        panel->sliderBrightness();
        rig.settle();
        rig.clearUvc();
        paneltest::click(panel->cancleBtn());
        rig.settle();
        // The whole list is compared and not searched, so a brightness write would fail the test.
        // The byte 01 is 50 Hz, the choice the camera had when it was read.
        EXPECT_EQ(rig.uvcWrites(), QStringList{"power-line-frequency=01"});
    }
    {
        // 17: the sliders go back although there is no filter row.
        VideoPanelWorld rig;
        rig.addUvcCamera();
        auto panel = rig.openPanel(17);
        panel->brightnessSlider()->setValue(30);
        panel->sliderBrightness();
        rig.settle();
        rig.clearUvc();
        paneltest::click(panel->cancleBtn());
        rig.settle();
        EXPECT_TRUE(rig.uvcWrites().contains(QStringLiteral("brightness=0a00")));
    }
}

TEST(ImagePanelCancel, QuitRevertsBeforeTheNoticeReturns)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    auto panel = rig.openPanel(6);
    auto camera = std::make_unique<VXDeviceDetailCameraView>(6);
    camera->setUvcControl(rig.controller, rig.uvcQueue);
    rig.settle();
    // The restore can be seen only if protection was confirmed as on. The click then turns it off
    // without a Save, and going back has to write the focus of 1 again.
    ASSERT_TRUE(camera->lastProtect());
    paneltest::click(camera->protectBtn());
    panel->setCameraControlV(camera.get());
    panel->brightnessSlider()->setValue(30);
    panel->sliderBrightness();
    rig.settle();
    rig.clearUvc();
    // Nothing settles the queues between this post and the checks. The observers have to finish
    // their writes before post() returns, because at a real quit nothing runs afterwards that
    // could send them.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("kVXAppFinishNotification"));
    EXPECT_TRUE(rig.uvcWrites().contains(QStringLiteral("brightness=0a00")));
    // The camera-functions panel's restore goes out on its own queue, and is on the wire too.
    EXPECT_TRUE(rig.uvcWrites().contains(QStringLiteral("focus-abs=0100")));
    EXPECT_EQ(camera->uvcSession()->pending(), 0);
    // A panel without Cancel changes nothing at quit.
    panel.reset();
    camera.reset();
    auto plain = rig.openPanel(46);
    plain->brightnessSlider()->setValue(30);
    plain->sliderBrightness();
    rig.settle();
    rig.clearUvc();
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("kVXAppFinishNotification"));
    EXPECT_TRUE(rig.uvcWrites().isEmpty());
}

// ---- the reload check ----

TEST(ImagePanelReload, AnEmptyReadIsRetriedOnceInAPanelsLife)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    // 0x81 is the UVC request for a current value, and control 5 of unit 3 is the power-line
    // frequency. Failing this one read leaves the pass incomplete.
    rig.uvc->failRequest(3, 5, 0x81); // the anti-flicker never answers
    auto panel = rig.openPanel(6);
    EXPECT_EQ(panel->loadDataCount(), 1);
    // The reload check falls within this second and starts the second pass. The pass asked for by
    // hand makes three, and the 3000 ms after it must not add a fourth, although the anti-flicker
    // read still fails.
    rig.advanceMs(1000);
    EXPECT_EQ(panel->loadDataCount(), 2);
    panel->loadUVCData();
    rig.advanceMs(3000);
    EXPECT_EQ(panel->loadDataCount(), 3);
    // The spent timer is kept, and holding it is what stops another retry from being armed.
    EXPECT_TRUE(panel->hasReloadTimer());

    // With a full read the timer is let go, so the next read arms a new one.
    VideoPanelWorld good;
    good.addUvcCamera();
    auto other = good.openPanel(6);
    good.advanceMs(1000);
    EXPECT_FALSE(other->hasReloadTimer());
    EXPECT_EQ(other->loadDataCount(), 1);
}

} // namespace

namespace {

// ---- look at it ----

TEST(ImagePanelScreenshot, BothPanelsStacked)
{
    for (std::uint64_t type : {33, 32, 58}) {
        VideoPanelWorld rig;
        rig.addUvcCamera();
        if (type == 58) rig.useRecord(58, QStringLiteral("230"));
        // Declared after the rig, so the page and the panels placed in it are destroyed while the
        // controller and the queue still exist.
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, Qt::white);
        page.setPalette(palette);
        page.resize(360, 2000);
        auto* functions = new VXDeviceDetailCameraView(type, true);
        functions->layoutWithSuperView(&page, nullptr);
        auto* image = new VXDeviceDetailVideoView(type);
        image->layoutWithSuperView(&page, functions);
        image->setCameraControlV(functions);
        // The register steps and the device record are handed over before the controller, because
        // setUvcControl starts the load pass that makes use of them.
        image->setRegisterSteps(rig.registers);
        image->setDevice(rig.record);
        functions->setUvcControl(rig.controller, rig.uvcQueue);
        image->setUvcControl(rig.controller);
        rig.advanceMs(1000);
        // The page starts taller than needed and is cut to the lower edge of the image panel once
        // the rows have their final height.
        page.resize(360, image->y() + image->height());
        EXPECT_FALSE(
            widgettest::saveScreenshot(page.grab().toImage(), QStringLiteral("panels/both-panels-type-%1").arg(type))
                .isEmpty());
    }
}

TEST(ImagePanelScreenshot, ResetConfirmation)
{
    VideoPanelWorld rig;
    rig.addUvcCamera();
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* panel = new VXDeviceDetailVideoView(6);
    panel->layoutWithSuperView(&window, nullptr);
    panel->setUvcControl(rig.controller);
    rig.settle();
    panel->reset();
    rig.settle();
    // The dialog may be a window of its own or be drawn inside the test window. A visible
    // top-level window wider than 100 is taken as the dialog; without one, the picture of the test
    // window has to contain it.
    QWidget* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &window && widget->isVisible() && widget->width() > 100) shown = widget;
    }
    const QImage shot = (shown != nullptr ? shown : &window)->grab().toImage();
    EXPECT_FALSE(widgettest::saveScreenshot(shot, QStringLiteral("panels/image-panel-reset-confirmation")).isEmpty());
    // Closes what the open question left on the screen, so that later tests do not find it among
    // the top-level windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &window && widget->isVisible()) widget->close();
    }
}

} // namespace
