#include "pages/headset/VXES18DetailView.h"

#include "devices/command/DeviceValue.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/VXNameEditor.h"
#include "pages/headset/HeadsetCheckPolicy.h"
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
        buildLanguagePopUp(
            "PromptToneLanguageTip",
            {QStringLiteral("English"), QStringLiteral("Chinese"), QStringLiteral("German"), QStringLiteral("French"),
             QStringLiteral("Japanese"), QStringLiteral("Spanish"), QStringLiteral("Italian")});
        buildResetButton();
    }
    informationTitle_ = sectionTitle("DeviceInformation");
    const QPixmap copy = VXImage::imageNamed(QStringLiteral("btn_copy"), QSizeF(kCopySize));
    btnCopy_ = VXButton::switchWithImage(
        copy, copy, [this](VXButton*) { btnCopyAction(); }, settingView());
    btnCopy_->setAccessibleName(VXLocalized("CopyToClipboard"));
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
    arrangeRows();
    layoutRows();
}

void VXES18DetailView::arrangeRows()
{
    using Row = rowkit::Column::Row;
    std::vector<Row> rows;
    int informationGap = 24;
    if (!informationOnly()) {
        headColumn_.setRows({{baseTitle_, 24}, {timerestTitleTextField_, 16}});
        rows = {
            {timeTitle_, 16},
            {timePopUpButton_, 16},
            {btTitle_, 24},
            {nameLabel_, 24},
            {nameEditor_, 16, VXNameEditor::kButtonHeight},
            {audioTitle_, 24},
            {.widget = promptLabel_, .gap = 16, .trailing = broadcastSwitchButton_},
            // 24 below the switch, which may hang below its label.
            {languageLabel_, 24 + std::max(0, (broadcastSwitchButton_->height() - promptLabel_->height() + 1) / 2)},
            {languagePopUpButton_, 16},
            {resetButton_, 24},
        };
        informationGap = 40;
    }
    rows.push_back({.widget = informationTitle_, .gap = informationGap, .trailing = btnCopy_});
    rows.push_back({PIDValueField_, 16});
    rows.push_back({SNValueField_, 16});
    int versionGap = 16;
    if (firmwareTitle_ != nullptr) {
        rows.push_back({.widget = firmwareTitle_, .gap = 16, .trailing = checkButton_});
        // 16 below the update button, which stands taller than the title.
        versionGap += std::max(0, (checkButton_->height() - firmwareTitle_->height() + 1) / 2);
    }
    rows.push_back({sVersionValueField_, versionGap});
    column_.setRows(std::move(rows));
}

void VXES18DetailView::layoutRows()
{
    if (sVersionValueField_ == nullptr) return;
    int top = 0;
    if (!informationOnly()) {
        headColumn_.layout(kMargin, 0, columnWidth());
        // The talk-time title keeps its own width: its value stands right after it.
        timerestTitleTextField_->adjustSize();
        top = placeTalkTime();
    }
    const int y = column_.layout(kMargin, top, columnWidth());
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
    return VXLocalizedCount(hours, "Hour", "Hours");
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
