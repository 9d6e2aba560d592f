#include "ShowcaseIdentity.h"

#include "devices/core/ProductTable.h"
#include "devices/report/Report7.h"
#include "pages/webcam/WebcamModels.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/control/SimControlButton.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/kj3/SimKJ3Camera.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"
#include "support/sim/tonewell/SimTonewell.h"
#include "support/sim/tonewell/SimTonewellAdapter.h"
#include "support/sim/webcam/SimWebcam.h"

namespace showcase {

namespace {

using sim::bytesOf;

// The name a device of the product answers with: what the maker names it out of the box.
QByteArray deviceName(const Product& product)
{
    return QStringLiteral("Vocta %1").arg(product.name).toUtf8().left(24);
}

QByteArray serialOf(const sim::SimDevice& device)
{
    return device.identity().serialNumber.toLatin1();
}

// A report-7 answer [7, group, command, 0, 0, n, n, data] of `size` bytes.
QByteArray answer(std::uint8_t group, std::uint8_t command, const QByteArray& data, int size = 32)
{
    return report::report7Set(group, command, data, size);
}

void dressWebcam(const Product& product, sim::SimWebcam& camera)
{
    camera.setSerialNumber(serialOf(camera));
    camera.setName(product.name.toUtf8());
    // The settings of the vendor camera protocol (group 6) in the camera's own layouts: the sliders
    // with their ranges, mid-range as the camera keeps them; the switches and modes behind a zero.
    struct Ranged {
        std::uint8_t query;
        std::uint16_t value, minimum, maximum, defaultValue;
    };
    constexpr Ranged kRanged[] = {
        {1, 55, 0, 100, 50},          // brightness
        {3, 50, 0, 100, 50},          // contrast
        {7, 60, 0, 100, 50},          // saturation
        {11, 4600, 2800, 6500, 4600}, // white-balance temperature
        {17, 30, 0, 100, 0},          // focus
        {19, 40, 0, 100, 50},         // exposure
        {41, 50, 0, 100, 50},         // sharpness
        {47, 120, 100, 400, 100},     // zoom
    };
    for (const Ranged& setting : kRanged) {
        camera.settings().setValue(6, setting.query, setting.value);
        camera.setRange(setting.query, setting.minimum, setting.maximum, setting.defaultValue);
    }
    struct Switch {
        std::uint8_t query;
        std::uint32_t value;
    };
    constexpr Switch kSwitches[] = {
        {15, 1}, // power-line frequency: 50 Hz
        {35, 2}, // exposure: automatic
        {37, 1}, // focus: automatic
        {39, 1}, // video filter: the first preset
        {43, 1}, // white balance: automatic
        {45, 0}, // zoom mode
        {49, 0}, // watermark off
        {51, 0}, // horizontal flip off
        {53, 0}, // vertical flip off
        {55, 0}, // privacy off
    };
    // The models that answer their flips in the data byte do so in the camera's plain layout.
    const bool flipsInDataByte = devices::productRow(product.type).has(devices::ProductFlag::kFlipsInDataByte);
    for (const Switch& setting : kSwitches) {
        camera.settings().setValue(6, setting.query, setting.value);
        const bool flip = setting.query == 51 || setting.query == 53;
        if (!(flip && flipsInDataByte)) {
            camera.setAnsweredAfterByte(setting.query);
        }
    }
    // Some models' firmware reports its flips the other way round: 1 while the picture is upright.
    if (pages::webcamPageModel(product.presentedAs).invertedFlips) {
        camera.settings().setValue(6, 51, 1);
        camera.settings().setValue(6, 53, 1);
    }
    camera.setResolutions({1080, 720, 480}, 1080);
    camera.setFrameRates({30, 25, 15}, 30);
}

void dressSpeakerphone(const Product& product, sim::SimSpeakerphone& speaker, bool compact)
{
    // A compact model's name fits its one 21-byte report.
    speaker.setName(compact ? product.name.toUtf8() : deviceName(product));
    // The full models answer six bytes (USB part, Bluetooth part), the compact ones nine.
    speaker.setVersion(compact ? bytesOf({1, 0, 0, 1, 0, 0, 1, 0, 0}) : bytesOf({1, 0, 0, 1, 0, 0}));
    // Its settings as it leaves the box (stored under their set commands): Bluetooth on and
    // reconnecting, noise reduction and HD calls on, and its serial number.
    speaker.setStored(6, bytesOf({1}));
    speaker.setStored(15, bytesOf({1}));
    speaker.setStored(24, bytesOf({1}));
    speaker.setStored(26, bytesOf({1}));
    speaker.setStored(19, serialOf(speaker));
}

void dressHeadset(const Product& product, sim::SimHeadset& headset)
{
    headset.setName(deviceName(product));
    headset.setSerialNumber(serialOf(headset));
    headset.setVersion(bytesOf({1, 0, 0, 1, 0, 0}));
    headset.settings().setValue(2, 7, 30); // stand-by: 30 minutes
    headset.settings().setValue(2, 30, 120);
    // Talk time left (minutes) and wear detection (on): queries the headset answers, sets it
    // takes through other commands.
    constexpr std::uint8_t kNoSet = 0xFF;
    headset.settings().define(7, 3, kNoSet, 2, 420);
    headset.settings().define(7, 7, 8, 1, 1);
    // Voice prompts [selector 3, on, language]: on, in the first language (English).
    headset.settings().define(2, 10, 11, 3, 0x030100);
}

void dressTonewell(const Product& product, sim::SimTonewell& device)
{
    sim::Report9Store& store = device.report9Store();
    // Each unit's version, two bytes: minor and patch in the first, major in the high nibble of
    // the second (1.0.0 in both parts).
    for (const std::uint8_t unit : {std::uint8_t{0}, sim::SimTonewell::kUsbUnit, sim::SimTonewell::kBluetoothUnit}) {
        store.setValue(unit, 1, 0, 4, bytesOf({0x00, 0x10}));
        store.setValue(unit, 1, 0, 3, serialOf(device));
        device.setBtName(unit, deviceName(product));
        // Bluetooth on and reconnecting (after 30 s), as it leaves the box.
        store.setValue(unit, 6, 3, 0, bytesOf({1}));
        store.setValue(unit, 6, 3, 4, bytesOf({1, 30, 0}));
    }
}

void dressTonewellAdapter(sim::SimTonewellAdapter& adapter)
{
    // Linked to the headset beside it.
    const QByteArray headset = bytesOf({0x5C, 0xC3, 0x36, 0x10, 0x21, 0x86});
    adapter.setLinkStates({3});
    adapter.setPeer(headset);
    adapter.setSearchReports(sim::SimTonewellAdapter::listFragments(sim::SimTonewellAdapter::list(
        {{headset, "Vocta ES25"}, {bytesOf({0x5C, 0xC3, 0x36, 0x10, 0x44, 0x17}), "Vocta Q17"}})));
}

void dressAdapter(sim::SimAudioAdapter& adapter, int reportSize)
{
    adapter.setVersion(bytesOf({1, 0, 0}));
    // The devices around it that a search finds.
    const std::pair<QByteArray, QByteArray> nearby[] = {
        {bytesOf({0x5C, 0xC3, 0x36, 0x10, 0x21, 0x86}), "Vocta ES25"},
        {bytesOf({0x5C, 0xC3, 0x36, 0x10, 0x44, 0x17}), "Vocta Q17"},
        {bytesOf({0x40, 0xB8, 0x9A, 0x27, 0x0C, 0x31}), "Meeting room 2"},
    };
    std::vector<QByteArray> reports;
    for (const auto& [mac, name] : nearby) {
        for (const QByteArray& fragment :
             sim::SimAudioAdapter::listFragments(sim::SimAudioAdapter::listMessage(mac, name), reportSize)) {
            reports.push_back(fragment);
        }
    }
    adapter.setSearchReports(std::move(reports));
    // Linked to the headset on the desk.
    constexpr int kConnected = 3;
    adapter.setLinkState(bytesOf({kConnected}));
}

void dressConferenceCamera(const Product& product, sim::SimConferenceCamera& camera)
{
    // Version: the camera's six bytes (two parts) and the three of its wireless part.
    camera.scriptReplies(2, 9, {answer(2, 9, bytesOf({1, 0, 0, 1, 0, 0, 1, 0, 0}))});
    camera.scriptReplies(2, 18, {answer(2, 18, serialOf(camera))});
    camera.scriptReplies(2, 1, {answer(2, 1, bytesOf({0x5C, 0xC3, 0x36, 0x20, static_cast<int>(product.type), 0x01}))});
    struct Setting {
        std::uint8_t query;
        std::uint32_t value;
    };
    constexpr Setting kSettings[] = {
        {1, 50},  // brightness
        {3, 50},  // contrast
        {7, 60},  // saturation
        {11, 50}, // white-balance temperature
        {15, 1},  // anti-flicker: 50 Hz
        {19, 40}, // exposure
        {41, 50}, // sharpness
        {43, 1},  // automatic white balance
        {47, 10}, // zoom
    };
    for (const Setting& setting : kSettings) {
        camera.settings().setValue(6, setting.query, setting.value);
    }
}

// A KJ1 Pro on the desk runs its access point with two QLX cameras linked to it: its network
// [7, 12, 1, 0, 0, 0, 0, 0, name (9), password (8)] and one report per linked camera
// [7, 12, 16, 0, 0, 0, 0, kind, state, name length + 1, name].
void runAccessPoint(sim::SimConferenceCamera& camera)
{
    camera.setApMode(1);
    QByteArray network = answer(12, 1, {}).left(8).leftJustified(32, '\0');
    network.replace(8, 9, "KJ1PRO-AP");
    network.replace(17, 8, "Kestrova");
    camera.scriptReplies(12, 1, {network});
    const auto peer = [](int state, const QByteArray& name) {
        QByteArray report = bytesOf({7, 12, 16, 0, 0, 0, 0, 1, state, static_cast<int>(name.size()) + 1});
        return (report + name).leftJustified(32, '\0');
    };
    camera.scriptReplies(12, 16, {peer(1, "QLX-Desk"), peer(2, "QLX-Window")});
}

void dressKJ3(sim::SimKJ3Camera& camera)
{
    sim::Report9Store& store = camera.report9Store();
    store.setValue(1, 1, 0, 4, bytesOf({0x00, 0x10})); // the audio firmware, 1.0.0
    store.setValue(2, 1, 0, 4, bytesOf({0x00, 0x10})); // the image firmware, 1.0.0
    store.setValue(0, 1, 0, 3, serialOf(camera));
    store.setValue(0, 0, 0, 10, bytesOf({12})); // supply: 12 V
    store.setValue(0, 4, 0, 32, bytesOf({0}));
    store.setValue(0, 4, 0, 46, bytesOf({1})); // video shown
    store.setValue(0, 4, 0, 48, bytesOf({1}));
    store.setValue(0, 4, 1, 7, bytesOf({5}));
    store.setValue(0, 4, 0, 36, bytesOf({0x0E, 0x01}));
    store.setValue(0, 4, 0, 7, bytesOf({0, 1}));
    store.setValue(0, 5, 0, 7, bytesOf({0})); // microphone on
}

} // namespace

void giveIdentity(const Product& product, sim::SimDevice& device)
{
    if (auto* webcam = dynamic_cast<sim::SimWebcam*>(&device)) {
        dressWebcam(product, *webcam);
    } else if (auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(&device)) {
        dressSpeakerphone(product, *speaker, product.simulator == SimulatorKind::CompactSpeakerphone);
    } else if (auto* headset = dynamic_cast<sim::SimHeadset*>(&device)) {
        dressHeadset(product, *headset);
    } else if (auto* tonewell = dynamic_cast<sim::SimTonewell*>(&device)) {
        dressTonewell(product, *tonewell);
        if (auto* adapter = dynamic_cast<sim::SimTonewellAdapter*>(&device)) {
            dressTonewellAdapter(*adapter);
        }
    } else if (auto* adapter = dynamic_cast<sim::SimAudioAdapter*>(&device)) {
        dressAdapter(*adapter, product.simulator == SimulatorKind::AdapterX20 ? 21 : 32);
    } else if (auto* conference = dynamic_cast<sim::SimConferenceCamera*>(&device)) {
        dressConferenceCamera(product, *conference);
        if (product.page == QLatin1String("VXKJ1ProDetailView")) {
            runAccessPoint(*conference);
        }
    } else if (auto* kj3 = dynamic_cast<sim::SimKJ3Camera*>(&device)) {
        dressKJ3(*kj3);
    } else if (auto* button = dynamic_cast<sim::SimControlButton*>(&device)) {
        button->setVersion(1, 0, 0);
    }
}

} // namespace showcase
