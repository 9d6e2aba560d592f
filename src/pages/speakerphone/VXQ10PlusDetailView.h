#pragma once

#include "devices/command/TextJoiner.h"
#include "pages/speakerphone/VXQ17DetailView.h"

// The page of the Q10 Plus and the Selka Plus: the Q17 page without its light and noise-reduction
// switches, grouped under basic settings, Bluetooth settings, device information (product id and
// serial number) and firmware. What else differs:
// - eight reads, with one pause after the name read;
// - a name may come in two reports (a piece each, with its index and the whole name's length):
//   the page joins them by index, in either order, a repeated one once, and shows the name once
//   it is whole; until then the name keeps the first report's own text and the field shows the
//   name shown before; a name that is not UTF-8 as a whole is empty (the default name shows);
// - the Selka Plus keeps "VOCTA " before the name: the page shows the name without it and adds it
//   when it writes one (so a 20-character name reaches the device as 26 bytes in two reports);
// - the manifest, the manifest field of the main part and the one version never offered firmware
//   follow the model; in the development mode the check does not fetch the local copy; the Mac stays
//   awake while a confirmed upgrade is handed on.
//
// Threads: main thread only.
class VXQ10PlusDetailView : public VXQ17DetailView {
    Q_OBJECT
public:
    static inline constexpr char kPidKey[] = "PID";
    static inline constexpr char kSerialKey[] = "SN";
    static inline constexpr char kPidPlaceholder[] = "0x007D";

    void setDevice(const VXUSBDevicePtr& device) override;

    QLabel* PIDValueField() const { return PIDValueField_; }
    QLabel* SNValueField() const { return SNValueField_; }

protected:
    std::vector<Row> arrangement() override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;
    std::unique_ptr<FirmwareCheckPolicy> makeCheckPolicy() const override;
    void nameReplied(const devices::TextPiece& piece) override;
    void serialReplied(const devices::TextPiece& piece) override;
    QString nameToSend(const QString& typed) const override;
    void showName() override;

private:
    QLabel* PIDValueField_ = nullptr;
    QLabel* SNValueField_ = nullptr;
    // The pieces of the name being read; emptied whenever a burst (which reads the name) begins.
    mutable devices::TextJoiner nameJoiner_;
};
