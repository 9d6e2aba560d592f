#pragma once

#include "devices/headset/HeadsetCommands.h"
#include "pages/VXDeviceDetailView.h"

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
class VXESHeadsDevice;
class VXFirmwareCheck;
class VXInputTextField;
class VXNameEditor;
class VXPopUpButton;
struct VXUpgradeModel;
namespace devices {
struct FirmwareVersion;
}

// What the two headset pages (VXES25DetailView, VXES18DetailView) share: the controls, the reply
// handlers, what each control sends, the name rules and the firmware check. The pages place the
// controls, choose the time options, the version text and the talk-time text.
//
// Device exchange: the page's burst reads every setting back to back; replies set the controls
// without sending anything back (a reply too short for its layout is ignored by the family table).
// A reply of a setting the page does not show for its type changes nothing. The version reply
// stores the record's version, enables the update button and runs the firmware check (the ES15
// has none).
//
// Options: a time reply outside the page's table selects the first option; a language index
// outside the seven languages leaves the pop-up as it is. Switching voice prompts off keeps the
// language chosen. Wear detection always sends touch mute off.
//
// Names: the editor's rules with the page's limit; Save is usable only while the text differs from
// the name the headset reported; a text over the limit goes back to the last text of the full
// length (or the reported name). A name longer than the report's 25 bytes (a longer name the
// headset reported, confirmed unchanged) is refused, never cut.
//
// Threads: main thread only.
class VXHeadsetPageBase : public VXFamilyDetailView<headset::Setting> {
    Q_OBJECT
public:
    static constexpr int kMargin = 28;
    static constexpr int kNameBytes = 25;
    static constexpr int kLanguages = 7;
    static constexpr int kUnderTitleGap = 12;
    static constexpr int kTalkTimeRoom = 56;

    VXHeadsetPageBase();
    ~VXHeadsetPageBase() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    // Control actions (the user's; replies never run them).
    void handletimePop();
    void handleLanguagePop();
    void broadcastSwitchAction();
    void talkBackAction();
    void wearTestingAction();
    void reset();
    void firmwareUpgrade();
    void requestUpload(std::function<void()> completion = {});
    // The remaining-talk-time text of `minutes`.
    virtual QString displayMinutes(std::int64_t minutes) const = 0;

    VXNameEditor* nameEditor() const { return nameEditor_; }
    VXInputTextField* nameValueField() const;
    VXButton* nameButton() const;
    VXPopUpButton* timePopUpButton() const { return timePopUpButton_; }
    VXPopUpButton* languagePopUpButton() const { return languagePopUpButton_; }
    VXButton* broadcastSwitchButton() const { return broadcastSwitchButton_; }
    VXButton* talkBackButton() const { return talkBackButton_; }
    VXButton* wearTestingButton() const { return wearTestingButton_; }
    QLabel* timerestTitleTextField() const { return timerestTitleTextField_; }
    QLabel* timeValueTextField() const { return timeValueTextField_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    QLabel* sVersionValueField() const { return sVersionValueField_; }
    VXCommitButton* resetButton() const { return resetButton_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }
    std::shared_ptr<VXUpgradeModel> upgradeInfo() const;
    QString btName() const;
    // Whether the talk-time value stands under its title (it did not fit beside it).
    bool isTalkTimeUnderTitle() const { return talkTimeUnder_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void bindSession(Session& session) override;

    // What the pages differ in.
    virtual std::vector<std::int64_t> timeMinutes() const = 0;
    virtual headset::Setting timeSetting() const = 0;
    virtual int nameLimit() const = 0;
    virtual QString versionText(const devices::FirmwareVersion& version) const = 0;
    virtual void serialReplied(const QString& serial) = 0;
    virtual bool parsesTalkBack() const { return talkBackButton_ != nullptr; }
    virtual void layoutRows() = 0;

    // Builders (each control made once, in `settingView()`).
    QLabel* sectionTitle(const char* key);
    QLabel* rowLabel(const QString& text, bool bold = false);
    QLabel* infoLine(const QString& text);
    QWidget* divider();
    VXButton* switchButton(std::function<void()> action);
    void buildNameEditor();
    void buildTimePopUp(const QStringList& options);
    // The voice-prompt language pop-up; it is titled with `titleKey`, the caption of its label.
    void buildLanguagePopUp(const char* titleKey, const QStringList& languageKeys);
    void buildTalkTime();
    void buildResetButton();
    void buildUpdateButton();
    void buildFirmwareCheck(std::unique_ptr<FirmwareCheckPolicy> policy);

    // The talk-time value beside its title or under it; the bottom of the two.
    int placeTalkTime();
    int columnWidth() const { return kSettingWidth - 2 * kMargin; }

    void sendToDevice(std::function<int(VXESHeadsDevice& device)> write);
    void showTalkTime(std::int64_t minutes);

    VXNameEditor* nameEditor_ = nullptr;
    VXPopUpButton* timePopUpButton_ = nullptr;
    VXPopUpButton* languagePopUpButton_ = nullptr;
    VXButton* broadcastSwitchButton_ = nullptr;
    VXButton* talkBackButton_ = nullptr;
    VXButton* wearTestingButton_ = nullptr;
    QLabel* timerestTitleTextField_ = nullptr;
    QLabel* timeValueTextField_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    QLabel* sVersionValueField_ = nullptr;
    VXCommitButton* resetButton_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    bool talkTimeUnder_ = false;
};
