#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace showcase {

// Which simulator stands in for a product: chosen by the product's record class.
enum class SimulatorKind {
    None,
    Webcam,              // sim::SimWebcam (vendor HID camera protocol)
    Speakerphone,        // sim::SimSpeakerphone, full model
    CompactSpeakerphone, // sim::SimSpeakerphone, compact model
    Tonewell,            // sim::SimTonewell
    TonewellAdapter,     // sim::SimTonewellAdapter, the Tonewell-edition X30
    Headset,             // sim::SimHeadset
    AdapterX20,          // sim::SimAudioAdapter X20
    AdapterX30,          // sim::SimAudioAdapter X30/X35
    ControlButton,       // sim::SimControlButton
    ConferenceCamera,    // sim::SimConferenceCamera
    KJ3Camera,           // sim::SimKJ3Camera
    UvcCamera,           // a USB camera with its video controls (and its HID interface where the product has one)
    BootCamera,          // sim::SimDoz760oCamera in its boot ROM, its customer memory naming the product
    HHWCamera,           // sim::SimHHWCamera, the W110 4K camera module
};

// One row of the product table as the showcase offers it.
struct Product {
    std::uint64_t type = 0;
    QString name;     // the short model name ("Q10 Plus")
    QString fullName; // the product name of the page ("Vocta Quasra")
    QString family;   // the record class
    QString page;     // the page class the product table names
    QString upgradeView;
    SimulatorKind simulator = SimulatorKind::None;
    // The type whose product id the simulator presents: the product's own, or for a row that no
    // product id names (the W350 Pro) the row of the same page that has one.
    std::uint64_t presentedAs = 0;
    // Whether it is a camera: it gets video controls and a capture device at its location.
    bool camera = false;
    // Whether the product also has a serial port at its location (conference and KJ3 cameras).
    bool serialPort = false;

    bool canSimulate() const { return simulator != SimulatorKind::None; }
    // Whether the showcase serves it a newer firmware image that the real engine can write and
    // plays its upgrade window to the end.
    bool hasFirmware() const;
    // Why its page starts no upgrade, as a person finds it there: no update button, or one that
    // never offers a firmware; empty when its page can start one.
    QString whyNoUpgrade() const;
    // A file-name stem, unique per type: "Q10_Plus-63".
    QString fileStem() const;
};

// Every product of the table (types 1 to 99), by type.
const std::vector<Product>& products();
const Product* productOfType(std::uint64_t type);
QString simulatorName(SimulatorKind kind);

// The answer to a --device argument: a type number, or a short or full product name in any case.
struct Lookup {
    // Products the name names, simulated ones first.
    std::vector<const Product*> matches;
    // Close names when nothing matched.
    QStringList closeMatches;
};
Lookup lookUp(const QString& name);

// The "simulated" column of the list: "yes: webcam, video", "no".
QString simulatedText(const Product& product);

// The --list output: a header and one line per product.
QStringList listing();

} // namespace showcase
