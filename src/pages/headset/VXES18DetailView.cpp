#include "pages/headset/VXES18DetailView.h"

#include "devices/command/DeviceValue.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/HeadsetCheckPolicy.h"
#include "pages/common/VXNameEditor.h"
#include "pages/headset/HeadsetModels.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/toast/VXToast.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>

#include <algorithm>

bool VXES18DetailView::informationOnly() const
{
    return headset::headsetModel(deviceType()).informationOnly;
}

void VXES18DetailView::loadViews()
{
    const headset::HeadsetModel& model = headset::headsetModel(deviceType());
    if (!model.informationOnly) {
        baseTitle_ = sectionTitle("BaseArgs");
        buildTalkTime();
        timeTitle_ = sectionTitle("StandbyTime");
        const QString hours = VXLocalized("H");
        buildTimePopUp({QStringLiteral("30 %1").arg(VXLocalized("min")), QStringLiteral("1 %1").arg(hours),
                        QStringLiteral("2 %1").arg(hours), QStringLiteral("4 %1").arg(hours),
                        QStringLiteral("8 %1").arg(hours), VXLocalized("Always_on")});
        btTitle_ = sectionTitle("btSet");
        nameLabel_ = rowLabel(VXLocalized("Bluetooth_name"), true);
        buildNameEditor();
        audioTitle_ = sectionTitle("AudioParameterAdjustment");
        promptLabel_ = rowLabel(VXLocalized("PromptToneBtn"));
        broadcastSwitchButton_ = switchButton([this] { broadcastSwitchAction(); });
        languageLabel_ = rowLabel(VXLocalized("PromptToneLanguageTip"));
        buildLanguagePopUp({QStringLiteral("English"), QStringLiteral("Chinese"), QStringLiteral("German"),
                            QStringLiteral("French"), QStringLiteral("Japanese"), QStringLiteral("Spanish"),
                            QStringLiteral("Italian")});
        buildResetButton();
    }
    informationTitle_ = sectionTitle("DeviceInformation");
    const QPixmap copy = VXImage::imageNamed(QStringLiteral("btn_copy"), QSizeF(kCopySize));
    btnCopy_ = VXButton::switchWithImage(
        copy, copy, [this](VXButton*) { btnCopyAction(); }, settingView());
    btnCopy_->resize(kCopySize);
    PIDValueField_ = infoLine(QStringLiteral("%1: %2").arg(VXLocalized(kPidKey), QStringLiteral("0.0.0")));
    SNValueField_ = infoLine(QStringLiteral("%1: %2").arg(VXLocalized(kSerialKey), QStringLiteral("0.0.0")));
    if (!model.informationOnly) {
        firmwareTitle_ = sectionTitle("Firmware_update");
        buildUpdateButton();
        HeadsetCheckPolicy::Facts facts;
        facts.manifest = model.manifest;
        facts.comparesBluetooth = false;
        facts.keepsAwakeForHandoff = true;
        buildFirmwareCheck(std::make_unique<HeadsetCheckPolicy>(facts));
    }
    sVersionValueField_ = infoLine(QStringLiteral("%1: %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")));
    layoutRows();
}

void VXES18DetailView::layoutRows()
{
    if (sVersionValueField_ == nullptr) return;
    int last = 0;
    if (!informationOnly()) {
        int y = placeLeft(baseTitle_, 24);
        placeLeft(timerestTitleTextField_, y + 16);
        y = placeTalkTime();
        y = placeLeft(timeTitle_, y + 16);
        y = placeFull(timePopUpButton_, y + 16);
        y = placeLeft(btTitle_, y + 24);
        y = placeLeft(nameLabel_, y + 24);
        const int buttonTop = y + 16;
        nameEditor_->resize(columnWidth(), nameEditor_->rowHeight());
        const int rowHeight = nameEditor_->rowHeight();
        y = placeFull(nameEditor_, buttonTop - (rowHeight - VXNameEditor::kButtonHeight) / 2, rowHeight);
        y = placeLeft(audioTitle_, y + 24);
        y = placeLeft(promptLabel_, y + 16);
        pinRight(broadcastSwitchButton_, promptLabel_);
        y = placeFull(languageLabel_, broadcastSwitchButton_->geometry().bottom() + 1 + 24, languageLabel_->height());
        y = placeFull(languagePopUpButton_, y + 16);
        last = placeFull(resetButton_, y + 24) + 40;
    } else {
        last = 24;
    }
    int y = placeLeft(informationTitle_, last);
    pinRight(btnCopy_, informationTitle_);
    y = placeLeft(PIDValueField_, y + 16);
    y = placeLeft(SNValueField_, y + 16);
    if (firmwareTitle_ != nullptr) {
        placeLeft(firmwareTitle_, y + 16);
        pinRight(checkButton_, firmwareTitle_);
        y = std::max(firmwareTitle_->geometry().bottom(), checkButton_->geometry().bottom()) + 1;
    }
    y = placeLeft(sVersionValueField_, y + 16);
    const int bottom = y + 16;
    if (informationOnly()) {
        // The short column fills the scroll view.
        settingView()->setMinimumHeight(scrollView()->viewport()->height());
        settingView()->resize(kSettingWidth, std::max(bottom, scrollView()->viewport()->height()));
    } else {
        settingView()->setMinimumHeight(bottom);
        settingView()->resize(kSettingWidth, bottom);
    }
}

VXES18DetailView::Burst VXES18DetailView::readBurst() const
{
    using namespace headset;
    if (informationOnly()) return Burst::paced(0, {{SerialNumber}, {Version}});
    return Burst::paced(
        0, {{RemainingTime}, {SerialNumber}, {Name}, {StandbyTime}, {Beep}, {Monitor}, {Version}, {TouchStatus}});
}

void VXES18DetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXHeadsetPageBase::setDevice(device);
    if (device) {
        PIDValue_ = QStringLiteral("%1: 0X%2")
                        .arg(VXLocalized(kPidKey),
                             QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper());
        PIDValueField_->setText(PIDValue_);
        layoutRows();
    }
}

QString VXES18DetailView::versionText(const devices::FirmwareVersion& version) const
{
    return version.part(headset::headsetModel(deviceType()).versionFromSecondPart ? 1 : 0);
}

void VXES18DetailView::serialReplied(const QString& serial)
{
    SNValue_ = QStringLiteral("%1: %2").arg(VXLocalized(kSerialKey), serial);
    SNValueField_->setText(SNValue_);
}

QString VXES18DetailView::displayMinutes(std::int64_t minutes) const
{
    const std::int64_t hours = minutes / 60;
    return QStringLiteral("%1 %2").arg(hours).arg(VXLocalized(hours <= 1 ? "Hour" : "Hours"));
}

void VXES18DetailView::btnCopyAction()
{
    if (SNValue_.isEmpty()) SNValue_ = QStringLiteral("%1: ").arg(VXLocalized(kSerialKey));
    QString text = QStringLiteral("%1 %2").arg(PIDValue_, SNValue_);
    if (const char* name = headset::headsetModel(deviceType()).copyName) {
        const QString version = device() ? device()->version() : QString();
        text =
            QStringLiteral("Type:%1\n%2\n%3\nVersion:%4").arg(QString::fromLatin1(name), PIDValue_, SNValue_, version);
    }
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    VXToast::sheetWithTitle(VXLocalized("copyBtnTip"));
}
