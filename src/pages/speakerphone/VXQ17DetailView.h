#pragma once

#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/common/VXNameEditor.h"
#include "widgets/rowkit/RowKit.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FirmwareCheckPolicy;
class QLabel;
class VXButton;
class VXCommitButton;
class VXDeviceUpdateButton;
class VXFirmwareCheck;
class VXInputTextField;
class VXPopUpButton;
class VXSPKDevice;
class VXSlider;
struct VXUpgradeModel;

// The page of the full speakerphones, as the Q17 has it: its Bluetooth name, standby time, light,
// Bluetooth, button tone, noise reduction and reconnect switches, microphone gain, factory reset
// and firmware update. The Q10 Plus, Selka Plus and Q14 Max pages derive from it and change what
// their models do differently through its hooks: the arrangement of the rows, the read burst, the
// reply handlers, the name rules and the firmware check.
//
// Device exchange: the burst reads every setting at once; replies set the controls without
// sending anything back. The version reply stores the device's version, asks for its MAC address
// and runs the firmware check; the MAC and UUID replies go on the record, where the speakerphone
// flasher finds the device again by them after its restart. The Bluetooth switch takes the
// reconnect switch with it: off disables it, turns it off and tells the device; on enables it and
// reads it again.
//
// Gain: the device counts it from 128 (a reported 0 also counts as 128); the page keeps the last
// value it sent or the device reported, and the slider sends only a value that differs from it.
//
// Threads: main thread only (replies arrive there, decoded by the family's command table).
class VXQ17DetailView : public VXFamilyDetailView<speakerphone::Setting> {
    Q_OBJECT
public:
    static constexpr int kMargin = 28;
    static constexpr int kStandbyMinutes[] = {30, 60, 120, 0};
    static constexpr int kGainMinimum = -3;
    static constexpr int kGainMaximum = 3;
    static constexpr int kGainOrigin = 128;
    static constexpr std::uint64_t kButtonToneSound = 2;
    static constexpr std::int32_t kUpgradeMinutes = 6;
    static constexpr int kScaleOutset = 2;

    VXQ17DetailView();
    ~VXQ17DetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    // Control actions (the user's; replies never run them).
    virtual void lightChecked();
    virtual void noiseChecked();
    virtual void soundChecked();
    void btReconnected();
    void btSwitchChecked();
    void handletimePop();
    void slider(int value);
    void reset();
    void firmwareUpgrade();
    void requestUpload(std::function<void()> completion = {});

    VXNameEditor* nameEditor() const { return nameEditor_; }
    VXInputTextField* nameValueField() const;
    VXPopUpButton* timePopUpButton() const { return timePopUpButton_; }
    VXButton* lightButton() const { return lightButton_; }
    VXButton* btSwitchButton() const { return btSwitchButton_; }
    VXButton* soundButton() const { return soundButton_; }
    VXButton* noiseButton() const { return noiseButton_; }
    VXButton* btConnectedButton() const { return btConnectedButton_; }
    VXSlider* gainSlider() const { return gainSlider_; }
    QLabel* gainValueField() const { return gainValueField_; }
    VXCommitButton* resetButton() const { return resetButton_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    QLabel* sVersionValueField() const { return sVersionValueField_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }
    std::shared_ptr<VXUpgradeModel> upgradeInfo() const;
    QString btName() const { return nameEditor_->name(); }
    std::int64_t gain() const { return gain_; }

protected:
    // One row of the settings column: a control (or a group of them) placed between the margins,
    // `gap` points below the row above (the top of the column for the first); `height` 0 keeps
    // the widget's own height; `outset` widens the row past both margins (for a scale whose end
    // labels stand out of the slider's ends). A row the page hides takes no space.
    using Row = rowkit::Column::Row;

    void loadViews() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;

    // The rows of the page from top to bottom, and the space below the last one.
    virtual std::vector<Row> arrangement();
    virtual int bottomSpace() const { return 40; }
    // Whether the update button can be pressed before the device has said anything.
    virtual bool checkButtonStartsEnabled() const { return true; }
    virtual VXNameEditor::Rules nameRules() const;
    virtual std::unique_ptr<FirmwareCheckPolicy> makeCheckPolicy() const;
    // The name reply, the serial-number reply (ignored here) and the version. A text reply comes
    // as the piece its report carries; this page's names fit one report, so each reply is the name.
    virtual void nameReplied(const devices::TextPiece& piece);
    virtual void serialReplied(const devices::TextPiece& piece) { (void)piece; }
    virtual void versionReplied(const QString& version);
    // The version reply as the device gave it; passes every part, joined, to versionReplied().
    virtual void versionValueReplied(const devices::FirmwareVersion& version);
    // The version the firmware check compares (the device's version).
    virtual QString checkedVersion() const;
    // The light's row: the "DOA" switch.
    virtual QWidget* makeLightRow();
    // Shows the gain the device reported (0 counts as 128) and takes it as the page's gain.
    void gainReplied(const devices::DeviceValue& value);
    virtual void macReplied(const QByteArray& fields);
    // The name the device receives for the text the user confirmed.
    virtual QString nameToSend(const QString& typed) const { return typed; }
    // The writes of the controls (through the full models' device wrapper here).
    virtual void writeName(const QString& name);
    virtual void writeLight(bool on);
    virtual void writeNoiseReduction(bool on);
    virtual void writeButtonTone(bool on);
    virtual void writeStandbyTime(int minutes);
    // The key of the standby item that never sends the device to sleep.
    virtual const char* neverStandbyKey() const { return "NeverStandBy2"; }
    // Shows the name last read, or the model's default name while there is none.
    virtual void showName();

    // Layout pieces.
    QLabel* heading(const char* key);
    QLabel* rowLabel(const QString& text, QWidget* parent = nullptr);
    QWidget* separator();
    // A row label with its switch at the right end (a long label wraps, the row grows); with
    // `tipKey`, hovering the label shows that tip.
    QWidget* switchRow(const char* key, VXButton*& button, std::function<void()> action, const char* tipKey = nullptr);
    // The slider, its value box and its scale labels, `scaleGap` points below it; its row takes
    // kScaleOutset, and its gap less rowkit::SliderBlock::kRise (the value box stands that far above
    // the slider inside the block). `ticks`: the slider stops on the seven whole values only.
    QWidget* gainBlock(int scaleGap, bool ticks = true);
    // A heading with the update button at the right end, centred on it.
    QWidget* firmwareHeading(const char* key);
    QLabel* line(const QString& text);
    void layoutRows();
    void setUpFirmwareCheck();

    // Sends through the device's wrapper when the page has a session; nothing otherwise.
    void sendToDevice(std::function<int(VXSPKDevice& device)> write);
    std::shared_ptr<VXSPKDevice> speakerphone() const;
    void setGainShown(std::int64_t value);
    void applyBluetoothSwitch(bool on);

    VXNameEditor* nameEditor_ = nullptr;
    VXPopUpButton* timePopUpButton_ = nullptr;
    VXButton* lightButton_ = nullptr;
    VXButton* btSwitchButton_ = nullptr;
    VXButton* soundButton_ = nullptr;
    VXButton* noiseButton_ = nullptr;
    VXButton* btConnectedButton_ = nullptr;
    QWidget* lightRow_ = nullptr;
    QWidget* btSwitchRow_ = nullptr;
    QWidget* soundRow_ = nullptr;
    QWidget* noiseRow_ = nullptr;
    QWidget* btConnectedRow_ = nullptr;
    VXSlider* gainSlider_ = nullptr;
    QLabel* gainValueField_ = nullptr;
    VXCommitButton* resetButton_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    QLabel* sVersionValueField_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    std::int64_t gain_ = 0;

private:
    rowkit::Column column_;
};
