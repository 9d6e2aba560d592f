// The dark and light camera panels in German: long texts wrap in their room instead of running
// under a switch or into the next button, and a row the panel hides leaves no gap.
#include "PanelTestSupport.h"
#include "VideoPanelFixture.h"

#include "camera/panels/VXDeviceDetailCameraView.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/panels/VXVideoPanelModels.h"
#include "camera/panels/VXWSCameraController.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace videopaneltest;
using paneltest::bottom;
using paneltest::top;

namespace {

constexpr int kWidth = 360;
// The language number that setLanguageByType takes for German. The texts expected below, such as
// "Speichern", depend on it.
constexpr unsigned kGerman = 5;

// Switches the texts to German for one test and back afterwards.
struct German : ::testing::Test {
    German() { VXLanguageManager::manager().setLanguageByType(kGerman); }
    ~German() override { VXLanguageManager::manager().setLanguageByType(before); }
    // Initialised before the constructor's body runs, so it holds the language from before the
    // switch. Assigning it in the body after the switch would store German and leave later tests
    // in that language.
    unsigned before = VXLanguageManager::manager().languageType();
};

void laidOut(QWidget& panel)
{
    // The height is asked for at this width, so rows that grow because their text wraps are given
    // the room they need.
    panel.resize(kWidth, panel.heightForWidth(kWidth));
    panel.show();
}

// The first x past the widget, one more than QRect::right() would give. An item that ends exactly
// at the margin therefore gives kWidth - 28 = 332.
int right(const QWidget* widget)
{
    return widget->x() + widget->width();
}

// The label's whole text fits its box (wrapped where the label wraps).
void expectWholeText(const QLabel* label)
{
    // Measures the text in the label's own font and width, with 10000 as a height it will not
    // reach. Wrapping cannot split a single long word, so the width is checked as well as the
    // height.
    const QFontMetrics metrics(label->font());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 10000), flags, label->text());
    EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
    EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
}

} // namespace

TEST_F(German, SaveAndCancelGrowToTheirTitlesAndKeepTheirGap)
{
    // Makes sure German is really in use; with shorter texts the size checks below would prove
    // little.
    ASSERT_EQ(VXLocalized("Save"), QStringLiteral("Speichern"));
    // Counts the models that have the two buttons. Without it the test would pass with nothing
    // checked if no model had them.
    int tested = 0;
    for (std::uint64_t type : panels::videoPanelModelTypes()) {
        if (!panels::videoPanelModel(type).saveCancel) continue;
        SCOPED_TRACE(type);
        ++tested;
        VXDeviceDetailVideoView panel(type);
        laidOut(panel);
        VXButton* save = panel.saveBtn();
        VXButton* cancel = panel.cancleBtn();
        ASSERT_TRUE(save && cancel);
        const QFontMetrics metrics(VXFont::systemFont(14));
        for (VXButton* button : {save, cancel}) {
            // A button is its title plus at least 20, but never under 72: a title 40 wide would
            // need 60 and gets 72, one 60 wide gets 80.
            EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + 20);
            EXPECT_GE(button->width(), 72);
            EXPECT_EQ(button->height(), 32);
        }
        EXPECT_EQ(save->x(), 28);
        EXPECT_EQ(cancel->x(), right(save) + 4);
        EXPECT_EQ(cancel->y(), save->y());
        EXPECT_LE(right(cancel), kWidth - 28);
    }
    EXPECT_GE(tested, 1);
}

TEST_F(German, NoiseReductionWrapsLeftOfItsSwitch)
{
    for (std::uint64_t type : std::initializer_list<std::uint64_t>{15, 32, 33}) {
        SCOPED_TRACE(type);
        VXDeviceDetailCameraView panel(type);
        laidOut(panel);
        QLabel* title = panel.noiseTitle();
        VXButton* button = panel.noiseReductionBtn();
        ASSERT_TRUE(title && button);
        EXPECT_EQ(title->text(), QStringLiteral("Video-Rauschfilter"));
        // At least 8 stay free between the text and the switch, so the title has to wrap before it
        // gets there.
        EXPECT_LE(right(title) + 8, button->x());
        EXPECT_EQ(right(button), kWidth - 28);
        expectWholeText(title);
        // The switch stands on the first line; the separator follows the whole text.
        EXPECT_GE(button->y(), title->y());
        EXPECT_LE(button->y(), title->y() + QFontMetrics(title->font()).height());
        EXPECT_EQ(top(panel.btnLine()), bottom(title) + 16);
        // Every other switch row keeps its text clear of its switch.
        for (const auto& [label, control] : {std::pair<QWidget*, QWidget*>{panel.hdrLabel(), panel.HDRBtn()}}) {
            // A model without an HDR row has no such label and is passed over.
            if (label == nullptr) continue;
            EXPECT_LE(right(label), control->x());
        }
    }
}

TEST_F(German, AHiddenCustomModeRowTakesNoSpace)
{
    // An older firmware hides the custom-mode row under "HDR"; the pop-ups close up to HDR.
    auto panelWith = [](const char* version, auto check) {
        VideoPanelWorld rig;
        rig.addHidCamera(33);
        VXDeviceDetailCameraView panel(33);
        panel.setHidDevice(rig.record);
        laidOut(panel);
        // The hex text gives the three version bytes, "020103" being 02 01 03, and three zero
        // bytes follow. The check has to wait for settle(), when the panel has dealt with the
        // report.
        rig.camera->sendInputReport(frame(2, 9, QByteArray::fromHex(version) + QByteArray(3, '\0')));
        rig.settle();
        check(panel);
    };
    // Measured on the panel that shows the row and compared on the one that hides it, so the
    // 020103 run has to come first.
    int keptTop = 0;
    int rowPitch = 0;
    int rowHeight = 0;
    panelWith("020103", [&](VXDeviceDetailCameraView& panel) {
        ASSERT_TRUE(panel.customModeTextField()->isVisible());
        keptTop = panel.viewfinderPopUpButton()->y();
        // The pitch is the gap above the row plus the row's height. A row 20 high under a gap of
        // 16 gives 36, and the viewfinder pop-up must move up by just that much when the row goes.
        rowPitch = top(panel.customModeTextField()) - bottom(panel.hdrLabel()) + panel.customModeTextField()->height();
        rowHeight = panel.customModeTextField()->height();
    });
    panelWith("020102", [&](VXDeviceDetailCameraView& panel) {
        ASSERT_FALSE(panel.customModeTextField()->isVisible());
        EXPECT_EQ(rowPitch, 16 + rowHeight);
        EXPECT_EQ(panel.viewfinderPopUpButton()->y(), keptTop - rowPitch);
        // Nor do its switch and tip keep a box between the rows that closed up.
        for (QWidget* part : std::initializer_list<QWidget*>{panel.customModeTextField(), panel.customModeBtn(),
                                                             panel.customModeTipBtn()}) {
            EXPECT_TRUE(part->geometry().isEmpty());
        }
    });
}

TEST_F(German, AHiddenExposureRowTakesNoSpace)
{
    for (std::uint64_t type : std::initializer_list<std::uint64_t>{35, 44}) {
        SCOPED_TRACE(type);
        VXDeviceDetailVideoView panel(type);
        laidOut(panel);
        ASSERT_NE(panel.EVContentView(), nullptr);
        // The second argument hides the whole exposure row, which shortens the panel, so its
        // height is asked for again before the positions are compared.
        panel.hideEVLock(false, true, false, false);
        panel.resize(kWidth, panel.heightForWidth(kWidth));
        const QWidget* brightness = panel.brightnessSlider();
        const QWidget* contrast = panel.contrastSlider();
        // The row after contrast is sharpness where the model has it, otherwise saturation.
        const QWidget* next = panel.sharpenSlider() != nullptr ? panel.sharpenSlider() : panel.saturationSlider();
        // Brightness to contrast is one slider row's pitch, as contrast to the next row.
        EXPECT_EQ(contrast->y() - brightness->y(), next->y() - contrast->y());
        EXPECT_TRUE(panel.EVContentView()->geometry().isEmpty());
    }
}

TEST_F(German, HiddenLocksKeepNoPlaceInTheirRowAndComeBackWhenShown)
{
    for (std::uint64_t type : std::initializer_list<std::uint64_t>{35, 44}) {
        SCOPED_TRACE(type);
        VXDeviceDetailVideoView panel(type);
        laidOut(panel);
        ASSERT_NE(panel.wbLockBtn(), nullptr);
        // Places are noted while everything is shown, to compare with once the locks are hidden
        // and shown again.
        const QRect lockPlace = panel.wbLockBtn()->geometry();
        const QRect switchPlace = panel.wbBtn()->geometry();
        const int height = panel.height();
        // The first and third arguments take away the locks and their tips but leave the rows. The
        // locks share a line with their switch, so the panel's height does not change.
        panel.hideEVLock(true, false, true, false);
        for (QWidget* lock : std::initializer_list<QWidget*>{panel.wbLockBtn(), panel.wbLockTipBtn(), panel.EVLockBtn(),
                                                             panel.EVLockTipBtn()}) {
            EXPECT_TRUE(lock->geometry().isEmpty());
        }
        EXPECT_EQ(panel.wbBtn()->geometry(), switchPlace) << "the row's switch stays";
        EXPECT_EQ(panel.height(), height);
        panel.hideEVLock(false, false, false, false);
        // The locks return to the same place with no resize in between, so hideEVLock has to lay
        // the rows out again itself.
        EXPECT_EQ(panel.wbLockBtn()->geometry(), lockPlace);
    }
}

TEST_F(German, W310PrivacyTitleWrapsWithinTheColumn)
{
    VXWSCameraController panel;
    panel.resize(kWidth, 1100);
    panel.view();
    QLabel* privacy = panel.labelForKey(QStringLiteral("Auto Privacy Protection"));
    QLabel* privacySub = panel.labelForKey(QStringLiteral("AutoPrivacyProtectionOnOff"));
    ASSERT_TRUE(privacy && privacySub);
    EXPECT_EQ(privacy->text(), QStringLiteral("Auto-Privatsphäreschutz"));
    // This title has no switch beside it and may use the whole column up to 332. The line under it
    // shares its row with the protection switch and must end 8 before it.
    EXPECT_LE(right(privacy), kWidth - 28);
    expectWholeText(privacy);
    EXPECT_EQ(top(privacySub), bottom(privacy) + 12);
    EXPECT_LE(right(privacySub) + 8, panel.protectionButton()->x());
    expectWholeText(privacySub);
    // The longer text is made to fit by wrapping, not by a smaller font.
    EXPECT_EQ(privacySub->font().pointSizeF(), VXFont::boldSystemFont(14).pointSizeF());
}
