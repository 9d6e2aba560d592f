// Every record class, page class and upgrade view the product table names is registered by its
// family, except the names on the list below of what is not built yet. A family's page or view
// issue registers its class and takes its name off the list; a name registered while still on
// the list fails, so the list cannot go stale.
#include "devices/Families.h"
#include "devices/conference/ConferenceFamily.h"
#include "devices/control/ControlButtonFamily.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ModelTable.h"
#include "devices/core/ProductTable.h"
#include "devices/dongle/DongleFamily.h"
#include "devices/headset/HeadsetFamily.h"
#include "devices/kj3/KJ3Family.h"
#include "devices/speakerphone/SpeakerphoneFamily.h"
#include "devices/tonewell/TonewellFamily.h"
#include "devices/webcam/WebcamFamily.h"
#include "pages/DevicePages.h"
#include "pages/PageServices.h"
#include "pages/SharedUpgradeViews.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/camera/CameraPages.h"
#include "pages/conference/ConferencePages.h"
#include "pages/control/ControlButtonModels.h"
#include "pages/control/ControlButtonPages.h"
#include "pages/dongle/DongleModels.h"
#include "pages/dongle/DonglePages.h"
#include "pages/headset/HeadsetModels.h"
#include "pages/headset/HeadsetPages.h"
#include "pages/kj3/KJ3Pages.h"
#include "pages/speakerphone/SpeakerphoneModels.h"
#include "pages/speakerphone/SpeakerphonePages.h"
#include "pages/tonewell/TonewellModels.h"
#include "pages/tonewell/TonewellPages.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "pages/webcam/WebcamModels.h"
#include "pages/webcam/WebcamPages.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// Pages and upgrade views the product table names that no family has built yet.
const std::set<std::string> kNotBuiltYet = {
    // Pages (every upgrade view the table names is built).
};

// Views registered under their class name for a product row that does not exist yet.
const std::set<QString> kNoRowYet = {
    QStringLiteral("VXPexonCameraUpgradeView"),
};

// What a registration is handed when only the test's own registries matter.
devices::DeviceServices servicesWith(devices::DeviceFamilies& families)
{
    devices::DeviceServices services;
    services.families = &families;
    return services;
}

PageServices servicesWith(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    PageServices services;
    services.pages = &pages;
    services.views = &views;
    return services;
}

// The base classes that serve a row themselves: nothing registers them.
bool isBase(const char* className)
{
    const std::string name = className;
    return name == "VXUSBDevice" || name == "VXDeviceDetailView" || name == "VXUpgradeView";
}

class FamilyRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        devices::registerFamilies(servicesWith(families));
        registerDevicePages(servicesWith(pages, views));
    }

    devices::DeviceFamilies families;
    VXDevicePageRegistry pages;
    VXUpgradeViewRegistry views;
};

TEST_F(FamilyRegistration, EveryClassTheProductTableNamesIsRegisteredOrListedAsNotBuiltYet)
{
    std::set<std::string> named;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (!devices::isProductType(row.type)) {
            continue;
        }
        SCOPED_TRACE(row.type);
        if (row.recordClass != nullptr && !isBase(row.recordClass)) {
            EXPECT_TRUE(families.hasRecordClass(QString::fromLatin1(row.recordClass))) << row.recordClass;
        }
        const bool pageRegistered = pages.hasPage(row.type);
        if (!isBase(row.page)) {
            named.insert(row.page);
            if (kNotBuiltYet.count(row.page) != 0) {
                EXPECT_FALSE(pageRegistered) << row.page << " is registered: take it off the not-built list";
            } else {
                EXPECT_TRUE(pageRegistered) << row.page << " is not registered";
            }
        }
        if (!isBase(row.upgradeView)) {
            named.insert(row.upgradeView);
            const bool viewRegistered = views.hasUpgradeView(QString::fromLatin1(row.upgradeView));
            if (kNotBuiltYet.count(row.upgradeView) != 0) {
                EXPECT_FALSE(viewRegistered) << row.upgradeView << " is registered: take it off the not-built list";
            } else {
                EXPECT_TRUE(viewRegistered) << row.upgradeView << " is not registered";
            }
        }
    }
    for (const std::string& name : kNotBuiltYet) {
        EXPECT_EQ(named.count(name), 1u) << name << " is named by no product row";
    }
}

TEST_F(FamilyRegistration, NothingIsRegisteredThatNoProductRowNames)
{
    std::set<QString> recordClasses;
    std::set<QString> viewClasses;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (row.recordClass != nullptr) {
            recordClasses.insert(QString::fromLatin1(row.recordClass));
        }
        viewClasses.insert(QString::fromLatin1(row.upgradeView));
    }
    for (const QString& name : families.recordClassNames()) {
        EXPECT_EQ(recordClasses.count(name), 1u) << name.toStdString();
    }
    for (const QString& name : views.classNames()) {
        EXPECT_EQ(viewClasses.count(name) + kNoRowYet.count(name), 1u) << name.toStdString();
    }
    // A page class no row names registers nothing (VXDevicePageRegistry logs it), so pages need no
    // check here.
}

// The page models tables: each type once, and only types whose record class the family itself
// registers. A family with a models table adds a line to kFamilyModels.
struct FamilyModels {
    const char* family;
    std::function<void(const devices::DeviceServices&)> registerFamily;
    std::vector<std::uint64_t> types;
};

std::vector<std::string> modelFaults(const FamilyModels& models)
{
    std::vector<std::string> faults;
    devices::DeviceFamilies own;
    models.registerFamily(servicesWith(own));
    std::set<std::uint64_t> seen;
    for (const std::uint64_t type : models.types) {
        const std::string where = std::string(models.family) + " type " + std::to_string(type);
        if (!seen.insert(type).second) {
            faults.push_back(where + ": listed twice");
        }
        const devices::ProductRow& row = devices::productRow(type);
        if (!devices::isProductType(type) || row.recordClass == nullptr) {
            faults.push_back(where + ": no product");
        } else if (!own.hasRecordClass(QString::fromLatin1(row.recordClass))) {
            faults.push_back(where + ": a " + row.recordClass + " of another family");
        }
    }
    return faults;
}

const std::vector<FamilyModels>& familyModels()
{
    static const std::vector<FamilyModels> all = {
        {"control button", controlbutton::registerFamily, devices::modelTypes(controlbutton::controlButtonModels())},
        {"dongle", dongle::registerFamily, devices::modelTypes(dongle::dongleModels())},
        {"headset", headset::registerFamily, devices::modelTypes(headset::headsetModels())},
        {"speakerphone", speakerphone::registerFamily, devices::modelTypes(pages::speakerphoneModels())},
        {"webcam", webcam::registerFamily, devices::modelTypes(pages::webcamPageModels())},
        {"tonewell", tonewell::registerFamily, devices::modelTypes(pages::tonewellModels())},
    };
    return all;
}

TEST(PageModels, EveryFamilyTableListsItsOwnTypesOnce)
{
    for (const FamilyModels& models : familyModels()) {
        const std::vector<std::string> faults = modelFaults(models);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

TEST(PageModels, TheCheckFindsATypeOfAnotherFamilyAndATypeListedTwice)
{
    struct Facts {
        int limit = 0;
    };
    constexpr devices::ModelRow<Facts> rows[] = {{71, {20}}, {5, {8}}, {71, {9}}, {0, {1}}};
    const std::span<const devices::ModelRow<Facts>> table(rows);
    EXPECT_EQ(devices::findModel(table, 71)->limit, 20);
    EXPECT_EQ(devices::findModel(table, 42), nullptr);
    EXPECT_EQ(devices::modelOf(table, 42).limit, 0);

    // Type 71 is a speakerphone, type 5 a webcam.
    const FamilyModels speakerphone{"speakerphone",
                                    [](const devices::DeviceServices& services) {
                                        devices::DeviceFamilies& families = *services.families;
                                        families.addRecordClass(QStringLiteral("VXSPKDevice"), nullptr);
                                        families.addRecordClass(QStringLiteral("VXQSeriesDevice"), nullptr);
                                    },
                                    devices::modelTypes(table)};
    const std::vector<std::string> faults = modelFaults(speakerphone);
    EXPECT_EQ(faults,
              (std::vector<std::string>{"speakerphone type 5: a VXWSeriesDevice of another family",
                                        "speakerphone type 71: listed twice", "speakerphone type 0: no product"}));
}

// The rooms of the pages. A family's room holds the pages and windows of that family's rows only; a
// shared room holds what rows of two families or more use (the camera pages of both camera
// families, the window several audio families share). A row's family is the device room that
// registers its record class; the plain UVC cameras (VXUSBDevice) are the webcams'. Each room
// registers the classes of its own folder, so a class registered by a room and the header in that
// folder are the same fact; a new room adds a line here.
struct PageRoom {
    const char* folder; // below src/pages
    std::function<void(const PageServices&)> registerPages;
    const char* family; // nullptr: a shared room
};

const std::vector<PageRoom>& pageRooms()
{
    static const std::vector<PageRoom> all = {
        {"conference", conference::registerPages, "conference"},
        {"webcam", webcam::registerPages, "webcam"},
        {"kj3", kj3::registerPages, "kj3"},
        {"speakerphone", speakerphone::registerPages, "speakerphone"},
        {"tonewell", tonewell::registerPages, "tonewell"},
        {"headset", headset::registerPages, "headset"},
        {"dongle", dongle::registerPages, "dongle"},
        {"control", controlbutton::registerPages, "control button"},
        {"camera", camera::registerPages, nullptr},
        {"upgrade", upgrade::registerPages, nullptr},
    };
    return all;
}

// The family of every product row, by the device room that registers its record class.
std::map<std::uint64_t, std::string> rowFamilies()
{
    const std::pair<const char*, std::function<void(const devices::DeviceServices&)>> deviceRooms[] = {
        {"conference", conference::registerFamily},
        {"webcam", webcam::registerFamily},
        {"kj3", kj3::registerFamily},
        {"speakerphone", speakerphone::registerFamily},
        {"tonewell", tonewell::registerFamily},
        {"headset", headset::registerFamily},
        {"dongle", dongle::registerFamily},
        {"control button", controlbutton::registerFamily},
    };
    std::map<std::uint64_t, std::string> families;
    for (const auto& [family, registerFamily] : deviceRooms) {
        devices::DeviceFamilies own;
        registerFamily(servicesWith(own));
        for (const devices::ProductRow& row : devices::productTable()) {
            if (devices::isProductType(row.type) && row.recordClass != nullptr &&
                own.hasRecordClass(QString::fromLatin1(row.recordClass))) {
                families[row.type] = family;
            }
        }
    }
    for (const devices::ProductRow& row : devices::productTable()) {
        if (devices::isProductType(row.type) && row.recordClass != nullptr &&
            std::string(row.recordClass) == "VXUSBDevice") {
            families[row.type] = "webcam";
        }
    }
    return families;
}

// The page and window classes a room registers, each with the families of the rows it serves.
std::map<std::string, std::set<std::string>> servedFamilies(const PageRoom& room,
                                                            const std::map<std::uint64_t, std::string>& families)
{
    VXDevicePageRegistry pages;
    VXUpgradeViewRegistry views;
    room.registerPages(servicesWith(pages, views));
    std::map<std::string, std::set<std::string>> served;
    for (const QString& name : views.classNames()) {
        served[name.toStdString()];
    }
    for (const devices::ProductRow& row : devices::productTable()) {
        if (!devices::isProductType(row.type)) {
            continue;
        }
        const auto family = families.find(row.type);
        const std::string familyName = family != families.end() ? family->second : "no family";
        if (pages.hasPage(row.type)) {
            served[row.page].insert(familyName);
        }
        if (views.hasUpgradeView(QString::fromLatin1(row.upgradeView))) {
            served[row.upgradeView].insert(familyName);
        }
    }
    return served;
}

std::vector<std::string> roomFaults(const PageRoom& room, const std::map<std::uint64_t, std::string>& families)
{
    std::vector<std::string> faults;
    for (const auto& [className, served] : servedFamilies(room, families)) {
        const std::string where = std::string("pages/") + room.folder + "/" + className;
        if (room.family != nullptr) {
            for (const std::string& family : served) {
                if (family != room.family) {
                    faults.push_back(where + ": serves a row of the " + family + " family");
                }
            }
        } else if (served.size() < 2) {
            faults.push_back(where + ": in a shared room, but serves " +
                             (served.empty() ? std::string("no row") : "the " + *served.begin() + " family only"));
        }
    }
    return faults;
}

TEST(PageRooms, EachFamilysRoomServesItsFamilyAndEachSharedRoomServesSeveral)
{
    const std::map<std::uint64_t, std::string> families = rowFamilies();
    std::set<std::string> inRooms;
    for (const PageRoom& room : pageRooms()) {
        SCOPED_TRACE(room.folder);
        const std::vector<std::string> faults = roomFaults(room, families);
        EXPECT_TRUE(faults.empty()) << faults.front();
        for (const auto& [className, served] : servedFamilies(room, families)) {
            inRooms.insert(className);
            const QString header = QStringLiteral(KESTROVA_PAGES_SOURCE_DIR "/%1/%2.h")
                                       .arg(QString::fromLatin1(room.folder), QString::fromStdString(className));
            EXPECT_TRUE(QFileInfo::exists(header)) << className << " is registered by a room it does not live in";
        }
    }
    // Every class the one list registers is registered by a room of the table.
    VXDevicePageRegistry pages;
    VXUpgradeViewRegistry views;
    registerDevicePages(servicesWith(pages, views));
    for (const QString& name : views.classNames()) {
        EXPECT_EQ(inRooms.count(name.toStdString()), 1u) << name.toStdString();
    }
    for (const devices::ProductRow& row : devices::productTable()) {
        if (devices::isProductType(row.type) && pages.hasPage(row.type)) {
            EXPECT_EQ(inRooms.count(row.page), 1u) << row.page;
        }
    }
}

TEST(PageRooms, TheCheckFindsAFamilyRoomServingAnotherFamilyAndASharedRoomServingOne)
{
    const std::map<std::uint64_t, std::string> families = rowFamilies();
    // The W320 2K page serves conference-record cameras too; the W310 page webcams only.
    const PageRoom webcamRoomWithTheSharedPage{"webcam",
                                               [](const PageServices& services) {
                                                   VXDevicePageRegistry& pages = *services.pages;
                                                   pages.registerPage(QStringLiteral("VXW3202KDetailView"), {});
                                               },
                                               "webcam"};
    const std::vector<std::string> familyFaults = roomFaults(webcamRoomWithTheSharedPage, families);
    ASSERT_FALSE(familyFaults.empty());
    EXPECT_EQ(familyFaults.front(), "pages/webcam/VXW3202KDetailView: serves a row of the conference family");

    const PageRoom sharedRoomWithOneFamily{"camera",
                                           [](const PageServices& services) {
                                               VXDevicePageRegistry& pages = *services.pages;
                                               VXUpgradeViewRegistry& views = *services.views;
                                               pages.registerPage(QStringLiteral("VXW310DetailView"), {});
                                               views.registerUpgradeView(QStringLiteral("VXPexonCameraUpgradeView"),
                                                                         {});
                                           },
                                           nullptr};
    EXPECT_EQ(roomFaults(sharedRoomWithOneFamily, families),
              (std::vector<std::string>{"pages/camera/VXPexonCameraUpgradeView: in a shared room, but serves no row",
                                        "pages/camera/VXW310DetailView: in a shared room, but serves the webcam "
                                        "family only"}));
}

} // namespace
