// The settings and video tabs of the older webcam page, offscreen: where their controls sit, what
// the page shows in them, and the messages they send, in order.
#include "PanelTestSupport.h"

#include "camera/panels/VXPanelSliderRow.h"
#include "camera/panels/VXWSSettingController.h"
#include "camera/panels/VXWSVideoController.h"
#include "devices/webcam/VXWSeriesDevice.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace paneltest;

namespace {

// With the 28-pixel margin on both sides this leaves 304 pixels for a full-width control, written
// as kWidth - 56 below.
constexpr int kWidth = 360;

// Turns each delegate call into a text, so that one list comparison checks calls, arguments and
// order together. The name is put in quotes to make an empty name and trailing spaces visible.
struct SettingSpy final : VXWSSettingControllerDelegate {
    MessageLog log;
    void wsSettingButton() override { log.add("wsSettingButton"); }
    void saveName(const QString& name) override { log.add("saveName", QStringLiteral("\"%1\"").arg(name)); }
};

// The constructor leaves the view unbuilt, because the tests set their hiding flags, or try
// setters, before view() or show() creates the controls.
struct SettingPanel : ::testing::Test {
    SettingPanel()
    {
        panel.resize(kWidth, 500);
        panel.setDelegate(&spy);
    }
    // Declared before the panel so that it is destroyed after it: the panel is given a pointer to
    // this spy and must not outlive it.
    SettingSpy spy;
    VXWSSettingController panel;
};

TEST_F(SettingPanel, ControlsHangBelowEachOther)
{
    panel.view();
    EXPECT_EQ(top(panel.titleLabel()), 36);
    EXPECT_EQ(panel.titleLabel()->x(), 28);
    // The vertical checks are chained from one control to the next, so they hold whatever height
    // the font gives the labels. The helper bottom() is y plus height, one more than
    // QRect::bottom(), which makes 12 the real gap.
    EXPECT_EQ(top(panel.versionValueField()), bottom(panel.titleLabel()) + 12);
    EXPECT_EQ(panel.checkButton()->geometry(), QRect(28, bottom(panel.versionValueField()) + 16, kWidth - 56, 36));
    EXPECT_EQ(top(panel.nameLabel()), bottom(panel.checkButton()) + 40);
    EXPECT_EQ(panel.nameValueField()->geometry(), QRect(28, bottom(panel.nameLabel()) + 12, kWidth - 56, 20));
    EXPECT_EQ(panel.underline()->geometry(), QRect(28, bottom(panel.nameValueField()) + 1, kWidth - 56, 2));
    EXPECT_EQ(panel.saveButton()->geometry(), QRect(28, bottom(panel.underline()) + 16, kWidth - 56, 36));
    EXPECT_FALSE(panel.nameValueField()->hasFocus());
}

TEST_F(SettingPanel, HiddenCheckButtonMovesTheNameUpAndHiddenNameBuildsNothingBelow)
{
    // The flag has to be set before view(): a hidden button is not created at all, so its accessor
    // returns null, and the name label keeps its 40-pixel gap but measures it from the version
    // field.
    panel.setCheckHidden(true);
    panel.view();
    EXPECT_EQ(panel.checkButton(), nullptr);
    EXPECT_EQ(top(panel.nameLabel()), bottom(panel.versionValueField()) + 40);

    VXWSSettingController nameless;
    nameless.setNameHidden(true);
    nameless.view();
    EXPECT_EQ(nameless.nameValueField(), nullptr);
    EXPECT_EQ(nameless.saveButton(), nullptr);
    // With no name field to fill, the call must neither crash nor create one; findChildren
    // searches the whole widget tree to confirm it.
    nameless.setName(QStringLiteral("Camera"));
    EXPECT_EQ(nameless.findChildren<QLineEdit*>().size(), 0);
}

TEST_F(SettingPanel, VersionAndNameFromTheCameraAndWhatSaveSends)
{
    panel.setVer(QStringLiteral("1.0.0"));
    panel.setName(QStringLiteral("ignored"));
    // Showing the panel builds the view without a call to view(). The two values set earlier were
    // dropped, not stored for later, so the fields start with their defaults.
    panel.show();
    EXPECT_EQ(panel.versionValueField()->text(), QStringLiteral("0.0.0")) << "setters before the view do nothing";
    EXPECT_TRUE(panel.nameValueField()->text().isEmpty());

    panel.setVer(QStringLiteral("1.2.3"));
    // The panel adds the "V" itself and may put a caption in front, so only the end of the text is
    // compared.
    EXPECT_TRUE(panel.versionValueField()->text().endsWith(QStringLiteral("V1.2.3")));
    click(panel.saveButton());
    panel.setName(QStringLiteral("Meeting room"));
    // The keys land after the text from setName, giving "Meeting room 2 " with its trailing space,
    // which shows that saving does not trim the name. The next setName replaces typed text as
    // well.
    QTest::keyClicks(panel.nameValueField(), QStringLiteral(" 2 "));
    click(panel.saveButton());
    panel.setName(QStringLiteral("Desk"));
    click(panel.saveButton());
    click(panel.checkButton());
    EXPECT_EQ(spy.log.messages, (QStringList{"saveName(\"\")", "saveName(\"Meeting room 2 \")", "saveName(\"Desk\")",
                                             "wsSettingButton()"}));

    // Without a delegate a click must be harmless, and the log stays at its four messages.
    panel.setDelegate(nullptr);
    click(panel.saveButton());
    EXPECT_EQ(spy.log.messages.size(), 4);
}

// ---- video tab ---------------------------------------------------------------------------------

struct VideoSpy final : VXWSVideoControllerDelegate {
    MessageLog log;
    // The casts pick the numeric overload of add. A std::int32_t converts equally well to long
    // long and to bool, so passing it directly would be ambiguous; checkWB needs no cast because
    // bool matches exactly.
    void selectedFilter(std::int64_t entry) override { log.add("selectedFilter", (long long)entry); }
    void selectedPowerLineFrequency(std::int64_t entry) override
    {
        log.add("selectedPowerLineFrequency", (long long)entry);
    }
    void sliderBrightness(std::int32_t value) override { log.add("sliderBrightness", (long long)value); }
    void sliderContrast(std::int32_t value) override { log.add("sliderContrast", (long long)value); }
    void sliderSharpen(std::int32_t value) override { log.add("sliderSharpen", (long long)value); }
    void sliderSaturation(std::int32_t value) override { log.add("sliderSaturation", (long long)value); }
    void checkWB(bool on) override { log.add("checkWB", on); }
    void sliderWB(std::int32_t value) override { log.add("sliderWB", (long long)value); }
    void videoReset() override { log.add("videoReset"); }
};

struct VideoPanel : ::testing::Test {
    VideoPanel()
    {
        panel.resize(kWidth, 900);
        panel.setDelegate(&spy);
    }
    // Wide ranges so every preset value fits its slider.
    void showRanges()
    {
        // Call this only after view() or show(), as setters do nothing before the controls exist.
        // White balance is left out because the filter presets do not touch it.
        panel.setBrightnessValue(128, 0, 255);
        panel.setContrastValue(128, 0, 255);
        panel.setSharpenValue(128, 0, 255);
        panel.setSaturationValue(128, 0, 255);
    }
    VideoSpy spy;
    VXWSVideoController panel;
};

TEST_F(VideoPanel, RowsHangFromTheLowestPartOfTheRowAbove)
{
    panel.view();
    EXPECT_EQ(top(panel.filterTitle()), 36);
    EXPECT_EQ(top(panel.plfTitle()), bottom(panel.filterTitle()) + 32);
    // Entries are counted without the pop-up's item 0, so the filters are entries 0 to 3.
    EXPECT_EQ(entries(panel.filterPopUpButton()).size(), 4);
    EXPECT_EQ(entries(panel.plfPopUpButton()), (QStringList{"50Hz", "60Hz"}));
    EXPECT_EQ(panel.plfPopUpButton()->height(), 20);
    EXPECT_EQ(centreY(panel.plfPopUpButton()), centreY(panel.plfTitle()));
    const QWidget* above = panel.plfTitle();
    for (int index = 0; index < 5; ++index) {
        VXPanelSliderRow* row = panel.row(index);
        EXPECT_EQ(top(row->title()), bottom(above) + 32) << index;
        // The white balance row, the last one, has an auto button below its title, and its
        // percentage hangs from that button instead. The cast gives both branches of the
        // conditional a common pointer type.
        const QWidget* percentAnchor = index == 4 ? static_cast<QWidget*>(row->autoButton()) : row->title();
        EXPECT_EQ(top(row->percentLabel()), bottom(percentAnchor) + 16) << index;
        EXPECT_EQ(row->slider()->x() + row->slider()->width(), row->percentLabel()->x() - 14);
        // The percentage label is the lowest part of a row, so the next title is measured from it
        // and not from this row's title.
        above = row->percentLabel();
    }
    EXPECT_EQ(panel.resetButton()->geometry(), QRect(28, bottom(panel.wbValueTextField()) + 32, kWidth - 56, 36));
}

TEST_F(VideoPanel, WithoutTheFilterRowTheAntiFlickerRowHangsFromTheTopStrip)
{
    panel.setFilterHidden(true);
    panel.view();
    EXPECT_EQ(panel.filterPopUpButton(), nullptr);
    EXPECT_EQ(top(panel.plfTitle()), 33);
    // The ranges must be set before the preset: 130 would not fit a slider that ends at 100. The
    // empty-log check after setFilter also proves that these four setters send nothing.
    showRanges();
    panel.setFilter(2);
    EXPECT_TRUE(spy.log.messages.isEmpty());
    // Even with no filter pop-up to update, a filter reported by the camera has to move the four
    // sliders, and each reports its new value. No selectedFilter follows, since the user picked
    // nothing.
    panel.setFilterValue(2); // BlackWhite
    EXPECT_EQ(spy.log.messages,
              (QStringList{"sliderBrightness(130)", "sliderContrast(130)", "sliderSharpen(91)", "sliderSaturation(1)"}))
        << "the preset still reaches the sliders";
}

TEST_F(VideoPanel, SettersShowValuesWithoutSendingThem)
{
    // Had this value been kept, the field would read 25% after view() and not the initial 100%.
    panel.setBrightnessValue(64, 0, 255); // before the view: nothing
    panel.view();
    EXPECT_EQ(panel.brightnessValueTextField()->text(), QStringLiteral("100%"));
    // The percentage is the value's place within its range, not the value itself: -10 in -20 to 20
    // gives 10 / 40 = 25%, and 64 in 0 to 255 gives 25.1, shown as 25%. A range of zero width, 3
    // to 3, has to give 0% and not divide by zero.
    const struct {
        int value, minimum, maximum;
        const char* text;
    } cases[] = {{64, 0, 255, "25%"}, {255, 0, 255, "100%"}, {0, 0, 255, "0%"}, {3, 3, 3, "0%"}, {-10, -20, 20, "25%"}};
    for (const auto& c : cases) {
        panel.setBrightnessValue(c.value, c.minimum, c.maximum);
        panel.setWBValue(c.value, c.minimum, c.maximum);
        EXPECT_EQ(panel.brightnessValueTextField()->text(), QString::fromLatin1(c.text)) << c.value;
        EXPECT_EQ(panel.wbValueTextField()->text(), QString::fromLatin1(c.text));
    }
    panel.setPlf(1);
    EXPECT_EQ(panel.plfPopUpButton()->titleOfCurrentItem(), QStringLiteral("60Hz"));
    // Two separate states: automatic mode selects the button and locks the slider, while
    // setAutoWBEnable decides whether the button itself can be used.
    panel.setAutoWB(true);
    EXPECT_TRUE(panel.wbBtn()->selected());
    EXPECT_FALSE(panel.wbSlider()->isEnabled());
    panel.setAutoWBEnable(false);
    EXPECT_FALSE(panel.wbBtn()->isEnabled());
    // Covers every setter above. A setter that sent a message would hand the page back the value
    // it had just supplied.
    EXPECT_TRUE(spy.log.messages.isEmpty());
}

TEST_F(VideoPanel, PickingAFilterLoadsItsPresetSendsTheFourSlidersThenTheFilter)
{
    panel.show();
    showRanges();
    // Entry -> preset record and whether the sliders stay adjustable.
    const struct {
        // The entry is the pop-up position, the record the index into the preset table, and the
        // two differ: entry 1 uses record 3, entries 2 and 3 use records 1 and 2.
        int entry;
        std::int64_t record;
        bool adjustable;
    } cases[] = {{2, 1, false}, {3, 2, false}, {1, 3, true}, {0, 0, false}};
    // The order of the cases matters: entries 2 and 3 lock the sliders, entry 1 has to unlock them
    // again, and entry 0 has to lock them once more.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        spy.log.messages.clear();
        pick(panel.filterPopUpButton(), c.entry);
        const VXFilterPreset preset = VXWSeriesDevice::getFilterData(c.record);
        // The sliders report first and the filter last, so a listener has all four new values by
        // the time it hears of the choice.
        EXPECT_EQ(spy.log.messages, (QStringList{QStringLiteral("sliderBrightness(%1)").arg(preset.brightness),
                                                 QStringLiteral("sliderContrast(%1)").arg(preset.contrast),
                                                 QStringLiteral("sliderSharpen(%1)").arg(preset.sharpness),
                                                 QStringLiteral("sliderSaturation(%1)").arg(preset.saturation),
                                                 QStringLiteral("selectedFilter(%1)").arg(c.entry)}));
        EXPECT_EQ(panel.saturationSlider()->value(), preset.saturation);
        EXPECT_EQ(panel.brightnessSlider()->isEnabled(), c.adjustable);
        // The fraction is cut off, not rounded: a saturation of 1 is 0.39% of 255 and shows as 0%.
        // The formula can leave out the minimum because showRanges set it to 0.
        EXPECT_EQ(panel.saturationValueTextField()->text(),
                  QStringLiteral("%1%").arg(int(preset.saturation / 255.0 * 100)));
        EXPECT_EQ(panel.filterPopUpButton()->itemIndex(), c.entry);
    }
}

TEST_F(VideoPanel, ACameraReportedFilterIsAppliedWithoutSelectedFilterAndAnUnknownOneIsIgnored)
{
    panel.show();
    // showRanges is left out on purpose here, so the sliders keep their initial range and the
    // preset's brightness is held at its upper end, 100.
    panel.setFilterValue(1);
    EXPECT_EQ(spy.log.messages.size(), 4);
    EXPECT_FALSE(spy.log.messages.last().startsWith(QStringLiteral("selectedFilter")));
    EXPECT_EQ(panel.brightnessSlider()->value(), 100) << "a preset beyond the range stays inside it";

    spy.log.messages.clear();
    // Valid entries run from 0 to 3, so these are the nearest values outside on either side.
    // Neither may move a slider or change the pop-up's selection.
    panel.setFilterValue(4);
    panel.setFilterValue(-1);
    EXPECT_TRUE(spy.log.messages.isEmpty());
    EXPECT_EQ(panel.filterPopUpButton()->itemIndex(), 1);
}

TEST_F(VideoPanel, UserChangesOfSlidersAutoWhiteBalanceAntiFlickerAndReset)
{
    panel.show();
    panel.setWBValue(0, 0, 100);
    // Automatic mode is switched on first so that the click turns it off, which logs checkWB(NO)
    // and unlocks the slider. Without that, the slide to 40 would hit a disabled widget and send
    // nothing.
    panel.setAutoWB(true);
    click(panel.wbBtn());
    EXPECT_FALSE(panel.wbBtn()->selected());
    EXPECT_TRUE(panel.wbSlider()->isEnabled());
    slideTo(panel.wbSlider(), 40);
    EXPECT_EQ(panel.wbValueTextField()->text(), QStringLiteral("40%"));
    slideTo(panel.contrastSlider(), 60);
    pick(panel.plfPopUpButton(), 1);
    click(panel.resetButton());
    // The setters at the start leave no trace in this list, and the reset click sends only its own
    // message, with no slider messages after it.
    EXPECT_EQ(spy.log.messages, (QStringList{"checkWB(NO)", "sliderWB(40)", "sliderContrast(60)",
                                             "selectedPowerLineFrequency(1)", "videoReset()"}));
}

} // namespace
