#pragma once

#include "pages/speakerphone/VXQ14DetailView.h"

// The Q13's page: the firmware version (two or three parts) at the top and the Bluetooth name,
// with a second device picture in the picture panel.
// - Reads the name, then after 0.05 s the version; acts on the name and the version only.
// - A refused or cancelled name stays in the field as typed; the confirmation has a close button.
//
// Threads: main thread only.
class VXQ13DetailView : public VXQ14DetailView {
    Q_OBJECT
public:
    static constexpr int kPictureSide = 360;
    static constexpr int kPictureRaise = 40;

    QLabel* pictureView() const { return pictureView_; }

protected:
    void loadViews() override;
    std::vector<Row> arrangement() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;
    VXNameEditor::Rules nameRules() const override;
    QString versionLine(const devices::FirmwareVersion& version) const override;
    QString initialVersionLine() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* pictureView_ = nullptr;
};
