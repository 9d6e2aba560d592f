// The camera tab of the older webcam page, offscreen: its rows and where they hang, the values the
// page shows in it, and the messages (only the user's) it sends.
#include "PanelTestSupport.h"

#include "camera/panels/VXWSCameraController.h"

#include <gtest/gtest.h>

using namespace paneltest;

namespace {

// Every call lands in one log as text such as "selectedFrame(1)", so a test checks kind, argument
// and order of the messages with a single list comparison. Integers are widened to long long and
// logged as numbers; switch states are logged as YES or NO.
struct CameraSpy final : VXWSCameraControllerDelegate {
    MessageLog log;
    void selectedCameraMode(std::int64_t entry) override { log.add("selectedCameraMode", (long long)entry); }
    void selectedVision(int entry) override { log.add("selectedVision", (long long)entry); }
    void selectedResolution(int entry) override { log.add("selectedResolution", (long long)entry); }
    void selectedFrame(int entry) override { log.add("selectedFrame", (long long)entry); }
    void selectedPriority(std::int64_t entry) override { log.add("selectedPriority", (long long)entry); }
    void checkHDR(bool on) override { log.add("checkHDR", on); }
    void checkHorizontalFlip(bool on) override { log.add("checkHorizontalFlip", on); }
    void checkVerticalFlip(bool on) override { log.add("checkVerticalFlip", on); }
    void checkWatermark(bool on) override { log.add("checkWatermark", on); }
    void checkProtection(bool on) override { log.add("checkProtection", on); }
    void checkAutoFocus(bool on) override { log.add("checkAutoFocus", on); }
    void checkAutoExposure(bool on) override { log.add("checkAutoExposure", on); }
    void sliderFocus(int value) override { log.add("sliderFocus", (long long)value); }
    void sliderExposure(int value) override { log.add("sliderExposure", (long long)value); }
    void cameraReset() override { log.add("cameraReset"); }
};

// Rows keep a margin of 28 on both sides, so at this width a full-width item is 304 wide and
// anything at the right margin ends at x 332.
constexpr int kWidth = 360;

// The W310 page's panel: resolution, privacy protection, flip and Reset.
void hideAsTheW310PageDoes(VXWSCameraController& panel)
{
    // These calls must come before view(): the flags are read while the view is built, and
    // changing one later neither adds nor removes a row.
    panel.setCameraModeHidden(true);
    panel.setVisionHidden(true);
    panel.setFrameRateHidden(true);
    panel.setPriorityHidden(true);
    panel.setHdrHidden(true);
    panel.setFocusHidden(true);
    panel.setExposureHidden(true);
    panel.setWatermaskHidden(true);
}

// The constructor does not build the view, so each test can still set its hide flags first. The
// spy is declared before the panel and is therefore destroyed after it, which keeps the panel's
// delegate pointer valid for the panel's whole life.
struct CameraPanel : ::testing::Test {
    CameraPanel()
    {
        panel.resize(kWidth, 1100);
        // Set before any view exists, so a message sent while the panel is being built or filled
        // would show up in the log too.
        panel.setDelegate(&spy);
    }
    CameraSpy spy;
    VXWSCameraController panel;
};

TEST_F(CameraPanel, W310RowsHangFromEachOtherAtTheirDistances)
{
    hideAsTheW310PageDoes(panel);
    panel.view();

    // The anchor is a line one pixel high at the top of the column. With no row above it, the
    // resolution title starts 32 below that line: 0 + 1 + 32 = 33.
    EXPECT_EQ(panel.topAnchor()->geometry(), QRect(28, 0, kWidth - 56, 1));
    QLabel* resolution = panel.labelForKey(QStringLiteral("Resolution"));
    QLabel* privacy = panel.labelForKey(QStringLiteral("Auto Privacy Protection"));
    QLabel* privacySub = panel.labelForKey(QStringLiteral("AutoPrivacyProtectionOnOff"));
    QLabel* flip = panel.labelForKey(QStringLiteral("FlipMirror"));
    QLabel* horizontal = panel.labelForKey(QStringLiteral("FlipHorizontal"));
    QLabel* vertical = panel.labelForKey(QStringLiteral("FlipVertical"));
    // Stops the test here if a label is missing, since the checks below dereference all six.
    ASSERT_TRUE(resolution && privacy && privacySub && flip && horizontal && vertical);
    EXPECT_EQ(top(resolution), 33);
    // A new group starts 40 below the row before it, while rows inside a group are only 12 apart.
    EXPECT_EQ(top(privacy), bottom(resolution) + 40);
    EXPECT_EQ(top(privacySub), bottom(privacy) + 12);
    EXPECT_EQ(top(flip), bottom(privacySub) + 40);
    EXPECT_EQ(top(horizontal), bottom(flip) + 12);
    EXPECT_EQ(top(vertical), bottom(horizontal) + 12);
    // Reset hangs from the last row shown, here the vertical flip, so hiding rows pulls it up.
    EXPECT_EQ(panel.resetButton()->geometry(), QRect(28, bottom(vertical) + 32, kWidth - 56, 36));
    for (QLabel* label : {resolution, privacy, privacySub, flip, horizontal, vertical}) {
        EXPECT_EQ(label->x(), 28);
    }

    // The pop-up takes its row right of its title, centred on it; switches sit at the right.
    VXPopUpButton* popUp = panel.resolutionPopUpButton();
    // The pop-up has no width of its own here: it fills whatever is left between 16 after the
    // title and the right margin.
    EXPECT_EQ(popUp->x(), resolution->x() + resolution->width() + 16);
    EXPECT_EQ(popUp->x() + popUp->width(), kWidth - 28);
    EXPECT_EQ(popUp->height(), 16);
    EXPECT_EQ(centreY(popUp), centreY(resolution));
    for (const auto& [button, label] :
         {std::pair{panel.protectionButton(), privacySub}, std::pair{panel.hfButton(), horizontal},
          std::pair{panel.vfButton(), vertical}}) {
        EXPECT_EQ(button->size(), QSize(32, 32));
        // 32 wide and ending at 332, so each switch starts at x 300.
        EXPECT_EQ(button->x() + 32, kWidth - 28);
        EXPECT_EQ(centreY(button), centreY(label));
    }

    // A hidden row is never created, so its accessor returns null instead of an invisible widget.
    // Code using these accessors has to allow for that.
    for (QWidget* absent : std::initializer_list<QWidget*>{panel.modePopUpButton(), panel.visionPopUpButton(),
                                                           panel.frameRatePopUpButton(), panel.priorityPopUpButton(),
                                                           panel.hdrButton(), panel.maskButton(), panel.focusSlider(),
                                                           panel.exposureSlider(), panel.focusBtn()}) {
        EXPECT_EQ(absent, nullptr);
    }
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(0x33, 0x33, 0x33));
}

TEST_F(CameraPanel, APopUpTooWideBesideItsTitleGoesUnderIt)
{
    hideAsTheW310PageDoes(panel);
    panel.view();
    QLabel* resolution = panel.labelForKey(QStringLiteral("Resolution"));
    QLabel* privacy = panel.labelForKey(QStringLiteral("Auto Privacy Protection"));
    VXPopUpButton* popUp = panel.resolutionPopUpButton();
    ASSERT_TRUE(resolution && privacy && popUp);

    struct Case {
        int width;
        bool beside;
    };
    // The filled pop-up's widest entry fits beside the title at the design width, not in a narrow
    // panel; widening it again brings the pop-up back beside its title.
    for (const Case& row : {Case{kWidth, true}, Case{240, false}, Case{kWidth, true}}) {
        SCOPED_TRACE(row.width);
        panel.resize(row.width, 1100);
        panel.setSupportResolution({480, 720, 1080}, 2);
        EXPECT_EQ(top(resolution), 33);
        EXPECT_EQ(popUp->x() + popUp->width(), row.width - 28);
        if (row.beside) {
            EXPECT_EQ(popUp->x(), resolution->x() + resolution->width() + 16);
            EXPECT_EQ(centreY(popUp), centreY(resolution));
            EXPECT_EQ(top(privacy), bottom(resolution) + 40);
        } else {
            EXPECT_EQ(popUp->geometry(), QRect(28, bottom(resolution) + 8, row.width - 56, 16));
            // The pop-up adds 8 + 16 under the title, so the privacy title ends up 64 below the
            // resolution title instead of 40.
            EXPECT_EQ(top(privacy), bottom(popUp) + 40) << "the next row hangs from the pop-up";
        }
    }

    // Filling a pop-up with longer entries moves it under its title at once.
    panel.resize(260, 1100);
    panel.setResolutionProgressive({QSize(640, 480)}, 0);
    EXPECT_EQ(centreY(popUp), centreY(resolution));
    panel.setSupportResolution({480, 720, 1080}, 2);
    EXPECT_EQ(top(popUp), bottom(resolution) + 8);
}

TEST_F(CameraPanel, EveryRowShownHangsAsDesigned)
{
    panel.view();
    QLabel* mode = panel.modeTextField();
    QLabel* vision = panel.labelForKey(QStringLiteral("FieldView"));
    QLabel* resolution = panel.labelForKey(QStringLiteral("Resolution"));
    QLabel* maskSub = nullptr;
    QLabel* mask = panel.labelForKey(QStringLiteral("Watermark"));
    // The watermark's title and its switch row carry the same text, and the key lookup gives just
    // one of them. The other is found by walking the child labels and skipping the one already
    // known.
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        if (label != mask && label->text() == mask->text()) {
            maskSub = label;
        }
    }
    QLabel* vertical = panel.labelForKey(QStringLiteral("FlipVertical"));
    QLabel* fps = panel.labelForKey(QStringLiteral("FPS"));
    QLabel* priority = panel.priorityTextField();
    QLabel* hdr = panel.labelForKey(QStringLiteral("HDR"));
    QLabel* focus = panel.labelForKey(QStringLiteral("Focus"));
    QLabel* exposure = panel.labelForKey(QStringLiteral("Exposure"));
    ASSERT_TRUE(mode && vision && resolution && mask && maskSub && vertical && fps && priority && hdr && focus &&
                exposure);

    // The mode title starts at 36 when it leads the column, 3 lower than the 33 at which a leading
    // resolution title or Reset button starts.
    EXPECT_EQ(top(mode), 36);
    EXPECT_EQ(top(vision), bottom(panel.modePopUpButton()) + 32) << "below the mode pop-up, not its title";
    // The field of view pop-up fits beside its title, so this row hangs from the title. Compare
    // the mode row above, whose pop-up pushes the next row down.
    EXPECT_EQ(top(resolution), bottom(vision) + 32);
    EXPECT_EQ(top(mask), bottom(vertical) + 40);
    EXPECT_EQ(top(maskSub), bottom(mask) + 12);
    EXPECT_EQ(top(fps), bottom(maskSub) + 32);
    EXPECT_EQ(top(priority), bottom(fps) + 32);
    EXPECT_EQ(top(hdr), bottom(priority) + 32);
    EXPECT_EQ(hdr->text(), QStringLiteral("HDR"));
    EXPECT_EQ(centreY(panel.hdrButton()), centreY(hdr));
    EXPECT_EQ(top(focus), bottom(hdr) + 32);
    EXPECT_EQ(top(panel.focusValueTextField()), bottom(focus) + 16);
    // The focus percentage starts 16 under its title and exposure starts 32 under that same title,
    // so the height of the focus slider has no say in where exposure goes.
    EXPECT_EQ(top(exposure), bottom(focus) + 32) << "below the focus title, not its slider";
    // Exposure measures its percentage from the Auto button, where focus measures from the title.
    // Reset then hangs from that percentage, the lowest item of the column.
    EXPECT_EQ(top(panel.exposureValueTextField()), bottom(panel.exposureBtn()) + 16);
    EXPECT_EQ(top(panel.resetButton()), bottom(panel.exposureValueTextField()) + 32);

    // Auto buttons: 24 high, 12 wider than their title, at the right margin beside the row title.
    VXCommitButton* automatic = panel.exposureBtn();
    EXPECT_EQ(automatic->height(), 24);
    EXPECT_EQ(automatic->x() + automatic->width(), kWidth - 28);
    EXPECT_EQ(centreY(automatic), centreY(exposure));
    // The width is the title's width plus 12, so anything above 12 proves that the button has a
    // title.
    EXPECT_GT(automatic->width(), 12);
    // Sliders: from the left margin to 14 before their percentage, centred on it, 15 high.
    VXSlider* slider = panel.focusSlider();
    QLabel* percent = panel.focusValueTextField();
    EXPECT_EQ(slider->x(), 28);
    EXPECT_EQ(slider->x() + slider->width(), percent->x() - 14);
    EXPECT_EQ(slider->height(), 15);
    // A slider 15 high cannot be centred exactly on a label of even height, so one pixel of
    // rounding is allowed.
    EXPECT_LE(std::abs(centreY(slider) - centreY(percent)), 1);
    EXPECT_EQ(percent->x() + percent->width(), kWidth - 28);
    // This is the text before any value has been set; setFocusValue replaces it.
    EXPECT_EQ(percent->text(), QStringLiteral("100%"));
    // These entries are there without any setter having been called, unlike those of the
    // resolution pop-up, which starts empty.
    EXPECT_EQ(entries(panel.visionPopUpButton()), (QStringList{"96", "75", "60"}));
}

TEST_F(CameraPanel, OnlyResetWhenEveryRowIsHidden)
{
    // The setters share one signature, so they can be listed as member pointers and applied in a
    // loop. A new row with its own hide flag has to be added here, or its labels will fail the
    // check below.
    for (auto setter : {&VXWSCameraController::setCameraModeHidden, &VXWSCameraController::setVisionHidden,
                        &VXWSCameraController::setResolutionHidden, &VXWSCameraController::setProtectionHidden,
                        &VXWSCameraController::setFlipHidden, &VXWSCameraController::setWatermaskHidden,
                        &VXWSCameraController::setFrameRateHidden, &VXWSCameraController::setPriorityHidden,
                        &VXWSCameraController::setHdrHidden, &VXWSCameraController::setFocusHidden,
                        &VXWSCameraController::setExposureHidden}) {
        (panel.*setter)(true);
    }
    panel.view();
    EXPECT_TRUE(panel.findChildren<QLabel*>().isEmpty());
    // With no row left, Reset hangs from the top anchor, at the 33 a first row would have.
    EXPECT_EQ(panel.resetButton()->geometry(), QRect(28, 33, kWidth - 56, 36));
}

TEST_F(CameraPanel, SettersBeforeTheViewOrOnHiddenRowsDoNothing)
{
    hideAsTheW310PageDoes(panel);
    // Before the view exists: nothing is built, nothing breaks.
    panel.setSupportResolution({720}, 0);
    panel.setHorizontalFlip(true);
    panel.setExposureValue(10, 0, 100);
    EXPECT_FALSE(panel.isViewLoaded());
    EXPECT_EQ(panel.resolutionPopUpButton(), nullptr);

    panel.view();
    // The list passed before view() is dropped, not kept for later: had it been replayed, the
    // count would be 2, the title slot plus 720.
    EXPECT_EQ(panel.resolutionPopUpButton()->numberOfItems(), 1) << "only its empty title slot";
    // The same holds for switch states: the flip set to true above was not remembered.
    EXPECT_FALSE(panel.hfButton()->selected());
    // Hidden rows.
    panel.setMode(1);
    panel.setFrameRate({"", "30"}, 0);
    panel.setAutoExposure(true);
    panel.setFocusValue(1, 0, 2);
    panel.setHdrCheck(true);
    EXPECT_EQ(panel.modePopUpButton(), nullptr);
    EXPECT_TRUE(spy.log.messages.isEmpty());

    // Flags changed after the view was built change nothing.
    panel.setFlipHidden(true);
    // A second view() keeps what the first one built, so the flip switch is still there although
    // its row is now flagged hidden.
    panel.view();
    EXPECT_NE(panel.hfButton(), nullptr);
}

// The title function is static and needs no panel, hence no fixture.
TEST(CameraPanelTitles, ResolutionTitleOfEachLinesPerFrameNumber)
{
    // The width cannot be computed from the line count, as the ratios differ: 480 goes with 640
    // (4:3) but 360 also goes with 640 (16:9). Counts without a known frame, such as 1440 and 0,
    // get the number and a P alone.
    const std::pair<int, const char*> cases[] = {
        {120, "120P(160*120)"},  {288, "288P(352*288)"},     {360, "360P(640*360)"},  {480, "480P(640*480)"},
        {576, "576P(1024*576)"}, {600, "600P(800*600)"},     {720, "720P(1280*720)"}, {896, "896P(1600*896)"},
        {960, "960P(1280*960)"}, {1080, "1080P(1920*1080)"}, {1440, "1440P"},         {0, "0P"},
    };
    for (const auto& [lines, title] : cases) {
        EXPECT_EQ(VXWSCameraController::supportResolutionTitle(lines), QString::fromLatin1(title));
    }
}

TEST_F(CameraPanel, ResolutionListsReplaceTheirEntriesAndReportTheUsersPick)
{
    // Showing the panel is enough to have its view built; no separate view() call is needed.
    panel.show();
    panel.setSupportResolution({480, 720, 1080}, 1);
    VXPopUpButton* popUp = panel.resolutionPopUpButton();
    EXPECT_EQ(entries(popUp), (QStringList{"480P(640*480)", "720P(1280*720)", "1080P(1920*1080)"}));
    // Indexes count the real entries from 0 and leave out the title slot, so 1 is the 720 entry.
    EXPECT_EQ(popUp->itemIndex(), 1);
    EXPECT_EQ(popUp->titleOfCurrentItem(), QStringLiteral("720P(1280*720)"));
    panel.setSupportResolution({480, 720, 1080}, 1);
    EXPECT_EQ(entries(popUp).size(), 3) << "filling twice never duplicates";
    EXPECT_TRUE(spy.log.messages.isEmpty());

    // The user's pick is reported as an index into the list last set, here 2 for 1080, not as a
    // line count or a size.
    pick(popUp, 2);
    EXPECT_EQ(spy.log.messages, QStringList{"selectedResolution(2)"});

    // Three setters fill this one pop-up and differ in the titles they make: "1080P(1920*1080)",
    // "1920 * 1080" and "1080P". Each replaces what the one before it left.
    panel.setResolution({QSize(1920, 1080), QSize(1280, 720)}, 0);
    EXPECT_EQ(entries(popUp), (QStringList{"1920 * 1080", "1280 * 720"}));
    EXPECT_EQ(popUp->itemIndex(), 0);
    panel.setResolutionProgressive({QSize(1920, 1080), QSize(1280, 720)}, 5);
    EXPECT_EQ(entries(popUp), (QStringList{"1080P", "720P"}));
    EXPECT_EQ(popUp->itemIndex(), -1) << "an index past the end selects nothing";
    EXPECT_TRUE(popUp->titleOfCurrentItem().isEmpty());
    panel.setSupportResolution({}, 0);
    // An empty list leaves the title slot alone, and index 0 then has nothing to select.
    EXPECT_EQ(popUp->numberOfItems(), 1);
    // The single message is still the one from the pick: none of the refills, including the one
    // that cleared the selection, reported anything.
    EXPECT_EQ(spy.log.messages.size(), 1);
}

TEST_F(CameraPanel, FrameRateListTakesItsFirstTitleAsTitleSlot)
{
    panel.show();
    // The first string goes to the title slot, so the index counts from the second string: 1
    // selects "15 FPS", not "30 FPS".
    panel.setFrameRate({"", "30 FPS", "15 FPS"}, 1);
    VXPopUpButton* popUp = panel.frameRatePopUpButton();
    EXPECT_EQ(entries(popUp), (QStringList{"30 FPS", "15 FPS"}));
    EXPECT_EQ(popUp->titleOfCurrentItem(), QStringLiteral("15 FPS"));
    panel.setFrameRate({"", "60 FPS"}, 0);
    EXPECT_EQ(entries(popUp), QStringList{"60 FPS"});
    pick(popUp, 0);
    EXPECT_TRUE(spy.log.messages.isEmpty()) << "the current entry again sends nothing";
    // Refilling makes entry 0 current again, so picking entry 1 is a real change and is reported.
    panel.setFrameRate({"", "60 FPS", "30 FPS"}, 0);
    pick(popUp, 1);
    EXPECT_EQ(spy.log.messages, QStringList{"selectedFrame(1)"});
}

TEST_F(CameraPanel, PercentagesOfFocusAndExposure)
{
    panel.view();
    // The percentage is (value - minimum) * 100 / (maximum - minimum), cut to a whole number: 50
    // of 255 is 19.6 and shows 19%. It is not clamped, so 25 in 50 to 300 gives -2500 / 250 =
    // -10%. An empty range such as 7 to 7 shows 0% whatever the value, which avoids a division by
    // zero.
    const struct {
        int value, minimum, maximum;
        const char* text;
    } cases[] = {{0, 0, 255, "0%"},     {255, 0, 255, "100%"}, {50, 0, 255, "19%"},
                 {25, 50, 300, "-10%"}, {7, 7, 7, "0%"},       {8, 7, 7, "0%"}};
    for (const auto& c : cases) {
        panel.setFocusValue(c.value, c.minimum, c.maximum);
        panel.setExposureValue(c.value, c.minimum, c.maximum);
        EXPECT_EQ(panel.focusValueTextField()->text(), QString::fromLatin1(c.text)) << c.value << "/" << c.maximum;
        EXPECT_EQ(panel.exposureValueTextField()->text(), QString::fromLatin1(c.text));
        // The slider takes the camera's own lower limit, even when the value given lies below it.
        EXPECT_EQ(panel.focusSlider()->minimum(), c.minimum);
    }
    // The knob works in the camera's units and only the label in percent: 64 of 255 stays 64 on
    // the slider.
    panel.setFocusValue(64, 0, 255);
    EXPECT_EQ(panel.focusSlider()->value(), 64);
    EXPECT_EQ(panel.focusSlider()->maximum(), 255);
    EXPECT_TRUE(spy.log.messages.isEmpty()) << "values from the camera are never sent back";
}

TEST_F(CameraPanel, SwitchesFlipThenTellTheirNewState)
{
    panel.show();
    // Horizontal flip and protection start on, the other switches off. That is why the clicks
    // below report NO for those two and YES for the rest: each message carries the state after the
    // flip.
    panel.setHorizontalFlip(true);
    panel.setProtectionCheck(true);
    EXPECT_TRUE(spy.log.messages.isEmpty());

    click(panel.hfButton());
    click(panel.vfButton());
    click(panel.protectionButton());
    click(panel.maskButton());
    click(panel.hdrButton());
    click(panel.resetButton());
    EXPECT_EQ(spy.log.messages, (QStringList{"checkHorizontalFlip(NO)", "checkVerticalFlip(YES)", "checkProtection(NO)",
                                             "checkWatermark(YES)", "checkHDR(YES)", "cameraReset()"}));
    EXPECT_FALSE(panel.hfButton()->selected());
    EXPECT_TRUE(panel.vfButton()->selected());

    // The vertical flip was turned on by its click above, so this one turns it off, and the log
    // stays at six messages.
    panel.setDelegate(nullptr);
    click(panel.vfButton());
    EXPECT_FALSE(panel.vfButton()->selected()) << "without a delegate the switch still flips";
    EXPECT_EQ(spy.log.messages.size(), 6);
}

TEST_F(CameraPanel, AutoButtonsAndSliders)
{
    panel.show();
    // Both labels start from a known 50%, so the end of the test can tell a label that followed
    // its slider from one that did not.
    panel.setExposureValue(50, 0, 100);
    panel.setFocusValue(50, 0, 100);
    panel.setAutoExposure(true);
    EXPECT_TRUE(panel.exposureBtn()->selected());
    // Auto exposure locks its slider, since the camera is then setting the value.
    EXPECT_FALSE(panel.exposureSlider()->isEnabled());
    panel.setAutoFocus(true);
    EXPECT_TRUE(panel.focusBtn()->selected());
    EXPECT_TRUE(panel.focusSlider()->isEnabled()) << "auto focus leaves its slider alone";
    EXPECT_TRUE(spy.log.messages.isEmpty());

    // The click turns auto exposure off and unlocks the slider at once, without waiting for
    // setAutoExposure to confirm it.
    click(panel.exposureBtn());
    EXPECT_FALSE(panel.exposureBtn()->selected());
    EXPECT_TRUE(panel.exposureSlider()->isEnabled());
    click(panel.focusBtn());
    EXPECT_TRUE(panel.focusSlider()->isEnabled());

    slideTo(panel.exposureSlider(), 25);
    EXPECT_EQ(panel.exposureValueTextField()->text(), QStringLiteral("25%")) << "follows the knob";
    // Both sliders report the new value, but only exposure rewrites its own percentage. The focus
    // label keeps 50% until setFocusValue is called.
    slideTo(panel.focusSlider(), 75);
    EXPECT_EQ(panel.focusValueTextField()->text(), QStringLiteral("50%")) << "waits for the camera's value";
    EXPECT_EQ(spy.log.messages,
              (QStringList{"checkAutoExposure(NO)", "checkAutoFocus(NO)", "sliderExposure(25)", "sliderFocus(75)"}));
}

} // namespace
