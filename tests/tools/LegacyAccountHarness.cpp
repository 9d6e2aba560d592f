// Shows the earlier account pages, which nothing in the application opens, for people to look at:
// the container is the account tab of a home controller and talks to the loopback account service
// (account "kay@example.com", password "secret1", every verification code "246810") in a
// throw-away home folder with an in-memory keyring.
//
//   legacy_account_harness                 a window to click through
//   legacy_account_harness --screenshots   the four pages in every language, saved under
//                                          build/screenshots/, then exits (non-zero on a failure)
#include "account/legacy/VXLegacyCodePage.h"
#include "account/legacy/VXPersonalController.h"
#include "account/legacy/VXUserController.h"
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/backends/LinkedBackends.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/ServiceSettings.h"
#include "platform/keychain/Keychain.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/keychain/MemoryKeychain.h"
#include "support/server/LoopbackAccountService.h"
#include "widgets/Screenshot.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/progress/VXProgressHUD.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QStackedWidget>

#include <cstdio>
#include <memory>

namespace {

// Runs the earlier account pages against an account service inside the same process, either in a
// window to click through or as a scripted tour that photographs them. Harness starts the service,
// points the network session and the business object at it, and registers a page factory; build()
// then makes a home controller whose account tab comes from that factory. The tour repeats
// build(), the page steps and close() for each language type. The keychain, settings, clock and
// user record are shared state outside the pages, so they are set before the pages that use them.
const QString kPayloadKey = QStringLiteral("Hq4#Lm9z");
const QString kAccount = QStringLiteral("kay@example.com");

QByteArray avatarPicture()
{
    QImage image(160, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2D9DFF));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(image.rect());
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(55, 30, 50, 50));
    // The shoulders reach from y 95 to 185 in a picture 160 high, so the bottom edge cuts off the
    // last 25 rows.
    painter.drawEllipse(QRect(30, 95, 100, 90));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class Harness {
public:
    Harness()
    {
        platform::Keychain::setShared(keychain_);
        // The same key goes to three places, the shared settings, the loopback service and the
        // business object's settings; change it in all of them together.
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{QLatin1String(VXAccountServiceSettings::kPayloadKeySetting), kPayloadKey}});
        // A constructor cannot return a failure, so the result is kept and callers must check
        // started() before build(). The service's base URL is read only after this call.
        started_ = service_.start();
        service_.addAccount(kAccount, QStringLiteral("secret1"), QStringLiteral("42"), QStringLiteral("tok-42"));
        service_.serveAvatarPicture(avatarPicture());
        VXNetworkConfiguration configuration;
        configuration.authorizationOrigin = QUrl(service_.baseUrl());
        configuration.testEnvironment = true;
        session_ = std::make_shared<VXNetworkManager>(configuration);
        business_ = std::make_unique<VXBusiness>(session_,
                                                 VXAccountServiceSettings{service_.baseUrl(), kPayloadKey, QString()});
        services_.business = business_.get();
        // Looks home_ up at each call, so the pages get the controller of the latest build(), or
        // null before the first one and after close().
        services_.homeController = [this] { return home_.get(); };
        pages_.registerPage(VXHomePages::Account, [this] {
            // container_ only remembers the page made last and does not own it; use it no longer
            // than the home controller it was built for.
            container_ = new VXUserController(services_);
            return container_;
        });
    }
    // reset() empties home_ before it deletes the controller, so a page asking for the home
    // controller during teardown gets null, while the services it refers to still exist.
    ~Harness() { home_.reset(); }

    bool started() const { return started_; }

    // A new home controller on the account tab, its texts in the current language.
    VXUserController* build()
    {
        // The new controller is constructed before the assignment deletes an old one. Calling
        // close() first keeps two sets of pages from existing side by side.
        home_ = std::make_unique<VXHomeController>(pages_, homeServices_);
        home_->resize(1300, 800);
        home_->show();
        home_->setSelectedIndex(VXHomePages::Account);
        testsupport::processPendingEvents();
        return container_;
    }
    void close() { home_.reset(); }

    VXDevicePersonInfo& user() { return VXDevicePersonInfo::sharedInstanced(); }

private:
    // Members are destroyed in reverse order, so the sandbox goes last, and business_ outlives
    // services_, which holds a plain pointer to it.
    testsupport::Sandbox sandbox_;
    std::shared_ptr<testsupport::MemoryKeychain> keychain_ = std::make_shared<testsupport::MemoryKeychain>();
    testsupport::LoopbackAccountService service_{kPayloadKey};
    std::shared_ptr<VXNetworkManager> session_;
    std::unique_ptr<VXBusiness> business_;
    VXLegacyAccountServices services_;
    VXHomePages pages_;
    VXHomeServices homeServices_;
    std::unique_ptr<VXHomeController> home_;
    VXUserController* container_ = nullptr;
    bool started_ = false;
};

// Waits for the page's progress display to go away and returns false if it is still there at the
// limit. A page that shows none counts as settled, so call this after the action that starts the
// work.
bool settled(QWidget* page)
{
    return testsupport::processEventsUntil([page] { return VXProgressHUD::HUDForView(page) == nullptr; }, 10000);
}

bool save(QWidget* page, const QString& name)
{
    // No caret or selection in the pictures.
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // Lets the focus change take effect before the page is grabbed.
    testsupport::processPendingEvents();
    const bool saved = !widgettest::saveScreenshot(page->grab().toImage(), name).isEmpty();
    if (!saved) {
        std::fprintf(stderr, "not saved: %s\n", qPrintable(name));
    }
    return saved;
}

int screenshots()
{
    // Installed before the harness exists, so the code countdown can be moved on by advanceMs()
    // instead of waiting in real time.
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::setInstance(clock);
    Harness harness;
    if (!harness.started()) {
        std::fprintf(stderr, "the loopback account service did not start\n");
        return 1;
    }
    // Results are joined with &=, which still evaluates its right side after a failure, so one
    // missing picture does not stop the rest.
    bool ok = true;
    for (unsigned type = 1; type <= 10; ++type) {
        const QString folder = QLatin1String(VXLanguageTypeValue.at(type));
        VXLanguageManager::manager().setLanguageByType(type);
        harness.user().setAccount(kAccount);
        // Clears the user id left by the previous language's personal page, as the first picture
        // shows whichever page the container opens with.
        harness.user().setUserId(QString());
        VXUserController* container = harness.build();

        ok &= save(container, QStringLiteral("legacy_login_%1").arg(folder));

        container->setSelectedIndex(VXLegacyAccountPage::RegistrationPage);
        // The cast is unchecked: it relies on the registration page, selected just above, being
        // the current widget and a VXLegacyCodePage.
        auto* registration = static_cast<VXLegacyCodePage*>(container->tabView()->currentWidget());
        registration->accountValueField()->setText(kAccount);
        registration->getCode();
        ok &= settled(registration);
        // Five seconds into the countdown, so the picture shows it under way. With the 60000 ms
        // added at the end of the round, 65 seconds pass in all.
        clock->advanceMs(5000);
        registration->codeValueField()->setText(QLatin1String(testsupport::LoopbackAccountService::kVerifyCode));
        registration->pswTextField()->setText(QStringLiteral("secret1"));
        ok &= save(container, QStringLiteral("legacy_registration_countdown_%1").arg(folder));

        container->setSelectedIndex(VXLegacyAccountPage::ResetPage);
        ok &= save(container, QStringLiteral("legacy_reset_%1").arg(folder));

        // The id and token match those given to addAccount() and are set before the personal page
        // is selected.
        harness.user().setUserId(QStringLiteral("42"));
        harness.user().setToken(QStringLiteral("tok-42"));
        container->setSelectedIndex(VXLegacyAccountPage::PersonalPage);
        VXPersonalController* personal = container->personalPage();
        const QImage placeholder =
            VXImage::imageNamed(QLatin1String(VXPersonalController::kAvatarImage),
                                QSizeF(VXPersonalController::kAvatarSize, VXPersonalController::kAvatarSize))
                .toImage();
        // The avatar has arrived once the button's image differs from the placeholder, which is
        // loaded above under the same name and size for this comparison.
        ok &= testsupport::processEventsUntil([&] { return personal->imageBtn()->image().toImage() != placeholder; },
                                              10000);
        ok &= save(container, QStringLiteral("legacy_personal_%1").arg(folder));
        // Let the countdown end before the next language's pages are built.
        clock->advanceMs(60000);
        harness.close();
    }
    VXLanguageManager::manager().setLanguageByType(0);
    // The last round has closed its pages by now, so none is still counting when the virtual clock
    // is taken away.
    platform::Clock::setInstance(nullptr);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool takeScreenshots = argc > 1 && QByteArray(argv[1]) == "--screenshots";
    // QApplication reads this variable when it is constructed, so it is set first. A value already
    // given by the caller is kept.
    if (takeScreenshots && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    // The real system backends are linked in: the tools never load the backend module.
    platform::useLinkedBackends();
    // The harness's own services (clock, keyring, settings, user record), as main() builds them.
    platform::AppContext context;
    // Opened before either harness is made and closed after it is gone, so the harness finds its
    // shared services throughout its life.
    platform::AppContext::Scope scope(context);
    if (takeScreenshots) {
        return screenshots();
    }
    Harness harness;
    if (!harness.started()) {
        std::fprintf(stderr, "the loopback account service did not start\n");
        return 1;
    }
    // No virtual clock is installed on this path. The harness keeps the window alive until exec()
    // returns.
    harness.build();
    std::printf("Account %s, password secret1, verification code %s\n", qPrintable(kAccount),
                testsupport::LoopbackAccountService::kVerifyCode);
    return QApplication::exec();
}
