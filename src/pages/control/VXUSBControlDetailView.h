#pragma once

#include "devices/control/ControlButtonCommands.h"
#include "pages/VXDeviceDetailView.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class ControlButtonCheckPolicy;
class QLabel;
class VXButton;
class VXCommitButton;
class VXDeviceUpdateButton;
class VXFirmwareCheck;
class VXPopUpButton;
class VXUSBControlPopBtnView;
class VXUSBControllerDevice;
namespace platform {
class DispatchQueue;
}

// The page of the USB mute/control knob (Hushkey): the knob mode and, in the custom mode, what
// turning, pressing and turning while pressed do; the LED; whether the button functions are on;
// the factory reset; the firmware version with its check and the entry to the upgrade. While it
// is the knob's key receiver it also carries out the knob's mute and unmute keys on the
// computer's microphones.
//
// The conversation (the page base's session, all on the "hid_queue"):
// - burst, back to back: soft-phone notice 1, light 1, button functions, version, current
//   soft-phone, room button, button setting;
// - button setting (mode, turn, press, turn-and-press code): the mode is kept on the record (as
//   the mute watch does; the watch, not the page, then sends the knob its mute state), the mode
//   pop-up shows it and its preset goes to the selectors; in the custom mode the knob's codes
//   (press index = code − 2). A mode or a code outside the lists leaves the controls as they are;
// - key event: code 47 mutes every microphone (volume 0.5, then 0.0 after 10 ms), 48 unmutes
//   (0.0, then 0.5); the sequences of all knobs run in turn on one serial queue of their own,
//   so a mute followed quickly by an unmute ends unmuted. Only the knob's key receiver runs them
//   (ControlKeyReceivers): the newest page of the knob with an open session;
// - button functions, light: the switches; version: the version text, the update button is
//   enabled and the silent firmware check runs; factory reset acknowledged with 32: the progress
//   overlay goes and an alert offers to read the settings again.
// A choice of the user writes the whole button setting (mode, turn, press + 2, turn-and-press);
// the switches write theirs. A control set from a reply sends nothing.
//
// Threads: main thread only (replies reach the handlers there); the volume sequences run on
// their own serial queue and touch no widget.
class VXUSBControlDetailView : public VXFamilyDetailView<controlbutton::Setting> {
    Q_OBJECT
public:
    static constexpr std::uint8_t kMuteKeyCode = 47;
    static constexpr std::uint8_t kUnmuteKeyCode = 48;
    static constexpr std::int64_t kVolumeStepPauseMs = 10;
    static constexpr float kUnmutedVolume = 0.5f;
    static constexpr std::uint8_t kRestoreDone = 32;
    static inline constexpr char kVolumeQueueLabel[] = "control_button_volume";

    VXUSBControlDetailView();
    ~VXUSBControlDetailView() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    // Carries out a key report of the knob (the soft-phone code is not used).
    void keyOpertaionWithCode(std::uint8_t code, std::int64_t softPhoneCode);
    // Applies a mode's preset to the selectors: conference and music fix them and switch them off.
    void modeSwitch(std::int64_t mode);
    // The silent firmware check.
    void requestUpload();

    // Actions of the controls.
    void handleModePop(VXPopUpButton* sender);
    void lightChecked(VXButton* sender);
    void keyFunctioChecked(VXButton* sender);
    void reset();
    void firmwareUpgrade();

    VXPopUpButton* personalPopUpButton() const { return personalPopUpButton_; }
    VXUSBControlPopBtnView* modeBtnView() const { return modeBtnView_; }
    VXButton* lightButton() const { return lightButton_; }
    VXButton* keyFunctionButton() const { return keyFunctionButton_; }
    VXCommitButton* resetButton() const { return resetButton_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    QLabel* versionValueField() const { return versionValueField_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }

    // The one queue the volume sequences of every knob run on.
    static std::shared_ptr<platform::DispatchQueue> volumeQueue();

protected:
    void loadViews() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutColumn();
    void buttonSettingReply(const QByteArray& fields);
    void versionReply(const QString& version);
    void restoreDone();
    void writeButtonSetting(std::int64_t mode);
    std::shared_ptr<VXUSBControllerDevice> controller() const;

    VXPopUpButton* personalPopUpButton_ = nullptr;
    VXUSBControlPopBtnView* modeBtnView_ = nullptr;
    VXButton* lightButton_ = nullptr;
    VXButton* keyFunctionButton_ = nullptr;
    VXCommitButton* resetButton_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    QLabel* versionValueField_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    ControlButtonCheckPolicy* checkPolicy_ = nullptr; // owned by firmwareCheck_
    // The rows of the column, top to bottom, for the layout.
    QLabel* personalTitle_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QLabel* ledTitle_ = nullptr;
    QLabel* ledLabel_ = nullptr;
    QLabel* buttonTitle_ = nullptr;
    QLabel* buttonLabel_ = nullptr;
    QLabel* firmwareTitle_ = nullptr;
    QWidget* separators_[4] = {nullptr, nullptr, nullptr, nullptr};
};
