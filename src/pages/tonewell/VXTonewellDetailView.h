#pragma once

#include "widgets/rowkit/RowKit.h"

#include "devices/tonewell/TonewellCommands.h"
#include "devices/tonewell/TonewellPayloads.h"
#include "devices/tonewell/TonewellReplies.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/common/VXNameEditor.h"
#include "pages/tonewell/TonewellModels.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class VXButton;
class VXCommitButton;
class VXDeviceUpdateButton;
class VXFirmwareCheck;
class VXInputTextField;
class VXPopUpButton;
class VXSlider;
struct VXUpgradeModel;

// The page of the Tonewell-edition speakerphones. Its model (TonewellModels) chooses the
// sections: the basic settings (button tone, microphone gain, factory reset) with the standby time
// and the Bluetooth rows (name, switch, connection mode, reconnection), with those and the direction
// light, without either, or the device information alone. The device information (product id,
// serial number, version, update button) closes every page.
//
// Device exchange: every command names the part that answers it, 1 the USB part, 2 the Bluetooth
// part. The settings pages read their settings in a paced burst; the information-only pages send
// nothing and hear nothing. The gain and the factory reset go to the USB part, the light and the
// name to the Bluetooth part, the other settings to the Bluetooth part (to the USB part on a page
// without the Bluetooth rows). Replies set the controls and send nothing back; acknowledgements are
// only logged. The version replies of both parts start the firmware check once both are known.
//
// Gain: the device counts it from 128. The slider sends only a value other than the page's gain;
// the page's gain is the value it sent last or the device reported last, so the slider always
// sends what differs from what the device shows.
//
// Name: the device keeps it behind the prefix "VOCTA "; the page shows and edits the part after it
// and puts it back in front when it saves. The name comes in fragments (collected inside each
// report); it goes out as the length byte and the name in packets of at most 24 bytes, each sent
// 0.1 s after the previous one was written; a failed packet stops the rest.
//
// Threads: main thread only (replies arrive there, decoded by the family's command table).
class VXTonewellDetailView : public VXFamilyDetailView<tonewell::Setting> {
    Q_OBJECT
public:
    static constexpr int kMargin = 28;
    static constexpr int kStandbyMinutes[] = {30, 60, 120, 0};
    static constexpr int kGainOrigin = 128;
    static constexpr std::uint8_t kPromptSound = 2;
    static constexpr std::uint16_t kReconnectTime = 300;
    static constexpr int kNameLimit = 20;
    static constexpr std::int64_t kNamePacketPauseMs = 100;
    static inline constexpr char kNamePrefix[] = "VOCTA ";

    VXTonewellDetailView();
    ~VXTonewellDetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    // Control actions (the user's; replies never run them).
    void handletimePop();
    void soundChecked();
    void slider(int value);
    void btSwitchChecked();
    void btModeSelected();
    void btReconnectChecked();
    void lightChecked();
    void reset();
    void firmwareUpgrade();
    // Sends the name (prefix included) in its packets.
    void saveName(const QString& name);

    const pages::TonewellModel& model() const;
    VXPopUpButton* timePopUpButton() const { return timePopUpButton_; }
    VXButton* soundButton() const { return soundButton_; }
    VXSlider* gainSlider() const { return gainSlider_; }
    QLabel* gainValueField() const { return gainValueField_; }
    VXNameEditor* nameEditor() const { return nameEditor_; }
    VXButton* btSwitchButton() const { return btSwitchButton_; }
    VXPopUpButton* modePopUpButton() const { return modePopUpButton_; }
    VXButton* btConnectedButton() const { return btConnectedButton_; }
    VXButton* lightButton() const { return lightButton_; }
    VXCommitButton* resetButton() const { return resetButton_; }
    QLabel* pidValueField() const { return pidValueField_; }
    QLabel* snValueField() const { return snValueField_; }
    QLabel* sVersionValueField() const { return sVersionValueField_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }
    std::shared_ptr<VXUpgradeModel> upgradeInfo() const;
    QString usbVersion() const { return usbVersion_; }
    QString btVersion() const { return btVersion_; }
    QString originalName() const { return originalName_; }
    QString serialNumber() const { return serialNumber_; }
    std::int64_t gain() const { return gain_; }
    // The device picture the light last chose (empty before).
    QString lightImage() const { return lightImage_; }

protected:
    void loadViews() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;

private:
    bool hasSettings() const;
    bool hasBluetooth() const;
    bool hasLight() const;
    // The part that takes the settings other than gain, reset, light and name.
    std::uint8_t settingsUnit() const;

    QLabel* title(const char* key, qreal size = 16, double alpha = 0.85);
    QLabel* label(const QString& text, qreal size = 14);
    QWidget* separator();
    QWidget* switchRow(QLabel* label, VXButton*& button, std::function<void()> action, QSize size);
    QWidget* gainBlock();
    void settingsRows();
    void informationRows(int gap);
    void layoutRows();

    void versionReplied(const devices::DeviceValue& value, std::uint8_t unit);
    void nameFragment(const QByteArray& report);
    void showVersion();
    void startCheck();
    void lightSwitch(bool on);
    void setBluetoothDependents(bool on);
    void sendNamePacket(std::shared_ptr<const std::vector<tonewell::NamePacket>> packets, std::size_t index);

    rowkit::Column column_;
    VXPopUpButton* timePopUpButton_ = nullptr;
    VXButton* soundButton_ = nullptr;
    VXSlider* gainSlider_ = nullptr;
    QLabel* gainValueField_ = nullptr;
    VXNameEditor* nameEditor_ = nullptr;
    VXButton* btSwitchButton_ = nullptr;
    VXPopUpButton* modePopUpButton_ = nullptr;
    VXButton* btConnectedButton_ = nullptr;
    VXButton* lightButton_ = nullptr;
    VXCommitButton* resetButton_ = nullptr;
    QLabel* pidValueField_ = nullptr;
    QLabel* snValueField_ = nullptr;
    QLabel* sVersionValueField_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    tonewell::NameCollector names_;
    QString usbVersion_;
    QString btVersion_;
    QString originalName_;
    QString serialNumber_;
    QString lightImage_;
    std::int64_t gain_ = 0;
};
