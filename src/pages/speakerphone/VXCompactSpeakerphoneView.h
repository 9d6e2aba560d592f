#pragma once

#include "pages/speakerphone/VXQ17DetailView.h"

// The page of the compact speakerphones on the full command set (the Q10 and the Q13A): the light
// switch, the microphone gain, the factory reset and the firmware version with its update button,
// on the parts of the Q17 page. What the two models do differently their pages say: the burst, the
// light's label and write, the part of the version reply they keep and how they show it, and the
// firmware check.
//
// Replies acted on: the version, the light (which also shows the model's light picture), the gain
// (the page's gain follows it) and the serial number (only logged); everything else is ignored. A
// control set from a reply sends nothing.
//
// Threads: main thread only.
class VXCompactSpeakerphoneView : public VXQ17DetailView {
    Q_OBJECT
public:
    // Puts the model's light-on or light-off picture into the device picture.
    void setLight(bool on);
    // The name of the light picture last shown; empty before the first light reply or click.
    QString lightImage() const { return lightImage_; }

    void lightChecked() override;

protected:
    std::vector<Row> arrangement() override;
    void bindSession(Session& session) override;
    void nameReplied(const devices::TextPiece& piece) override { (void)piece; }
    void serialReplied(const devices::TextPiece& piece) override;
    // The version line's text for `version`.
    virtual QString versionLine(const QString& version) const = 0;

    // A section title of these pages (bold 18 points, black).
    QLabel* title(const char* key);
    // Keeps `version` as the device's, shows it and checks the firmware.
    void takeVersion(const QString& version);

private:
    QString lightImage_;
};
