/*
 * Runs the speakerphone page, whose sections, reads and handlers all follow from the layout in the
 * model table. Controls call methods that change the control and send the setting through the
 * session; replies come back through the handlers of bindSession and set the same controls.
 * Version replies from the USB and Bluetooth units are collected, and the firmware check starts
 * once both are known; information-only models skip the exchange and start it as soon as a device
 * is set. Widgets of sections a model lacks stay nullptr, so code that touches them must make the
 * same layout test or check the pointer. loadViews has to run before a device is set.
 */
#include "pages/tonewell/VXTonewellDetailView.h"
#include "foundation/log/VXLogger.h"
#include "widgets/rowkit/RowKit.h"

#include "devices/command/CommandTable.h"
#include "devices/core/VXHIDDevice.h"
#include "devices/report/ByteOrder.h"
#include "devices/tonewell/TonewellUnits.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/PageServices.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/tonewell/TonewellCheckPolicy.h"
#include "platform/core/Clock.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/button/VXSwitchStyle.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXPopoverLabel.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

using tonewell::kBluetoothUnit;
using tonewell::kUsbUnit;

constexpr QSize kSwitchSize = VXSwitchStyle::kSize;
constexpr QSize kLightSwitchSize{32, 32};
constexpr int kTitleHeight = 22;
constexpr int kRowHeight = 20;
constexpr int kPopUpHeight = 28;
constexpr int kResetHeight = 36;
constexpr int kUpdateButtonHeight = 24;
constexpr int kBottomSpace = 10;
constexpr int kScaleGap = 8;
// How far the gain block stands out of the column's margins, for its scale's end labels.
constexpr int kScaleOutset = 2;
// The first separator stands 36 below the top of the gain scale.
constexpr int kSeparatorBelowScaleTop = 36;

// Stands in for a version not yet reported, on the device record and in the version line.
const QString kZeroVersion = QStringLiteral("0.0.0");

QString minutesItem(int minutes)
{
    return VXLocalizedCount(minutes, "Minute", "Minutes");
}

void logAcknowledgement(const char* what, const devices::Acknowledgement& answer)
{
    // The text is a pattern that must contain %1, which takes the outcome.
    VX_LOG_DEBUG(
        QString::fromLatin1(what).arg(answer.accepted() ? QStringLiteral("Success") : QStringLiteral("failure")));
}

} // namespace

VXTonewellDetailView::VXTonewellDetailView() = default;
VXTonewellDetailView::~VXTonewellDetailView() = default;

const pages::TonewellModel& VXTonewellDetailView::model() const
{
    // The row is looked up by the current type at each call, so nothing has to be refreshed when
    // the type changes.
    return pages::tonewellModel(deviceType());
}

bool VXTonewellDetailView::hasSettings() const
{
    // A type that the table does not list gets a default row, whose layout is InformationOnly, so
    // an unknown model shows no controls and is sent no reads.
    return model().layout != pages::TonewellLayout::InformationOnly;
}

bool VXTonewellDetailView::hasBluetooth() const
{
    const pages::TonewellLayout layout = model().layout;
    return layout == pages::TonewellLayout::SettingsWithBluetooth ||
           layout == pages::TonewellLayout::SettingsWithBluetoothAndLight;
}

bool VXTonewellDetailView::hasLight() const
{
    return model().layout == pages::TonewellLayout::SettingsWithBluetoothAndLight;
}

std::uint8_t VXTonewellDetailView::settingsUnit() const
{
    // Models with Bluetooth rows take most settings on the Bluetooth unit. The gain and the
    // factory reset do not use this choice and go to the USB unit on each model.
    return hasBluetooth() ? kBluetoothUnit : kUsbUnit;
}

std::shared_ptr<VXUpgradeModel> VXTonewellDetailView::upgradeInfo() const
{
    // The check exists only after loadViews; before that there is no upgrade information to give.
    return firmwareCheck_ != nullptr ? firmwareCheck_->upgradeInfo() : nullptr;
}

// ---- Layout ----

QLabel* VXTonewellDetailView::title(const char* key, qreal size, double alpha)
{
    QLabel* text = rowkit::text(settingView(), rowkit::Role::Heading, VXLocalized(key));
    text->setFont(VXFont::boldSystemFont(size));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(0x000000, static_cast<float>(alpha)));
    text->setPalette(palette);
    // The height is fixed whatever the font size, so the gaps in the column do not shift between
    // headings of different sizes.
    text->resize(text->width(), kTitleHeight);
    return text;
}

QLabel* VXTonewellDetailView::label(const QString& text, qreal size)
{
    QLabel* field = rowkit::text(settingView(), rowkit::Role::RowLabel, text);
    field->setFont(VXFont::systemFont(size));
    field->resize(field->width(), kRowHeight);
    return field;
}

QWidget* VXTonewellDetailView::separator()
{
    return rowkit::separator(settingView());
}

QWidget* VXTonewellDetailView::switchRow(QLabel* text, VXButton*& button, std::function<void()> action, QSize size)
{
    // The pictures keep the kit's size in any frame: the light's taller frame centres them.
    const QSizeF pictureSize(VXSwitchStyle::kSize);
    // The button is handed back through the reference, so the caller's member is set before the
    // row is returned. The click only runs the action; the action itself must flip the selected
    // state.
    button = VXButton::switchWithImage(VXImage::imageNamed(QLatin1String(VXSwitchStyle::kOffImage), pictureSize),
                                       VXImage::imageNamed(QLatin1String(VXSwitchStyle::kOnImage), pictureSize),
                                       [action = std::move(action)](VXButton*) { action(); });
    button->resize(size);
    // The row is as high as the taller of text and switch: the light's 32-point frame gives
    // max(20, 32) = 32.
    return new rowkit::TrailingRow(text, button, std::max(kRowHeight, size.height()), settingView());
}

QWidget* VXTonewellDetailView::gainBlock()
{
    gainSlider_ = rowkit::slider(nullptr, -3, 3);
    // Seven marks over -3 to 3 put one on each whole number, so the slider can rest only on real
    // gain steps.
    gainSlider_->setNumberOfTickMarks(7);
    gainSlider_->setAllowsTickMarkValuesOnly(true);
    // slider() compares with this value, so it has to match the position shown before the device
    // reports its gain.
    gain_ = 0;
    QObject::connect(gainSlider_, &VXSlider::userValueChanged, this, [this](int value) { slider(value); });
    gainValueField_ = rowkit::valueBox(nullptr);
    gainSlider_->setValueTextField(gainValueField_);
    std::vector<QLabel*> scale;
    for (const char* mark : {"-3", "0", "3"}) scale.push_back(label(QString::fromLatin1(mark), 12));
    return new rowkit::SliderBlock(gainSlider_, gainValueField_, std::move(scale), kScaleGap, kScaleOutset,
                                   settingView());
}

void VXTonewellDetailView::settingsRows()
{
    // Rows appear in the order in which they are added, each with the gap above it and, where
    // needed, a fixed height.
    column_.add({title("BaseArgs"), 24});
    if (hasBluetooth()) {
        column_.add({title("StandbyTime"), 24});
        timePopUpButton_ = new VXPopUpButton(settingView());
        timePopUpButton_->setFont(VXFont::systemFont(14));
        timePopUpButton_->addItemWithTitle(VXLocalized("StandbyTime"));
        // The titles must keep the order of kStandbyMinutes with "never" last, because reading and
        // writing both translate between them by index.
        timePopUpButton_->addItemsWithTitles({minutesItem(30), minutesItem(60), minutesItem(120),
                                              QStringLiteral("%1").arg(VXLocalized("NeverStandBy2"))});
        timePopUpButton_->setAction([this](VXPopUpButton*) { handletimePop(); });
        column_.add({timePopUpButton_, 16, kPopUpHeight});
    }
    column_.add({switchRow(
                     label(VXLocalized("ButtonTone")), soundButton_, [this] { soundChecked(); }, kSwitchSize),
                 20});
    column_.add({title("Microphone_gain"), 16});
    column_.add({gainBlock(), 12 - rowkit::SliderBlock::kRise, 0, kScaleOutset});
    // The distance is counted from the top of the scale, while the column counts from its bottom,
    // so the scale's height is taken off.
    column_.add({separator(), kSeparatorBelowScaleTop - rowkit::SliderBlock::kScaleHeight});
    if (hasBluetooth()) {
        column_.add({title("btSet"), 24});
        column_.add({title("Bluetooth_name"), 24});
        nameEditor_ = new VXNameEditor(settingView());
        VXNameEditor::Rules rules;
        rules.limit = [] { return kNameLimit; };
        // Only a text without any character is empty; blanks are allowed characters.
        rules.trimsBeforeEmptyCheck = false;
        rules.restoresOnRefusal = false;
        rules.confirmationTip = [] { return QStringLiteral("SaveChanges"); };
        nameEditor_->setRules(rules);
        // The editor handles the name without its fixed prefix. The prefix is put back here before
        // sending, as nameFragment cut it off when reading.
        nameEditor_->setConfirmedHandler(
            [this](const QString& typed) { saveName(QString::fromLatin1(kNamePrefix) + typed); });
        // The editor can change its height while in use, and the rows below it have to move along.
        QObject::connect(nameEditor_, &VXNameEditor::heightChanged, this, [this] { layoutRows(); });
        column_.add({nameEditor_, 16});
        column_.add(
            {switchRow(
                 title("BluetoothSwitch", 16, 0.65), btSwitchButton_, [this] { btSwitchChecked(); }, kSwitchSize),
             24});
        modePopUpButton_ = new VXPopUpButton(settingView());
        modePopUpButton_->setFont(VXFont::systemFont(14));
        modePopUpButton_->addItemWithTitle(VXLocalized("single_connect"));
        modePopUpButton_->addItemsWithTitles({VXLocalized("single_connect"), VXLocalized("double_connect")});
        modePopUpButton_->setAction([this](VXPopUpButton*) { btModeSelected(); });
        column_.add({modePopUpButton_, 16, kPopUpHeight});
        column_.add({switchRow(
                         label(VXLocalized("BluetoothReconnect")), btConnectedButton_, [this] { btReconnectChecked(); },
                         kSwitchSize),
                     20});
        column_.add({separator(), 24});
    }
    if (hasLight()) {
        QLabel* lightTitle = title("LightTitleTip", 18, 1.0);
        column_.add({lightTitle, 24});
        auto* doa = new VXPopoverLabel(settingView());
        doa->setText(VXLocalized("DOA"));
        doa->setFont(VXFont::systemFont(14));
        QPalette palette = doa->palette();
        palette.setColor(QPalette::WindowText, VXColor::colorWithHex(0x000000, 0.65f));
        doa->setPalette(palette);
        column_.add({switchRow(
                         doa, lightButton_, [this] { lightChecked(); }, kLightSwitchSize),
                     12});
        column_.add({separator(), 24});
    }
    resetButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Factory_reset"), [this](VXCommitButton*) { reset(); }, settingView());
    resetButton_->setFont(VXFont::systemFont(14));
    column_.add({resetButton_, 40, kResetHeight});
}

void VXTonewellDetailView::informationRows(int gap)
{
    column_.add({title("DeviceInformation"), gap});
    pidValueField_ = label(QString());
    column_.add({pidValueField_, 16});
    snValueField_ = label(QStringLiteral("%1: %2").arg(VXLocalized("SN"), QStringLiteral("0.0.0")));
    column_.add({snValueField_, 16});
    QLabel* firmwareTitle = title("FirmwareVersion");
    checkButton_ =
        VXDeviceUpdateButton::buttonWithText(VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); });
    // The button may take at most half the column less the margin, which leaves room for the
    // heading on the same line.
    rowkit::fitToTitle(checkButton_, {checkButton_->text()}, kUpdateButtonHeight, kSettingWidth / 2 - kMargin);
    auto* firmwareRow = new rowkit::TrailingRow(firmwareTitle, checkButton_, kUpdateButtonHeight, settingView());
    column_.add({firmwareRow, 24, kUpdateButtonHeight});
    sVersionValueField_ = label(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")));
    // The version line sits 16 below the title, not below the taller update button.
    column_.add({sVersionValueField_, 16 - (kUpdateButtonHeight - kTitleHeight) / 2});
}

void VXTonewellDetailView::loadViews()
{
    if (hasSettings()) {
        settingsRows();
        informationRows(40);
    } else {
        // The information block starts below a one-point strip.
        column_.add({new QWidget(settingView()), 0, 1});
        informationRows(40);
    }
    // The policy calls back for the facts when it needs them, so versions that arrive after
    // loadViews are still seen. The order is USB version, Bluetooth version, serial number.
    auto policy = std::make_unique<TonewellCheckPolicy>(model().check, [this] {
        return TonewellCheckPolicy::Facts{usbVersion_, btVersion_, serialNumber_};
    });
    // informationRows has to come first, as it creates the button that the check takes.
    firmwareCheck_ = new VXFirmwareCheck(this, checkButton_, std::move(policy));
    firmwareCheck_->setSubjectSource([this] {
        FirmwareCheckPolicy::Subject subject;
        subject.type = deviceType();
        if (const VXUSBDevicePtr& record = device()) {
            subject.vendorId = record->vendor_id();
            subject.productId = record->product_id();
        }
        // The versions are joined as they are, with no zeros put in: USB "1.2.3" without a
        // Bluetooth version gives "1.2.3/", and an information-only model gives "/".
        subject.version = QStringLiteral("%1/%2").arg(usbVersion_, btVersion_);
        return subject;
    });
    firmwareCheck_->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& handed) {
        // The model handed on is the one the page keeps from now on.
        if (firmwareCheck_->upgradeInfo() != handed) firmwareCheck_->setUpgradeInfo(handed);
        upgradeWithModel(handed);
    });
    layoutRows();
    // Registered after the first layout, so that later changes in the rows place the column again.
    rowkit::relayoutOnRowChanges(settingView(), [this] { layoutRows(); });
}

void VXTonewellDetailView::layoutRows()
{
    const int y = column_.layout(kMargin, 0, kSettingWidth - 2 * kMargin);
    // A page with the Bluetooth rows grows with its content and scrolls; the others keep the
    // page's height.
    if (hasBluetooth()) {
        // The page grows but does not shrink here: with content ending at 900 and a height of 700
        // it becomes 910, and it stays 910 if the content gets shorter later.
        settingView()->resize(kSettingWidth, std::max(settingView()->height(), y + kBottomSpace));
        settingView()->setMinimumHeight(y + kBottomSpace);
    }
}

// ---- Device exchange ----

VXTonewellDetailView::Burst VXTonewellDetailView::readBurst() const
{
    using namespace tonewell;
    // Lists the reads that fill the page. The last number of a step is the pause after it, so the
    // closing step has 0; BtName closes the long list only on models without the light and
    // otherwise waits 50 for DoaLight.
    Burst burst;
    if (!hasSettings()) return burst;
    // The short list asks only the USB unit for its version, since these models show no Bluetooth
    // version.
    if (!hasBluetooth()) {
        burst.steps = {
            {SerialNumber, {}, kUsbUnit, 50},
            {NotificationSound, report::byte(kPromptSound), kUsbUnit, 50},
            {AudioGain, {}, kUsbUnit, 50},
            {Version, {}, kUsbUnit, 0},
        };
        return burst;
    }
    burst.steps = {
        {SerialNumber, {}, kUsbUnit, 50},
        {StandbyTime, {}, kBluetoothUnit, 100},
        {NotificationSound, report::byte(kPromptSound), kBluetoothUnit, 50},
        {AudioGain, {}, kUsbUnit, 50},
        {Bluetooth, {}, kBluetoothUnit, 50},
        {BtMode, {}, kBluetoothUnit, 50},
        {BtReconnect, {}, kBluetoothUnit, 50},
        {Version, {}, kUsbUnit, 50},
        {Version, {}, kBluetoothUnit, 50},
        {BtName, {}, kBluetoothUnit, hasLight() ? 50 : 0},
    };
    if (hasLight()) burst.steps.push_back({DoaLight, {}, kBluetoothUnit, 0});
    return burst;
}

void VXTonewellDetailView::setDevice(const VXUSBDevicePtr& device)
{
    VXFamilyDetailView::setDevice(device);
    // The base class has to hear about a removed device as well, so the return for null comes
    // after its call.
    if (device == nullptr) return;
    device->setVersion(kZeroVersion);
    // The information-only models are never asked anything: their check starts now.
    if (!hasSettings()) startCheck();
    snValueField_->setText(QStringLiteral("%1: %2").arg(VXLocalized("SN"), QString()));
    const QString productId = QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper();
    pidValueField_->setText(QStringLiteral("%1: 0X%2").arg(VXLocalized("PID"), productId));
}

void VXTonewellDetailView::startCheck()
{
    // The two kinds of check have different entry points. Types 64 and 65 are judged by a manifest
    // and take requestUpload; the models judged by a configuration take requestNewUpgrade.
    if (model().check.source == TonewellCheckPolicy::Source::Configuration)
        firmwareCheck_->requestNewUpgrade();
    else
        firmwareCheck_->requestUpload();
}

void VXTonewellDetailView::bindSession(Session& session)
{
    using namespace tonewell;
    using devices::DeviceValue;
    // The information-only models hear nothing.
    if (!hasSettings()) return;
    // The handlers share one pattern: a value of the wrong type or too short is ignored, and the
    // control keeps its state.
    session.on(SerialNumber, [this](const DeviceValue& value) {
        const std::optional<QString> serial = devices::valueAs<QString>(value);
        if (!serial) return;
        serialNumber_ = *serial;
        snValueField_->setText(QStringLiteral("%1: %2").arg(VXLocalized("SN"), serialNumber_));
    });
    session.on(StandbyTime, [this](const DeviceValue& value) {
        const std::optional<QByteArray> fields = devices::valueAs<QByteArray>(value);
        if (!fields || fields->size() < 3 || timePopUpButton_ == nullptr) return;
        const bool on = static_cast<std::uint8_t>(fields->at(0)) == 1;
        // The time comes low byte first: 0x2C and 0x01 give 44 + 256 = 300 minutes. That matches
        // none of the offered times, so the index stays 3.
        const int minutes = static_cast<std::uint8_t>(fields->at(1)) | (static_cast<std::uint8_t>(fields->at(2)) << 8);
        // Standby off, or any time other than the three offered, is "never".
        qint64 index = 3;
        // With standby off the loop does not run at all, whatever minutes the reply carries.
        for (qint64 item = 0; item < 3 && on; ++item)
            if (kStandbyMinutes[item] == minutes) index = item;
        timePopUpButton_->setItemIndex(index);
    });
    session.on(NotificationSound, [this](const DeviceValue& value) {
        const std::optional<QByteArray> fields = devices::valueAs<QByteArray>(value);
        if (!fields || fields->size() < 2) return;
        soundButton_->setSelected(static_cast<std::uint8_t>(fields->at(1)) == 1);
    });
    session.on(AudioGain, [this](const DeviceValue& value) {
        const std::optional<std::int64_t> level = devices::valueAs<std::int64_t>(value);
        if (!level) return;
        // The difference is cut to one byte and then read as signed, which reverses the & 0xFF in
        // slider(): both -2 and 254 come out as -2.
        const auto shown = static_cast<std::int8_t>(static_cast<std::uint8_t>(*level - kGainOrigin));
        gainSlider_->setValue(shown);
        gainValueField_->setText(QString::number(shown));
        // What the device reports is what the slider compares against from now on.
        gain_ = shown;
    });
    session.on(Version, [this](const DeviceValue& value, std::uint8_t unit) { versionReplied(value, unit); });
    session.on(BtName, [this](const DeviceValue& value) {
        // A name fragment comes as its whole report (packet index and total length).
        if (const std::optional<QByteArray> report = devices::valueAs<QByteArray>(value)) nameFragment(*report);
    });
    // The widgets used by these handlers exist only with the Bluetooth rows, so the test has to
    // match the one in settingsRows.
    if (hasBluetooth()) {
        session.on(Bluetooth, [this](const DeviceValue& value) {
            const std::optional<bool> on = devices::valueAs<bool>(value);
            if (!on) return;
            btSwitchButton_->setSelected(*on);
            if (!*on) {
                modePopUpButton_->setEnabled(false);
                btConnectedButton_->setEnabled(false);
            }
        });
        session.on(BtMode, [this](const DeviceValue& value) {
            const std::optional<std::int64_t> mode = devices::valueAs<std::int64_t>(value);
            // A mode the pop-up does not offer leaves it as it is.
            if (mode && *mode >= 0 && *mode <= 1) modePopUpButton_->setItemIndex(*mode);
        });
        session.on(BtReconnect, [this](const DeviceValue& value) {
            const std::optional<QByteArray> fields = devices::valueAs<QByteArray>(value);
            if (!fields || fields->isEmpty()) return;
            btConnectedButton_->setSelected(static_cast<std::uint8_t>(fields->at(0)) == 1);
        });
    }
    if (hasLight()) {
        session.on(DoaLight, [this](const DeviceValue& value) {
            const std::optional<bool> on = devices::valueAs<bool>(value);
            if (!on) return;
            lightButton_->setSelected(*on);
            // The device picture follows a reported state just as it follows a click.
            lightSwitch(*on);
        });
    }
    // Acknowledgements only go to the log. The control was already changed when the user acted,
    // and a refusal does not turn it back.
    const std::pair<Setting, const char*> acknowledgements[] = {
        {StandbyTime, "Set standby time:%1"},
        {NotificationSound, "Set notification sound:%1"},
        {DoaLight, "Set DOA:%1"},
        {AudioGain, "set gain level:%1"},
        {Bluetooth, "set bt:%1"},
        {BtMode, "set bt mode:%1"},
        {BtReconnect, "set bt reconnnect:%1"},
        {BtName, "set bt name:%1"},
        {BtAddress, "set bt name:%1"},
        {Reset, "resset:%1"},
    };
    // The handlers outlive this local array, so each copies its text pointer; the literal it
    // points to lasts for the whole run.
    for (const auto& [setting, text] : acknowledgements) {
        session.onAcknowledgement(
            setting, [text = text](const devices::Acknowledgement& answer) { logAcknowledgement(text, answer); });
    }
}

void VXTonewellDetailView::versionReplied(const devices::DeviceValue& value, std::uint8_t unit)
{
    const std::optional<devices::FirmwareVersion> version = devices::valueAs<devices::FirmwareVersion>(value);
    if (!version) return;
    const QString text = tonewell::versionWordText(*version);
    // A version word that gives no text is dropped, and an earlier version of that unit stays in
    // place.
    if (text.isNull()) return;
    // Both units answer with the same setting, so only the unit number tells the versions apart; a
    // reply from another unit changes nothing.
    if (unit == kUsbUnit)
        usbVersion_ = text;
    else if (unit == kBluetoothUnit)
        btVersion_ = text;
    else
        return;
    showVersion();
    // The check needs both versions, so the first reply only updates the line and the second
    // starts it. Once both are known, each further version reply starts it again. Type 70 reads
    // only the USB version, so the burst alone does not get past this test.
    if (!usbVersion_.isEmpty() && !btVersion_.isEmpty()) startCheck();
}

void VXTonewellDetailView::showVersion()
{
    // Only the display gets zeros for a missing version; the members stay empty, which
    // versionReplied relies on. With USB "1.2.3" alone, a Bluetooth model shows "1.2.3/0.0.0".
    const auto shown = [](const QString& version) { return version.isEmpty() ? kZeroVersion : version; };
    if (hasBluetooth())
        sVersionValueField_->setText(
            QStringLiteral("%1: %2/%3").arg(VXLocalized("Version"), shown(usbVersion_), shown(btVersion_)));
    else
        sVersionValueField_->setText(QStringLiteral("%1: %2").arg(VXLocalized("Version"), shown(usbVersion_)));
}

void VXTonewellDetailView::nameFragment(const QByteArray& report)
{
    const std::optional<tonewell::NameFragment> fragment = tonewell::nameFragment(report);
    if (!fragment) return;
    // names_ collects the fragments and gives a name only when it is complete, so a partial one
    // never reaches the editor.
    const std::optional<QString> name = names_.add(*fragment);
    if (!name) return;
    originalName_ = *name;
    const QString prefix = QString::fromLatin1(kNamePrefix);
    // A name without the prefix is kept whole, so names set in another way are shown as they are.
    if (originalName_.startsWith(prefix)) originalName_ = originalName_.mid(prefix.size());
    // The name handler is set for each model with settings, but the editor exists only with the
    // Bluetooth rows.
    if (nameEditor_ == nullptr) return;
    nameEditor_->setName(originalName_);
    nameEditor_->showText(originalName_);
}

// ---- Settings ----

void VXTonewellDetailView::handletimePop()
{
    if (session() == nullptr) return;
    // The pop-up may report an index outside the table, such as -1 for no choice; the clamp turns
    // that into 0 and keeps the array access in range.
    const qint64 index = std::clamp<qint64>(timePopUpButton_->itemIndex(), 0, 3);
    const int minutes = kStandbyMinutes[index];
    // Never (0): the switch off and no minutes.
    session()->setData(tonewell::StandbyTime, tonewell::standbyTimePayload(static_cast<std::uint16_t>(minutes)),
                       settingsUnit());
}

void VXTonewellDetailView::soundChecked()
{
    // The state is flipped first, because the payload is built from the button's new state.
    // Without a session the button still changes, but nothing is sent.
    soundButton_->setSelected(!soundButton_->selected());
    if (session() == nullptr) return;
    session()->setData(tonewell::NotificationSound,
                       tonewell::notificationSoundPayload(kPromptSound, soundButton_->selected(), 0), settingsUnit());
}

void VXTonewellDetailView::slider(int value)
{
    // A value equal to the last one sent or reported is not sent again, so a drag that stays on
    // one step causes no traffic.
    if (value == gain_) return;
    gain_ = value;
    gainValueField_->setText(QString::number(gain_));
    // Adding the origin shifts the signed step into the device's scale, and the mask keeps the
    // result in one byte. The AudioGain handler does the reverse.
    if (session() != nullptr) session()->set(tonewell::AudioGain, (gain_ + kGainOrigin) & 0xFF, kUsbUnit);
}

void VXTonewellDetailView::btSwitchChecked()
{
    btSwitchButton_->setSelected(!btSwitchButton_->selected());
    const bool on = btSwitchButton_->selected();
    // The Bluetooth state is sent before the reconnection setting that follows when it is switched
    // off.
    if (session() != nullptr) session()->set(tonewell::Bluetooth, on ? 1 : 0, settingsUnit());
    if (on) {
        btConnectedButton_->setEnabled(true);
    } else {
        // Switching Bluetooth off also turns reconnection off, both on the page and in the device.
        // Switching it on again only enables the button, so reconnection stays off until the user
        // selects it or the device reports it.
        btConnectedButton_->setEnabled(false);
        btConnectedButton_->setSelected(false);
        if (session() != nullptr) {
            session()->setData(tonewell::BtReconnect, tonewell::reconnectionPayload(false, kReconnectTime),
                               settingsUnit());
        }
    }
    modePopUpButton_->setEnabled(on);
}

void VXTonewellDetailView::btModeSelected()
{
    if (session() == nullptr) return;
    // Only modes 0 and 1 can be sent, the same range that the BtMode handler accepts.
    session()->set(tonewell::BtMode, std::clamp<qint64>(modePopUpButton_->itemIndex(), 0, 1), settingsUnit());
}

void VXTonewellDetailView::btReconnectChecked()
{
    btConnectedButton_->setSelected(!btConnectedButton_->selected());
    if (session() == nullptr) return;
    session()->setData(tonewell::BtReconnect,
                       tonewell::reconnectionPayload(btConnectedButton_->selected(), kReconnectTime), settingsUnit());
}

void VXTonewellDetailView::lightChecked()
{
    lightButton_->setSelected(!lightButton_->selected());
    const bool on = lightButton_->selected();
    if (session() != nullptr) session()->set(tonewell::DoaLight, on ? 1 : 0, kBluetoothUnit);
    // The picture changes at once, without waiting for the device to confirm.
    lightSwitch(on);
}

void VXTonewellDetailView::lightSwitch(bool on)
{
    const pages::TonewellModel& facts = model();
    const char* name = on ? facts.lightOnImage : facts.lightOffImage;
    if (name == nullptr) return;
    // The name is kept before the picture is loaded, so lightImage_ tells the wanted picture even
    // when its artwork cannot be found.
    lightImage_ = QString::fromLatin1(name);
    const QPixmap picture = VXImage::imageNamed(lightImage_, QSizeF(kPictureSize, kPictureSize));
    // Without that artwork the device picture stays as it is rather than going blank.
    if (!picture.isNull()) iconImgView()->setPixmap(picture);
}

void VXTonewellDetailView::reset()
{
    // The answer comes later, when the page may already be gone, so the callback holds a guarded
    // pointer and looks for the session again at that time.
    QPointer<VXTonewellDetailView> self(this);
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                           {VXLocalized("Cancel"), VXLocalized("Continue")},
                           [self](qint64 index) {
                               // The index follows the order of the button titles: 0 is Cancel and
                               // 1 is Continue, so only Continue sends the reset.
                               if (self != nullptr && index == 1 && self->session() != nullptr)
                                   self->session()->set(tonewell::Reset, 1, kUsbUnit);
                           })
        ->closesWith(this);
}

void VXTonewellDetailView::firmwareUpgrade()
{
    firmwareCheck_->firmwareUpgrade();
}

// ---- Name ----

void VXTonewellDetailView::saveName(const QString& name)
{
    // A name that cannot be split into packets gives no value, and then nothing is sent.
    std::optional<std::vector<tonewell::NamePacket>> packets = tonewell::namePackets(name);
    if (!packets) return;
    // The packets are shared because the callbacks of sendNamePacket need them long after this
    // method has returned.
    sendNamePacket(std::make_shared<const std::vector<tonewell::NamePacket>>(std::move(*packets)), 0);
}

void VXTonewellDetailView::sendNamePacket(std::shared_ptr<const std::vector<tonewell::NamePacket>> packets,
                                          std::size_t index)
{
    Session* conversation = session();
    // The session is fetched anew for each packet, so if it ends during a pause the rest of the
    // name is not sent.
    if (conversation == nullptr || index >= packets->size()) return;
    const tonewell::NamePacket packet = packets->at(index);
    QPointer<VXTonewellDetailView> self(this);
    // Sends one packet and lets its result schedule the next: with three packets, index 0 leads to
    // 1 and 1 to 2, and after 2 the test index + 1 >= 3 ends the chain. Only one packet of a name
    // is under way at a time, and kNamePacketPauseMs lies between them.
    conversation->send(
        [packet](VXHIDDevice& device) {
            return device.sendPacket(tonewell::BtName, true, packet.data, packet.header, kBluetoothUnit);
        },
        [self, packets, index](int result) {
            // A failed packet stops the rest of the name.
            if (self == nullptr || result != 0 || index + 1 >= packets->size()) return;
            // The page can be destroyed during the pause as well, so the guarded pointer is tested
            // again inside the scheduled call.
            self->services().devices.platform.clock->schedule(kNamePacketPauseMs, [self, packets, index] {
                if (self != nullptr) self->sendNamePacket(packets, index + 1);
            });
        });
}
