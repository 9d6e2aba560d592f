/*
 * Builds the controls of one headset page, stacks them in a single column and words the headset's
 * replies. loadViews() makes the controls with the base class's builders, arrangeRows() hands
 * their pointers to column_, and layoutRows() places them, again after each resize or reply that
 * can change a row's size. When replies arrive, the base class calls versionText(),
 * serialReplied() and displayMinutes() for the text to show. Controls that the model lacks stay
 * null, and that null decides which rows exist.
 */
#include "pages/headset/VXES25DetailView.h"

#include "devices/command/DeviceValue.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXNameEditor.h"
#include "pages/headset/HeadsetCheckPolicy.h"
#include "pages/headset/HeadsetModels.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QLabel>

#include <algorithm>

void VXES25DetailView::loadViews()
{
    const headset::HeadsetModel& model = headset::headsetModel(deviceType());
    nameTitle_ = sectionTitle("Bluetooth_name");
    buildNameEditor();
    nameDivider_ = divider();
    timeTitle_ = sectionTitle("StandbyTime");
    // The five texts stand in the order of timeMinutes() (60, 120, 300, 480, 0), because the
    // chosen index is looked up in that table.
    buildTimePopUp({VXLocalizedCount(1, "Hour", "Hours"), VXLocalizedCount(2, "Hour", "Hours"),
                    VXLocalizedCount(5, "Hour", "Hours"), VXLocalizedCount(8, "Hour", "Hours"),
                    VXLocalized("AlwaysOn")});
    languageLabel_ = rowLabel(VXLocalized("VoiceLanguageTip"));
    // A language's place in this list is the number sent to the headset and read back from it: 0
    // is LanguageEN_US, 1 is LanguageZH_CN. Reordering the list would select and announce the
    // wrong language.
    buildLanguagePopUp("VoiceLanguageTip", {QStringLiteral("LanguageEN_US"), QStringLiteral("LanguageZH_CN"),
                                            QStringLiteral("LanguageDE_DE"), QStringLiteral("LanguageFR_FR"),
                                            QStringLiteral("LanguageJA_JP"), QStringLiteral("LanguageES_ES"),
                                            QStringLiteral("LanguageIT_IT")});
    timeDivider_ = divider();
    switchTitle_ = sectionTitle("Switch");
    broadcastLabel_ = rowLabel(VXLocalized("VoiceBroadcast"));
    broadcastSwitchButton_ = switchButton([this] { broadcastSwitchAction(); });
    // Both switches are made together or not at all, so arrangeRows() can test talkBackButton_
    // alone for the pair.
    if (model.talkBackAndWear) {
        talkBackLabel_ = rowLabel(VXLocalized("TalkBack"));
        talkBackButton_ = switchButton([this] { talkBackAction(); });
        wearLabel_ = rowLabel(VXLocalized("SmartWearDetection"));
        wearTestingButton_ = switchButton([this] { wearTestingAction(); });
    }
    buildResetButton();
    resetDivider_ = divider();
    firmwareTitle_ = sectionTitle("Firmware_update");
    buildUpdateButton();
    // The zeros stand until the version reply replaces the whole line.
    sVersionValueField_ = infoLine(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")));
    snValueField_ = infoLine(QStringLiteral("%1:").arg(VXLocalized(kSerialKey)));
    buildTalkTime();

    HeadsetCheckPolicy::Facts facts;
    facts.manifest = model.manifest;
    facts.confirmationShowsVersions = model.confirmationShowsVersions;
    // Needs checkButton_, so buildUpdateButton() has to come first.
    buildFirmwareCheck(std::make_unique<HeadsetCheckPolicy>(facts));
    // The rows keep the pointers as they are now, so every control must exist by this point.
    arrangeRows();
    layoutRows();
}

void VXES25DetailView::arrangeRows()
{
    using Row = rowkit::Column::Row;
    std::vector<Row> rows{
        {nameTitle_, 24},
        // The name row's top is 16 below the title; a name of several lines grows it downwards.
        {nameEditor_, 16, VXNameEditor::kButtonHeight},
        {nameDivider_, 24, 1},
        {timeTitle_, 16},
        {timePopUpButton_, 16},
        {languageLabel_, 24},
        {languagePopUpButton_, 16},
        {timeDivider_, 16, 1},
        {switchTitle_, 16},
        {.widget = broadcastLabel_, .gap = 16, .trailing = broadcastSwitchButton_},
    };
    if (talkBackButton_ != nullptr) {
        rows.push_back({.widget = talkBackLabel_, .gap = 16, .trailing = talkBackButton_});
        rows.push_back({.widget = wearLabel_, .gap = 16, .trailing = wearTestingButton_});
    }
    // The reset button stands 24 below the last switch, which may hang below its label.
    QWidget* lastSwitch = talkBackButton_ != nullptr ? wearTestingButton_ : broadcastSwitchButton_;
    const QLabel* lastLabel = talkBackButton_ != nullptr ? wearLabel_ : broadcastLabel_;
    // Half the height difference, rounded up, is how far a centred switch reaches below its label:
    // 24 against 17 gives (24 - 17 + 1) / 2 = 4, so the button's gap becomes 28. A label taller
    // than its switch gives 0.
    const int overhang = std::max(0, (lastSwitch->height() - lastLabel->height() + 1) / 2);
    rows.insert(rows.end(), {
                                {resetButton_, 24 + overhang},
                                {resetDivider_, 16, 1},
                                {.widget = firmwareTitle_, .gap = 16, .trailing = checkButton_},
                                {sVersionValueField_, 16},
                                {snValueField_, 16},
                                {timerestTitleTextField_, 16},
                            });
    column_.setRows(std::move(rows));
}

void VXES25DetailView::layoutRows()
{
    // A resize can come before loadViews() has made the rows.
    if (firmwareTitle_ == nullptr) return;
    column_.layout(kMargin, 0, columnWidth());
    // The talk-time title keeps its own width: its value stands right after it.
    timerestTitleTextField_->adjustSize();
    // Reads the title's geometry, so the column must be laid out and the title sized before this.
    const int bottom = placeTalkTime();
    // The column is as tall as the page. Rows that reach further (long translations wrap onto more
    // lines) make it taller, and it scrolls, rather than lose its last lines.
    const int needed = bottom + kScrollBottomSpace;
    // With a page 600 high, a bottom of 500 needs 524 and the column stays 600; a bottom of 590
    // needs 614 and the column grows to that.
    settingView()->resize(settingView()->width(), std::max({1, height(), needed}));
}

VXES25DetailView::Burst VXES25DetailView::readBurst() const
{
    using namespace headset;
    // ShutDownTime is read because timeSetting() names it, and Beep carries both the voice prompt
    // switch and its language. Monitor and TouchStatus are read on every model; their handlers
    // skip a switch that was not made.
    return Burst::paced(
        0, {{RemainingTime}, {SerialNumber}, {Name}, {ShutDownTime}, {Beep}, {Monitor}, {Version}, {TouchStatus}});
}

QString VXES25DetailView::versionText(const devices::FirmwareVersion& version) const
{
    const QString main = version.part(0);
    if (headset::headsetModel(deviceType()).singlePartVersion) return main;
    const QString bluetooth = version.part(1);
    // Parts "1.0.3" and "2.1" give "1.0.3/2.1". Without the second part the result is empty, and
    // the base class then leaves the label, the record and the update button untouched.
    return bluetooth.isNull() ? QString() : QStringLiteral("%1/%2").arg(main, bluetooth);
}

void VXES25DetailView::serialReplied(const QString& serial)
{
    snValueField_->setText(QStringLiteral("%1:%2").arg(VXLocalized(kSerialKey), serial));
}

QString VXES25DetailView::displayMinutes(std::int64_t minutes) const
{
    // 135 minutes give 2 hours and a rest of 15 minutes; 45 minutes still show the hour part, as
    // 0.
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    return QStringLiteral("%1 %2").arg(VXLocalizedCount(hours, "Hour", "Hours"),
                                       VXLocalizedCount(rest, "Minute", "Minutes"));
}
