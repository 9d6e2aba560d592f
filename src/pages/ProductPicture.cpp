/*
 * Picks a picture name for a product page in two steps: the product's own picture if it resolves,
 * otherwise a drawing found through the page class in the product's row. The functions return
 * names, not images, and an empty name means there is nothing to show. The only state kept between
 * calls is the set of missing names already logged.
 */
#include "pages/ProductPicture.h"

#include "devices/core/ProductTable.h"
#include "foundation/log/VXLogger.h"
#include "widgets/extensions/VXImage.h"

#include <QSet>

#include <cstring>

namespace pages {

namespace {

struct FamilyPicture {
    const char* pageClass;
    const char* picture;
};

constexpr char kWebcam[] = "big_W310";
constexpr char kConferenceCamera[] = "big_KJ1Pro";
constexpr char kSpeakerphone[] = "big_Q10Plus";
constexpr char kHeadset[] = "big_ES25";
constexpr char kAdapter[] = "big_X30";
constexpr char kKnob[] = "big_USBControl";

// Every page class of the product table, by the kind of product it serves.
constexpr FamilyPicture kFamilies[] = {
    {"VXQuasraDetailView", kWebcam},
    {"VXBorealisDetailView", kWebcam},
    {"VXW310DetailView", kWebcam},
    {"VXW310UVCDetailView", kWebcam},
    {"VXW320UVCDetailView", kWebcam},
    {"VXW3202KDetailView", kWebcam},
    {"VXY410TOFDetailView", kWebcam},
    {"VXW350DetailView", kWebcam},
    {"VXDeviceDetailView", kWebcam},
    {"VXKJ1DetailView", kConferenceCamera},
    {"VXKJ1ProDetailView", kConferenceCamera},
    {"VXKJ3DeviceView", kConferenceCamera},
    {"VXQLXDetailView", kConferenceCamera},
    {"VXQ10DetailView", kSpeakerphone},
    {"VXQ10PlusDetailView", kSpeakerphone},
    {"VXQ13DetailView", kSpeakerphone},
    {"VXQ14DetailView", kSpeakerphone},
    {"VXQ14MaxDetailView", kSpeakerphone},
    {"VXQ15DetailView", kSpeakerphone},
    {"VXQ17DetailView", kSpeakerphone},
    {"VXTonewellDetailView", kSpeakerphone},
    {"VXES18DetailView", kHeadset},
    {"VXES25DetailView", kHeadset},
    {"VXDongleDetailView", kAdapter},
    {"VXNDongleDetailView", kAdapter},
    {"VXDongleTonewellView", kAdapter},
    {"VXUSBControlDetailView", kKnob},
};

// Names already reported missing: each is logged once per run.
QSet<QString>& reportedNames()
{
    static QSet<QString> names;
    return names;
}

} // namespace

QString familyPictureName(const char* pageClass)
{
    if (pageClass == nullptr) {
        return {};
    }
    // Compares characters, not pointers, since equal class names may sit at different addresses.
    // The first match wins.
    for (const FamilyPicture& family : kFamilies) {
        if (std::strcmp(family.pageClass, pageClass) == 0) {
            return QString::fromLatin1(family.picture);
        }
    }
    return {};
}

// With an unresolved name on a row whose page is VXES25DetailView, the result is "big_ES25". The
// fallback name itself is not looked up here.
QString pictureOrFamily(const QString& name, std::uint64_t type)
{
    if (!name.isEmpty() && !VXImage::pathForName(name).isEmpty()) {
        return name;
    }
    const QString family = familyPictureName(devices::productRow(type).page);
    // An empty name takes the family drawing silently; only a name that was given but did not
    // resolve is reported.
    if (!name.isEmpty() && !reportedNames().contains(name)) {
        reportedNames().insert(name);
        VX_LOG_WARN("no picture named %s is built in: type %llu shows %s", qUtf8Printable(name),
                    static_cast<unsigned long long>(type), family.isEmpty() ? "no picture" : qUtf8Printable(family));
    }
    return family;
}

QString productPictureName(std::uint64_t type)
{
    // productRow answers an unknown type with the row of type 0, so without this check such a type
    // would get that row's picture.
    if (!devices::isProductType(type)) {
        return {};
    }
    const char* name = devices::productRow(type).bigImage;
    return pictureOrFamily(name != nullptr ? QString::fromLatin1(name) : QString(), type);
}

} // namespace pages
