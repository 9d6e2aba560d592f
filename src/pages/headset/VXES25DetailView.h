#pragma once

#include "widgets/rowkit/RowKit.h"

#include "pages/headset/VXHeadsetPageBase.h"

// The page of the ES20 (type 86) and ES25 (87, 88) headsets: the Bluetooth name, the automatic
// shut-down time (1, 2, 5 or 8 hours, or always on), voice prompts with their language, on the
// ES20 talk-back and wear detection, factory reset, and the firmware block with the version, serial
// number and remaining talk time (hours and minutes).
//
// The version is the main and the Bluetooth firmware joined by "/" (the ES20: its one part); the
// firmware check compares both. The column is as tall as the page; where its rows reach further (a
// long translation wraps), it grows to hold them and scrolls rather than cut its last lines off.
//
// Threads: main thread only.
class VXES25DetailView : public VXHeadsetPageBase {
    Q_OBJECT
public:
    static constexpr int kNameLimit = 24;
    // Room under the last line when the rows reach below the page and the column scrolls.
    static constexpr int kScrollBottomSpace = 24;
    // The serial-number label (the same abbreviation in every language).
    static inline constexpr char kSerialKey[] = "SnCode";

    QString displayMinutes(std::int64_t minutes) const override;
    QLabel* snValueField() const { return snValueField_; }

protected:
    void loadViews() override;
    Burst readBurst() const override;
    std::vector<std::int64_t> timeMinutes() const override { return {60, 120, 300, 480, 0}; }
    headset::Setting timeSetting() const override { return headset::ShutDownTime; }
    int nameLimit() const override { return kNameLimit; }
    QString versionText(const devices::FirmwareVersion& version) const override;
    void serialReplied(const QString& serial) override;
    void layoutRows() override;

private:
    // The column's rows, made once the controls are (in loadViews()).
    void arrangeRows();
    rowkit::Column column_;

private:
    QLabel* nameTitle_ = nullptr;
    QWidget* nameDivider_ = nullptr;
    QLabel* timeTitle_ = nullptr;
    QLabel* languageLabel_ = nullptr;
    QWidget* timeDivider_ = nullptr;
    QLabel* switchTitle_ = nullptr;
    QLabel* broadcastLabel_ = nullptr;
    QLabel* talkBackLabel_ = nullptr;
    QLabel* wearLabel_ = nullptr;
    QWidget* resetDivider_ = nullptr;
    QLabel* firmwareTitle_ = nullptr;
    QLabel* snValueField_ = nullptr;
};
