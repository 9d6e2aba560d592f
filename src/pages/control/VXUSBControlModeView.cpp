/*
 * Puts a title, a tip and a mode pull-down above the base panel's selectors, and turns a picked
 * mode into selector values that are either locked or free. A pick runs from the pull-down's
 * action through handleModePop to modeSwitch, which writes the preset straight into the selector
 * view. The host hears of it when the base's save() runs, which asks modeIndexForSave for the mode
 * and reads the selectors itself. The base also calls layoutHeader to learn where the selectors
 * begin.
 */
#include "pages/control/VXUSBControlModeView.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/control/VXUSBControlPopBtnView.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPlainLabel.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

struct Preset {
    std::int64_t spin;
    std::int64_t press;
    std::int64_t spinAndPress;
    bool enabled;
};

// Conference and music fix the knob's actions; every other mode (custom) lets the user choose.
constexpr Preset kConference{0, 1, 1, false};
constexpr Preset kMusic{0, 2, 1, false};
constexpr Preset kCustom{0, 0, 0, true};

// There is no range check: 2, −1 and 99 all give the custom preset, so an unknown mode leaves the
// selectors enabled.
const Preset& presetOf(std::int64_t mode)
{
    switch (mode) {
        case 0:
            return kConference;
        case 1:
            return kMusic;
        default:
            return kCustom;
    }
}

} // namespace

VXUSBControlModeView::VXUSBControlModeView(QWidget* parent)
    : VXUSBControlPanelView(
          {QStringLiteral("VolumeUpDown"), QStringLiteral("PreviousNext")},
          {QStringLiteral("SpeakerMuteUnmute"), QStringLiteral("MicMuteUnmute"), QStringLiteral("PlayPause")}, parent)
{
    titleLabel_ = new VXPlainLabel(VXLocalized("ModeSelection"), VXFont::boldSystemFont(18),
                                   VXColor::colorWithHex(0xFFFFFF), documentView());
    tipsLabel_ = new VXPlainLabel(VXLocalized("RotatingAndPushingButtonModeTips"), VXFont::systemFont(14),
                                  VXColor::colorWithHex(0xB6B6B6), documentView());
    tipsLabel_->setWordWrap(true);

    modePopUpButton_ = new VXPopUpButton(documentView());
    modePopUpButton_->setBorderColor(Qt::transparent);
    modePopUpButton_->setPositionImage(QPixmap());
    modePopUpButton_->setPosition(0);
    modePopUpButton_->setFont(VXFont::systemFont(13));
    modePopUpButton_->addItemsWithTitles(
        {QString(), VXLocalized("ConferenceMode"), VXLocalized("MusicMode"), VXLocalized("CustomMode")});
    modePopUpButton_->setAction([this](VXPopUpButton* sender) { handleModePop(sender); });
    // Comes last because it calls layoutHeader, which uses the three widgets made above. The base
    // constructor cannot do it, as layoutHeader is still pure virtual there.
    layoutContent();
}

VXUSBControlModeView::~VXUSBControlModeView() = default;

// With width 400, a title 22 high and a one-line tip 17 high, the tip starts at 20 + 22 + 12 = 54,
// the pull-down at 54 + 17 + 16 = 87, and 87 + 20 + 1 = 108 is returned.
int VXUSBControlModeView::layoutHeader(int width)
{
    const int rowWidth = std::max(0, width - 2 * kSideMargin);
    const int titleHeight = QFontMetrics(titleLabel_->font()).height();
    titleLabel_->setGeometry(kSideMargin, kTitleTop, rowWidth, titleHeight);
    const int tipsTop = kTitleTop + titleHeight + kTipGap;
    const int tipsHeight = std::max(QFontMetrics(tipsLabel_->font()).height(), tipsLabel_->heightForWidth(rowWidth));
    tipsLabel_->setGeometry(kSideMargin, tipsTop, rowWidth, tipsHeight);
    const int popUpTop = tipsTop + tipsHeight + kPopUpGap;
    modePopUpButton_->setGeometry(kSideMargin, popUpTop, rowWidth, kPopUpHeight);
    return popUpTop + kPopUpHeight + kSelectorGap;
}

void VXUSBControlModeView::setModeIndex(std::int64_t index)
{
    modeIndex_ = index;
    modePopUpButton_->setItemIndex(index);
}

void VXUSBControlModeView::handleModePop(VXPopUpButton* sender)
{
    const std::int64_t mode = sender->itemIndex();
    if (sender == modePopUpButton_) {
        modeIndex_ = mode;
    }
    modeSwitch(mode);
}

// Writes to btnView() because the inherited setters would also overwrite the indexes the host last
// set. Mode 1, for example, sets 0, 2, 1 and disables all three selectors.
void VXUSBControlModeView::modeSwitch(std::int64_t mode)
{
    const Preset& preset = presetOf(mode);
    VXUSBControlPopBtnView* selectors = btnView();
    selectors->setSpinIndex(preset.spin);
    selectors->setPressIndex(preset.press);
    selectors->setSpinAndPressIndex(preset.spinAndPress);
    selectors->setSpinEnable(preset.enabled);
    selectors->setPressEnable(preset.enabled);
    selectors->setSpinAndPressEnable(preset.enabled);
}

std::int32_t VXUSBControlModeView::modeIndexForSave() const
{
    // What the pull-down shows now, whether the user or the host chose it.
    return static_cast<std::int32_t>(modePopUpButton_->itemIndex());
}
