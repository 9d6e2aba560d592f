#pragma once

#include "widgets/rowkit/RowKit.h"

#include "pages/headset/VXHeadsetPageBase.h"

class VXButton;

// The page of the ES18 (type 89) and ES15 (90) headsets. The ES18: remaining talk time (whole
// hours), standby time (30 minutes, 1, 2, 4 or 8 hours, or always on), the Bluetooth name, voice
// prompts with their language, factory reset, the device information (PID, serial number, copy),
// the firmware update and the version. The ES15 shows the device information and the version only,
// reads nothing else, sends no setting and has no firmware check.
//
// The copied text is "PID SN"; the ES15's is four lines, the first naming the model. The column
// is as tall as its content and scrolls; the ES15's fills the scroll view. The Mac stays awake while
// a confirmed upgrade is handed on.
//
// Threads: main thread only.
class VXES18DetailView : public VXHeadsetPageBase {
    Q_OBJECT
public:
    // The device-information labels (the same abbreviations in every language).
    static inline constexpr char kPidKey[] = "PID";
    static inline constexpr char kSerialKey[] = "SN";
    static constexpr int kNameLimit = 19;
    static constexpr QSize kCopySize{20, 20};

    void setDevice(const VXUSBDevicePtr& device) override;
    QString displayMinutes(std::int64_t minutes) const override;
    void btnCopyAction();

    QLabel* PIDValueField() const { return PIDValueField_; }
    QLabel* SNValueField() const { return SNValueField_; }
    VXButton* btnCopy() const { return btnCopy_; }
    QString PIDValue() const { return PIDValue_; }
    QString SNValue() const { return SNValue_; }

protected:
    void loadViews() override;
    Burst readBurst() const override;
    std::vector<std::int64_t> timeMinutes() const override { return {30, 60, 120, 240, 480, 0}; }
    headset::Setting timeSetting() const override { return headset::StandbyTime; }
    int nameLimit() const override { return kNameLimit; }
    QString versionText(const devices::FirmwareVersion& version) const override;
    void serialReplied(const QString& serial) override;
    bool parsesTalkBack() const override { return false; }
    void layoutRows() override;

private:
    // The column's rows, made once the controls are (in loadViews()).
    void arrangeRows();
    // The rows above the talk time (whose value may stand under its title), and those below it.
    rowkit::Column headColumn_;
    rowkit::Column column_;

private:
    bool informationOnly() const;

    QLabel* baseTitle_ = nullptr;
    QLabel* timeTitle_ = nullptr;
    QLabel* btTitle_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* audioTitle_ = nullptr;
    QLabel* promptLabel_ = nullptr;
    QLabel* languageLabel_ = nullptr;
    QLabel* informationTitle_ = nullptr;
    QLabel* firmwareTitle_ = nullptr;
    QLabel* PIDValueField_ = nullptr;
    QLabel* SNValueField_ = nullptr;
    VXButton* btnCopy_ = nullptr;
    QString PIDValue_;
    QString SNValue_;
};
