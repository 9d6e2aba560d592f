#pragma once

#include "pages/speakerphone/VXQ17DetailView.h"

class VXQSeriesDevice;

// The page of the older compact speakerphones (Q14, Q18, Selka, Selka Lite), on the parts of the
// Q17 page: the Bluetooth name, the standby time, the DOA light, the noise reduction and button
// tone switches, and the firmware version (two parts). No firmware check.
//
// Device exchange: seven reads at once; every write is one 21-byte feature report through the
// compact device wrapper, whose writes report nothing. Replies set the controls and send nothing.
//
// Names: at most kNameLimit characters; the last name read (`btName`) is also the text an over-long
// edit goes back to (`maxString`, together with the last 9-character text). A refused or cancelled
// name puts `btName` back; the confirmation has no close button. Names are sent as typed and are not
// read back.
//
// Threads: main thread only.
class VXQ14DetailView : public VXQ17DetailView {
    Q_OBJECT
public:
    static constexpr int kNameLimit = 9;

protected:
    std::vector<Row> arrangement() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;
    VXNameEditor::Rules nameRules() const override;
    const char* neverStandbyKey() const override { return "AlwaysOn"; }
    void nameReplied(const devices::TextPiece& piece) override { (void)piece; }
    void writeName(const QString& name) override;
    void writeLight(bool on) override;
    void writeNoiseReduction(bool on) override;
    void writeButtonTone(bool on) override;
    void writeStandbyTime(int minutes) override;
    // The version line for the reply's parts.
    virtual QString versionLine(const devices::FirmwareVersion& version) const;
    virtual QString initialVersionLine() const;
    // A name the device told: shown, and the text an over-long edit goes back to.
    void takeName(const QString& name);

    // Sends through the compact device wrapper when the page has a session; nothing otherwise.
    void sendToQSeries(std::function<void(VXQSeriesDevice& device)> write);
};
