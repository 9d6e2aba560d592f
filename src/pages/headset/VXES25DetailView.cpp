#include "pages/headset/VXES25DetailView.h"

#include "devices/command/DeviceValue.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/HeadsetCheckPolicy.h"
#include "pages/common/VXNameEditor.h"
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
    const QString hour = VXLocalized("Hour");
    buildTimePopUp({QStringLiteral("1 %1").arg(hour), QStringLiteral("2 %1").arg(hour),
                    QStringLiteral("5 %1").arg(hour), QStringLiteral("8 %1").arg(hour), VXLocalized("AlwaysOn")});
    languageLabel_ = rowLabel(VXLocalized("VoiceLanguageTip"));
    buildLanguagePopUp({QStringLiteral("LanguageEN_US"), QStringLiteral("LanguageZH_CN"),
                        QStringLiteral("LanguageDE_DE"), QStringLiteral("LanguageFR_FR"),
                        QStringLiteral("LanguageJA_JP"), QStringLiteral("LanguageES_ES"),
                        QStringLiteral("LanguageIT_IT")});
    timeDivider_ = divider();
    switchTitle_ = sectionTitle("Switch");
    broadcastLabel_ = rowLabel(VXLocalized("VoiceBroadcast"));
    broadcastSwitchButton_ = switchButton([this] { broadcastSwitchAction(); });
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
    sVersionValueField_ = infoLine(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")));
    snValueField_ = infoLine(QStringLiteral("%1:").arg(VXLocalized(kSerialKey)));
    buildTalkTime();

    HeadsetCheckPolicy::Facts facts;
    facts.manifest = model.manifest;
    facts.confirmationShowsVersions = model.confirmationShowsVersions;
    buildFirmwareCheck(std::make_unique<HeadsetCheckPolicy>(facts));
    layoutRows();
}

void VXES25DetailView::layoutRows()
{
    if (firmwareTitle_ == nullptr) return;
    // The column is as tall as the page: content below its bottom is cut off.
    settingView()->setMaximumHeight(std::max(1, height()));
    int y = placeLeft(nameTitle_, 24);
    // The button's top is 16 below the title; the field, centred on it, may stand taller.
    const int buttonTop = y + 16;
    nameEditor_->resize(columnWidth(), nameEditor_->rowHeight());
    const int rowHeight = nameEditor_->rowHeight();
    placeFull(nameEditor_, buttonTop - (rowHeight - VXNameEditor::kButtonHeight) / 2, rowHeight);
    y = buttonTop + VXNameEditor::kButtonHeight;
    y = placeFull(nameDivider_, y + 24, 1);
    y = placeLeft(timeTitle_, y + 16);
    y = placeFull(timePopUpButton_, y + 16);
    y = placeFull(languageLabel_, y + 24, languageLabel_->height());
    y = placeFull(languagePopUpButton_, y + 16);
    y = placeFull(timeDivider_, y + 16, 1);
    y = placeLeft(switchTitle_, y + 16);
    y = placeLeft(broadcastLabel_, y + 16);
    pinRight(broadcastSwitchButton_, broadcastLabel_);
    QWidget* lastSwitch = broadcastSwitchButton_;
    if (talkBackButton_ != nullptr) {
        y = placeLeft(talkBackLabel_, y + 16);
        pinRight(talkBackButton_, talkBackLabel_);
        y = placeLeft(wearLabel_, y + 16);
        pinRight(wearTestingButton_, wearLabel_);
        lastSwitch = wearTestingButton_;
    }
    y = placeFull(resetButton_, lastSwitch->geometry().bottom() + 1 + 24);
    y = placeFull(resetDivider_, y + 16, 1);
    y = placeLeft(firmwareTitle_, y + 16);
    pinRight(checkButton_, firmwareTitle_);
    y = placeLeft(sVersionValueField_, y + 16);
    y = placeLeft(snValueField_, y + 16);
    placeLeft(timerestTitleTextField_, y + 16);
    placeTalkTime();
}

VXES25DetailView::Burst VXES25DetailView::readBurst() const
{
    using namespace headset;
    return Burst::paced(
        0, {{RemainingTime}, {SerialNumber}, {Name}, {ShutDownTime}, {Beep}, {Monitor}, {Version}, {TouchStatus}});
}

QString VXES25DetailView::versionText(const devices::FirmwareVersion& version) const
{
    const QString main = version.part(0);
    if (headset::headsetModel(deviceType()).singlePartVersion) return main;
    const QString bluetooth = version.part(1);
    return bluetooth.isNull() ? QString() : QStringLiteral("%1/%2").arg(main, bluetooth);
}

void VXES25DetailView::serialReplied(const QString& serial)
{
    snValueField_->setText(QStringLiteral("%1:%2").arg(VXLocalized(kSerialKey), serial));
}

QString VXES25DetailView::displayMinutes(std::int64_t minutes) const
{
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    return QStringLiteral("%1 %2 %3 %4")
        .arg(hours)
        .arg(VXLocalized(hours <= 1 ? "Hour" : "Hours"))
        .arg(rest)
        .arg(VXLocalized(rest <= 1 ? "Minute" : "Minutes"));
}
