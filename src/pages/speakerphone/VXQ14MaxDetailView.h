#pragma once

#include "pages/speakerphone/VXQ17DetailView.h"

#include <atomic>

// The page of the Q14 Max: the Q17 page with a pickup-pattern pop-up in its microphone section and
// a free gain slider (no tick marks). What else differs:
// - eleven reads with the pauses the device needs (0.1 s after the standby read, else 0.05 s),
//   and no UUID read;
// - the name limit follows the firmware: 9 characters before "0.2.9/0.3.0" (compared as plain
//   text), 20 from there; the rename confirmation says so; only an empty text is refused as empty,
//   and a refused text stays in the field;
// - the update button is enabled by the MAC reply, and only its press checks: no red point, no
//   manifest kept, the two version parts judged one by one (Q14MaxCheckPolicy).
//
// Threads: main thread only.
class VXQ14MaxDetailView : public VXQ17DetailView {
    Q_OBJECT
public:
    static constexpr int kOmnidirectional = 0;
    static constexpr int kUnidirectional = 1;

    VXPopUpButton* anglePopUpButton() const { return anglePopUpButton_; }
    std::int32_t btNameLen() const { return btNameLen_.load(); }
    void setBtNameLen(std::int32_t length) { btNameLen_.store(length); }
    void handleAngleSelected();

protected:
    std::vector<Row> arrangement() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;
    VXNameEditor::Rules nameRules() const override;
    std::unique_ptr<FirmwareCheckPolicy> makeCheckPolicy() const override;
    void versionReplied(const QString& version) override;
    void macReplied(const QByteArray& fields) override;
    bool checkButtonStartsEnabled() const override { return false; }

private:
    VXPopUpButton* anglePopUpButton_ = nullptr;
    std::atomic<std::int32_t> btNameLen_{0};
};
