/*
 * Turns the rows of the device product table into the showcase's own product records and answers
 * questions about them: which simulator plays a product, whether it can be upgraded, what it is
 * called. The list is built on first use and kept for the rest of the run, and the lookups by type
 * or by name hand out pointers into it. Building a record settles the type it presents first, then
 * the simulator, then the serial port, because each step reads the one before. The name search and
 * the listing work on the finished records and never go back to the table.
 */
#include "ShowcaseCatalogue.h"

#include "ShowcaseSpeakerphones.h"
#include "ShowcaseUpgradeCameras.h"
#include "ShowcaseUpgradeQ13a.h"
#include "ShowcaseUpgradeTonewell.h"

#include "devices/core/ProductTable.h"
#include "pages/camera/CameraCheckModels.h"
#include "pages/headset/HeadsetModels.h"
#include "pages/tonewell/TonewellModels.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace showcase {

namespace {

// Decides in a fixed order: no record class gives None, then the boot-only case, then the class
// map, then the adapter exception. A class that the map lacks also ends as None, so a new record
// class stays unsimulated until it gets an entry here.
SimulatorKind simulatorFor(const devices::ProductRow& row)
{
    static const std::map<QString, SimulatorKind> kByRecordClass = {
        {QStringLiteral("VXWSeriesDevice"), SimulatorKind::Webcam},
        {QStringLiteral("VXSPKDevice"), SimulatorKind::Speakerphone},
        {QStringLiteral("VXQSeriesDevice"), SimulatorKind::CompactSpeakerphone},
        {QStringLiteral("VXTonewellDevice"), SimulatorKind::Tonewell},
        {QStringLiteral("VXESHeadsDevice"), SimulatorKind::Headset},
        {QStringLiteral("VXDongleDevice"), SimulatorKind::AdapterX20},
        {QStringLiteral("VXNDongleDevice"), SimulatorKind::AdapterX30},
        {QStringLiteral("VXUSBControllerDevice"), SimulatorKind::ControlButton},
        {QStringLiteral("VXKJ1Device"), SimulatorKind::ConferenceCamera},
        {QStringLiteral("VXKJ3Device"), SimulatorKind::KJ3Camera},
        {QStringLiteral("VXUSBDevice"), SimulatorKind::UvcCamera},
        {QStringLiteral("VXHHWDevice"), SimulatorKind::HHWCamera},
    };
    if (row.recordClass == nullptr) {
        return SimulatorKind::None;
    }
    // A camera known only by the customer memory it names in its boot ROM.
    if (row.hid.empty() && row.usb.empty() && !row.boot.empty()) {
        // Has to come before the map lookup: such a row also has a record class, and the map would
        // pick a simulator that expects HID or USB ids, which this row lacks.
        return SimulatorKind::BootCamera;
    }
    const auto found = kByRecordClass.find(QString::fromLatin1(row.recordClass));
    if (found == kByRecordClass.end()) {
        return SimulatorKind::None;
    }
    // The Tonewell edition's adapter speaks the family's protocol with a Bluetooth side of its own.
    if (found->second == SimulatorKind::Tonewell && QByteArray(row.page) == "VXDongleTonewellView") {
        // The record class is the same for both Tonewell kinds, so only the page tells the adapter
        // apart. A null page becomes an empty byte array and simply does not match.
        return SimulatorKind::TonewellAdapter;
    }
    return found->second;
}

// Looks at the record class alone, not at the chosen simulator, so a row can count as a camera and
// still have no simulator. A class added to the map above as a camera needs an entry here too, or
// it gets no video.
bool isCameraClass(const devices::ProductRow& row)
{
    static const QStringList kCameraClasses = {
        QStringLiteral("VXWSeriesDevice"), QStringLiteral("VXUSBDevice"), QStringLiteral("VXKJ1Device"),
        QStringLiteral("VXKJ3Device"),     QStringLiteral("VXHHWDevice"),
    };
    return row.recordClass != nullptr && kCameraClasses.contains(QString::fromLatin1(row.recordClass));
}

// The conference cameras (and the QLX streaming camera) carry a serial port beside their HID
// interface, through which their firmware travels; so do the KJ3 and the other cameras of the
// QLX upgrade window.
bool hasSerialPort(const Product& product)
{
    static const QStringList kSerialPages = {QStringLiteral("VXKJ1DetailView"), QStringLiteral("VXKJ1ProDetailView"),
                                             QStringLiteral("VXQLXDetailView"), QStringLiteral("VXKJ3DeviceView")};
    // Reads the simulator, page and upgrade window of the record, so these must be filled in
    // before the call. A product without a simulator gets no port, whatever its page.
    return product.canSimulate() &&
           (kSerialPages.contains(product.page) || product.upgradeView == QLatin1String("VXQLXUpgradeView"));
}

// The type whose ids stand in for `row`: its own when it has any, else the nearest row of the
// same record class and page that has HID or USB ids.
std::uint64_t presentedTypeFor(const devices::ProductRow& row)
{
    if (!row.hid.empty() || !row.usb.empty() || !row.boot.empty()) {
        return row.type;
    }
    // Zero means that no candidate has been found yet; if it is still zero at the end, the caller
    // leaves the product without a simulator.
    std::uint64_t best = 0;
    for (const devices::ProductRow& other : devices::productTable()) {
        const bool sameKind = other.recordClass != nullptr && row.recordClass != nullptr &&
                              QByteArray(other.recordClass) == QByteArray(row.recordClass) &&
                              QByteArray(other.page) == QByteArray(row.page);
        // The types are unsigned, so they are cast to signed before subtracting; otherwise 40 - 42
        // would wrap to a huge distance. The comparison is strict, so on a tie the row that comes
        // first in the table stays: for type 40 with 38 and then 42 as candidates, 38 is kept.
        if (sameKind && (!other.hid.empty() || !other.usb.empty()) &&
            (best == 0 || std::abs(static_cast<long long>(other.type) - static_cast<long long>(row.type)) <
                              std::abs(static_cast<long long>(best) - static_cast<long long>(row.type)))) {
            best = other.type;
        }
    }
    return best;
}

// Levenshtein distance: the fewest single-character insertions, deletions and substitutions that
// turn one text into the other. "q10" and "q17" are 1 apart, "q10" and "q10 plus" are 5 apart. It
// compares characters exactly, so callers fold both texts first.
int editDistance(const QString& a, const QString& b)
{
    // Two rows of the table are enough: previous[j] holds the distance between the characters of a
    // handled so far and the first j characters of b. It starts as 0, 1, 2 and so on, the cost of
    // building b from nothing.
    std::vector<int> previous(static_cast<std::size_t>(b.size()) + 1);
    std::vector<int> current(previous.size());
    for (std::size_t j = 0; j < previous.size(); ++j) {
        previous[j] = static_cast<int>(j);
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // The diagonal step: free when the two characters are equal, otherwise one
            // substitution. The other two candidates below are a deletion from a and an insertion
            // into it.
            const int substitution = previous[static_cast<std::size_t>(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[static_cast<std::size_t>(j)] =
                std::min({previous[static_cast<std::size_t>(j)] + 1, current[static_cast<std::size_t>(j - 1)] + 1,
                          substitution});
        }
        std::swap(previous, current);
    }
    // The swap after each row leaves the finished one in previous. With an empty a the loop never
    // runs and this is the length of b, which is the right distance.
    return previous.back();
}

// Makes names comparable: case is folded, outer blanks are dropped and inner runs of blanks shrink
// to one, so "  Q10   PLUS " becomes "q10 plus". Both sides of a comparison must go through it.
QString folded(const QString& text)
{
    return text.toCaseFolded().simplified();
}

} // namespace

// The pairs ask for the simulator as well as the window, so a product that merely names one of
// these windows but is played by another simulator, or by none, does not count through them. The
// four helpers at the end are asked whatever the simulator is.
bool Product::hasFirmware() const
{
    // The upgrade windows whose whole run the world plays: the report-8 exchange of the webcams,
    // the headset's, the X30 adapter's and the control button's; the RAVUVO chip's behind its X30;
    // the speakerphones that pull their main firmware.
    return (simulator == SimulatorKind::Webcam && upgradeView == QLatin1String("VXCameraUpgradeView")) ||
           (simulator == SimulatorKind::AdapterX30 && upgradeView == QLatin1String("VXRAVUVOUpgradeView")) ||
           (simulator == SimulatorKind::Headset && upgradeView == QLatin1String("VXHeadSetsUpgradeView")) ||
           (simulator == SimulatorKind::Headset && upgradeView == QLatin1String("VXES25UpgradeView")) ||
           (simulator == SimulatorKind::AdapterX30 && upgradeView == QLatin1String("VXDongleUpgradeView")) ||
           (simulator == SimulatorKind::ControlButton && upgradeView == QLatin1String("VXUSBControlUpgradeView")) ||
           (simulator == SimulatorKind::Speakerphone &&
            (upgradeView == QLatin1String("VXQ10UpgradeView") || upgradeView == QLatin1String("VXSpeakerUpgradeView") ||
             upgradeView == QLatin1String("VXbx1565Upgrade"))) ||
           takesChipOnly(*this) || upgradesThroughCamera(*this) || burnsWithTool(*this) ||
           upgradesThroughTonewell(*this);
}

// The first reason that applies wins, and an empty string means that none was found. The model
// tables are consulted only after the page has matched, as each describes the products of its own
// page.
QString Product::whyNoUpgrade() const
{
    // The pages without an update button: the Quasra's and the W320's UVC pages hide theirs, the
    // compact speakerphones', the X20's and the bare page of a camera in its boot ROM have none.
    static const QStringList kPagesWithoutUpdateButton = {
        QStringLiteral("VXQuasraDetailView"), QStringLiteral("VXW320UVCDetailView"),
        QStringLiteral("VXQ14DetailView"),    QStringLiteral("VXQ13DetailView"),
        QStringLiteral("VXDongleDetailView"), QStringLiteral("VXDeviceDetailView")};
    if (kPagesWithoutUpdateButton.contains(page) ||
        (page == QLatin1String("VXES18DetailView") && headset::headsetModel(type).informationOnly)) {
        return QStringLiteral("its page shows no update button");
    }
    // The Brimel upgrade window is left out because the version strip's manifest does not decide
    // for it; such a product falls through to the checks below.
    if (page == QLatin1String("VXW310UVCDetailView") && upgradeView != QLatin1String("VXBrimelCameraUpgradeView")) {
        const pages::VersionStripModel& strip = pages::versionStripModel(type);
        if (strip.noticeOnly) {
            return QStringLiteral("its update button only says that it runs the newest firmware");
        }
        if (strip.manifest.isEmpty()) {
            // Both texts cover a missing manifest. They differ in what a person sees: with the
            // forced red point the button opens a window that has nothing to write, without it the
            // button offers nothing.
            return strip.forcedRedPoint ? QStringLiteral(
                                              "its page names no firmware manifest: its update button "
                                              "opens a window with no firmware to write, which says that "
                                              "it runs the newest one")
                                        : QStringLiteral(
                                              "its page names no firmware manifest: its update button "
                                              "never offers a firmware");
        }
    }
    if (page == QLatin1String("VXW3202KDetailView") && pages::w3202KCheckModel(type).refused) {
        return QStringLiteral(
            "its page checks no firmware for it (\"not support upgrade\"): its update button "
            "says that it runs the newest one");
    }
    if (page == QLatin1String("VXTonewellDetailView") &&
        pages::tonewellModel(type).check.source == TonewellCheckPolicy::Source::None) {
        return QStringLiteral("its update button never shows its red point and says that it runs the newest firmware");
    }
    return {};
}

QString Product::fileStem() const
{
    QString stem = name;
    // A whole run of other characters becomes one underscore, so "Q10 Plus" with type 63 gives
    // "Q10_Plus-63". Different names can shrink to the same text; the type number at the end keeps
    // the stems apart.
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return QStringLiteral("%1-%2").arg(stem).arg(type);
}

const std::vector<Product>& products()
{
    // Built once, by the first caller, and const from then on. The vector never grows afterwards,
    // so pointers to its elements stay valid until the program ends.
    static const std::vector<Product> kProducts = [] {
        std::vector<Product> list;
        for (const devices::ProductRow& row : devices::productTable()) {
            if (!devices::isProductType(row.type)) {
                continue;
            }
            Product product;
            product.type = row.type;
            product.name = QString::fromUtf8(row.shortName);
            product.fullName = QString::fromUtf8(row.detailName);
            product.family = row.recordClass != nullptr ? QString::fromLatin1(row.recordClass) : QString();
            product.page = QString::fromLatin1(row.page);
            product.upgradeView = QString::fromLatin1(row.upgradeView);
            product.presentedAs = presentedTypeFor(row);
            // Must follow the line above: a product that found no ids to present cannot arrive on
            // the bus, so it gets no simulator even if its record class has one.
            product.simulator = product.presentedAs != 0 ? simulatorFor(row) : SimulatorKind::None;
            product.camera = isCameraClass(row);
            // Comes last because it reads the page, the upgrade window and the simulator from the
            // record itself.
            product.serialPort = hasSerialPort(product);
            list.push_back(product);
        }
        return list;
    }();
    return kProducts;
}

// Returns nullptr for a type that is not in the list, so callers must check. The pointer belongs
// to the list and must not be deleted.
const Product* productOfType(std::uint64_t type)
{
    for (const Product& product : products()) {
        if (product.type == type) {
            return &product;
        }
    }
    return nullptr;
}

QString simulatorName(SimulatorKind kind)
{
    switch (kind) {
        case SimulatorKind::None:
            return QStringLiteral("no");
        case SimulatorKind::Webcam:
            return QStringLiteral("webcam");
        case SimulatorKind::Speakerphone:
            return QStringLiteral("speakerphone");
        case SimulatorKind::CompactSpeakerphone:
            return QStringLiteral("speakerphone (compact)");
        case SimulatorKind::Tonewell:
            return QStringLiteral("tonewell");
        case SimulatorKind::TonewellAdapter:
            return QStringLiteral("tonewell adapter");
        case SimulatorKind::Headset:
            return QStringLiteral("headset");
        case SimulatorKind::AdapterX20:
            return QStringLiteral("adapter X20");
        case SimulatorKind::AdapterX30:
            return QStringLiteral("adapter X30");
        case SimulatorKind::ControlButton:
            return QStringLiteral("control button");
        case SimulatorKind::ConferenceCamera:
            return QStringLiteral("conference camera");
        case SimulatorKind::KJ3Camera:
            return QStringLiteral("KJ3 camera");
        case SimulatorKind::UvcCamera:
            return QStringLiteral("UVC camera");
        case SimulatorKind::BootCamera:
            return QStringLiteral("DOZ760o camera in boot mode");
        case SimulatorKind::HHWCamera:
            return QStringLiteral("HHW camera module");
    }
    // Reached only by a value outside the enumeration. The switch has no default on purpose of
    // checking: compilers can then warn when a new kind lacks its name.
    return QStringLiteral("no");
}

Lookup lookUp(const QString& name)
{
    Lookup lookup;
    const QString wanted = folded(name);
    bool isNumber = false;
    // Text that parses as a whole number is compared with the types only, never with the names. If
    // no type fits, it still goes on to the search for close names as text.
    const unsigned type = wanted.toUInt(&isNumber);
    for (const Product& product : products()) {
        const bool named =
            isNumber ? product.type == type : folded(product.name) == wanted || folded(product.fullName) == wanted;
        if (named) {
            lookup.matches.push_back(&product);
        }
    }
    // Moves the products that can be simulated to the front, so a caller that takes the first
    // match gets a usable one where there is one. Within both groups the table order is kept.
    std::stable_partition(lookup.matches.begin(), lookup.matches.end(),
                          [](const Product* product) { return product->canSimulate(); });
    // Empty input stops here because an empty text is contained in every name, and the search
    // below would suggest them all.
    if (!lookup.matches.empty() || wanted.isEmpty()) {
        return lookup;
    }
    // Names that contain the wanted text, are part of it or differ from it by a typo or two, each
    // name once, the closest first.
    std::vector<std::pair<int, QString>> close;
    for (const Product& product : products()) {
        for (const QString& candidate : {product.name, product.fullName}) {
            const QString key = folded(candidate);
            const int distance = editDistance(key, wanted);
            const bool related = key.contains(wanted) || wanted.contains(key);
            // The tolerance grows with the input: 2 edits up to 8 characters, 4 for 12.
            // Containment counts regardless of distance: "quasra" is 6 edits from "vocta quasra",
            // over its limit of 2, yet it is still suggested.
            if ((related || distance <= std::max<qsizetype>(2, wanted.size() / 3)) &&
                std::none_of(close.begin(), close.end(),
                             [&](const auto& entry) { return entry.second == candidate; })) {
                close.emplace_back(distance, candidate);
            }
        }
    }
    // Equal distances keep the order of the table, so the same input yields the same suggestions
    // each time. The cut to eight must come after the sort, or closer names could be lost.
    std::stable_sort(close.begin(), close.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < close.size() && i < 8; ++i) {
        lookup.closeMatches << close[i].second;
    }
    return lookup;
}

QString simulatedText(const Product& product)
{
    if (!product.canSimulate()) {
        return QStringLiteral("no");
    }
    QString text = QStringLiteral("yes: ") + simulatorName(product.simulator);
    // A camera in its boot ROM is still a camera by class but is listed without video.
    if (product.camera && product.simulator != SimulatorKind::BootCamera) {
        text += QStringLiteral(", video");
    }
    if (product.serialPort) {
        text += QStringLiteral(", serial port");
    }
    // Here presentedAs is never 0, as a product without a type to present has no simulator and has
    // already returned "no".
    if (product.presentedAs != product.type) {
        text += QStringLiteral(" (arrives as type %1: no product id names this type)").arg(product.presentedAs);
    }
    return text;
}

QStringList listing()
{
    QStringList lines;
    lines << QStringLiteral("type  product               family                 page                   simulated");
    for (const Product& product : products()) {
        // The widths 4, 20, 21 and 21 with two blanks between them line up with the header, so
        // change both together. A negative width aligns to the left. Longer text is not cut but
        // pushes the rest of its line to the right.
        lines << QStringLiteral("%1  %2  %3  %4  %5")
                     .arg(product.type, 4)
                     .arg(product.name, -20)
                     .arg(product.family.isEmpty() ? QStringLiteral("-") : product.family, -21)
                     .arg(product.page, -21)
                     .arg(simulatedText(product));
    }
    return lines;
}

} // namespace showcase
