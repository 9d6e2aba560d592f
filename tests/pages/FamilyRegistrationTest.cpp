// Every record class, page class and upgrade view the product table names is registered by its
// family, except the names on the list below of what is not built yet. A family's page or view
// issue registers its class and takes its name off the list; a name registered while still on
// the list fails, so the list cannot go stale.
#include "devices/Families.h"
#include "devices/control/ControlButtonFamily.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ModelTable.h"
#include "devices/core/ProductTable.h"
#include "devices/dongle/DongleFamily.h"
#include "devices/headset/HeadsetFamily.h"
#include "devices/speakerphone/SpeakerphoneFamily.h"
#include "devices/tonewell/TonewellFamily.h"
#include "devices/webcam/WebcamFamily.h"
#include "pages/DevicePages.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "pages/control/ControlButtonModels.h"
#include "pages/dongle/DongleModels.h"
#include "pages/headset/HeadsetModels.h"
#include "pages/speakerphone/SpeakerphoneModels.h"
#include "pages/speakerphone/TonewellModels.h"
#include "pages/webcam/WebcamModels.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
        PageServices services;
        services.devices.families = &families;
        services.pages = &pages;
        services.views = &views;
        devices::registerFamilies(services.devices);
        registerDevicePages(services);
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
    devices::DeviceServices services;
    services.families = &own;
    models.registerFamily(services);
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

} // namespace
