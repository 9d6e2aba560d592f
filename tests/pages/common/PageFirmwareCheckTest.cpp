// A device page's firmware check as the pages attach it: what the check judges the device by (the
// page's type, its record's ids and a version), read when the check runs, and where a confirmed
// offer goes (the page's upgrade overlay, with the page's device).
#include "FirmwareCheckFixture.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using checktest::FirmwareCheckFixture;
using Subject = FirmwareCheckPolicy::Subject;

// The path means nothing to the real policies. RecordingPolicy returns it for every subject, so
// the tests here do not depend on any product's address rules.
const QString kManifestPath = QStringLiteral("Page/device_upgrade_page.json");

// Offers every manifest it is shown and remembers the device facts of each question it is asked.
class RecordingPolicy : public FirmwareCheckPolicy {
public:
    // The policy is moved into the check and is then out of the test's reach, so it writes to a
    // list the fixture owns. That list must outlive each check that holds such a policy.
    explicit RecordingPolicy(std::vector<Subject>& asked) : asked_(asked) {}

    // The method is const, yet it can record: the member is a reference, and const does not extend
    // to the vector it refers to. Each call adds one entry, so the list's length is the number of
    // questions asked.
    QString manifestPath(const Subject& subject, bool testEnvironment) const override
    {
        (void)testEnvironment;
        asked_.push_back(subject);
        return kManifestPath;
    }
    // Saying yes to everything takes version rules out of the picture. What a test then sees
    // depends only on how the page and its check are joined.
    bool decide(const VXUpgradeModel& manifest, const Subject& subject) const override
    {
        (void)manifest;
        (void)subject;
        return true;
    }

private:
    std::vector<Subject>& asked_;
};

// A test makes a page, attaches a check to it through pages::attachFirmwareCheck and hands that
// check a RecordingPolicy writing to asked. askedNow() then shows which subject the check builds
// at that moment, without any request to the server.
class PageFirmwareCheck : public FirmwareCheckFixture, public ::testing::Test {
protected:
    std::unique_ptr<VXDeviceDetailView> makePage(std::uint64_t type)
    {
        // The page is created without a parent, so the unique_ptr is its only owner.
        std::unique_ptr<VXDeviceDetailView> page(VXDeviceDetailView::create<VXDeviceDetailView>(nullptr, type));
        // The button is put into the page's setting view and has no action yet. The member is
        // replaced with each page and must not be used once its page is gone.
        button = VXDeviceUpdateButton::buttonWithText(QStringLiteral("Update"), {}, page->settingView());
        return page;
    }
    // The subject the check hands its policy now.
    Subject askedNow(VXFirmwareCheck& check)
    {
        // Clearing first means the size check below counts this one question and not those of
        // earlier cases.
        asked.clear();
        (void)check.manifestAddress(); // only the question it asks the policy matters here
        EXPECT_EQ(asked.size(), 1u);
        // A failed EXPECT does not stop the function, and back() on an empty vector is undefined,
        // so an empty subject is returned in that case.
        return asked.empty() ? Subject{} : asked.back();
    }

    // Declared in the fixture, the list outlives the pages and checks that are local to a test
    // body, which keeps the reference inside each policy valid.
    std::vector<Subject> asked;
    VXDeviceUpdateButton* button = nullptr;
};

TEST_F(PageFirmwareCheck, TheSubjectIsThePageTypeWithTheRecordOfTheMomentAndItsVersion)
{
    struct Case {
        const char* name;
        bool withVersionSource;
        bool withRecord;
        Subject expected;
    };
    // The expected values stand in the order type, vendor id, product id, version. Without a
    // record the ids are 0 and the version is empty, but the type is still 26, because it comes
    // from the page.
    const Case cases[] = {
        {"the record's own version", false, true, {26, 0x328F, 0x0026, QStringLiteral("1.2.3")}},
        {"a version of the page's own", true, true, {26, 0x328F, 0x0026, QStringLiteral("page 1.2.3")}},
        {"no record yet: the type alone", false, false, {26, 0, 0, QString()}},
        {"no record yet, version source not asked", true, false, {26, 0, 0, QString()}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<VXDeviceDetailView> page = makePage(26);
        int versionQuestions = 0;
        auto policy = std::make_unique<RecordingPolicy>(asked);
        // The version source is optional. Without it the check takes the record's own version;
        // with it the answer gets the prefix "page ", so the two origins cannot be mistaken for
        // each other.
        VXFirmwareCheck* check = entry.withVersionSource
                                     ? pages::attachFirmwareCheck(*page, button, std::move(policy),
                                                                  [&versionQuestions](const VXUSBDevice& record) {
                                                                      ++versionQuestions;
                                                                      return QStringLiteral("page ") + record.version();
                                                                  })
                                     : pages::attachFirmwareCheck(*page, button, std::move(policy));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->parent(), page.get()) << "the page owns its check";
        // The record arrives after the check was attached: the check reads it when it runs.
        if (entry.withRecord) page->setDevice(record(26, 0x0026, QStringLiteral("1.2.3")));

        const Subject subject = askedNow(*check);
        EXPECT_EQ(subject.type, entry.expected.type);
        EXPECT_EQ(subject.vendorId, entry.expected.vendorId);
        EXPECT_EQ(subject.productId, entry.expected.productId);
        EXPECT_EQ(subject.version, entry.expected.version);
        // Exactly one call for one question, and only if there is both a source and a record. The
        // source takes the record by reference, so with no record there is nothing it could be
        // called with.
        EXPECT_EQ(versionQuestions, entry.withVersionSource && entry.withRecord ? 1 : 0);
        page->closeSession();
    }
}

TEST_F(PageFirmwareCheck, AConfirmedOfferGoesToThePageUpgradeOverlayWithThePageDevice)
{
    serve(kManifestPath, manifest(QStringLiteral("2.0.0")));
    std::unique_ptr<VXDeviceDetailView> page = makePage(98);
    // Device and model are kept together, so the test can show that the offer reaches the overlay
    // with the device it was made for.
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> overlays;
    page->setUpgradeHandler([&overlays](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
        overlays.emplace_back(device, model);
    });
    const VXUSBDevicePtr device = record(98, 0x0098, QStringLiteral("1.0.0"));
    page->setDevice(device);
    VXFirmwareCheck* check = pages::attachFirmwareCheck(*page, button, std::make_unique<RecordingPolicy>(asked));
    // makePage() leaves the button without an action, so the click is wired to the upgrade path
    // here.
    button->setAction([check](VXButton*) { check->firmwareUpgrade(); });

    button->click();
    // The pop-up depends on the manifest arriving from the server, so it is waited for and not
    // expected straight after the click.
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    EXPECT_TRUE(overlays.empty()) << "nothing is handed on before the user confirms";
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(overlays.size(), 1u);
    // This compares pointers: the overlay must get the page's own record, not an equal one.
    EXPECT_EQ(overlays[0].first, device);
    ASSERT_NE(overlays[0].second, nullptr);
    EXPECT_EQ(overlays[0].second->kernel_version, QStringLiteral("2.0.0"));
    // Confirming hands on the manifest already fetched for the offer; a second request would show
    // here.
    EXPECT_EQ(requestsFor(kManifestPath), 1);
    page->closeSession();
}

} // namespace
