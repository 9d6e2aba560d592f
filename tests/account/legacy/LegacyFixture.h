#pragma once

// The earlier account container as the page of the home controller's account tab, against the
// loopback account service, on the virtual clock, with toasts and the file chooser recorded.
#include "account/legacy/VXLegacyAccountPage.h"
#include "account/legacy/VXUserController.h"

#include "cloud/AccountFixture.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/core/Clock.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "widgets/base/VXHostWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace legacytest {

using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;

// The path of an account endpoint after the service's base path.
inline QString endpoint(const char* name)
{
    return QStringLiteral("/Vocta/apiWebUserInfo/") + QLatin1String(name);
}

// A page of home tab 1 that takes an origin tab.
class OriginTakingPage : public QWidget, public VXFromTabIndexTaking {
public:
    std::int64_t fromTabIndex() const override { return origin; }
    void setFromTabIndex(std::int64_t index) override { origin = index; }
    std::int64_t origin = -1;
};

class LegacyFixture : public cloudtest::AccountFixture {
protected:
    static constexpr int kContainerTab = VXHomePages::Account;

    LegacyFixture()
    {
        VXLanguageManager::manager().reloadForTesting();
        platform::Clock::setInstance(clock);
        services.business = business.get();
        services.homeController = [this] { return home.get(); };
        services.toast = [this](const QString& text) { toasts.append(text); };
        services.chooseFile = [this](QWidget*, const VXOpenPanel::Options& options,
                                     VXOpenPanel::Completion completion) {
            panelOptions = options;
            panelCompletion = std::move(completion);
        };
    }
    ~LegacyFixture() override
    {
        home.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Builds the home controller with the container as the account tab's page and selects it.
    VXUserController* showContainer(bool originPageAtTab1 = false)
    {
        pages = VXHomePages();
        pages.registerPage(kContainerTab, [this] {
            container = new VXUserController(services);
            return container;
        });
        if (originPageAtTab1) {
            pages.registerPage(VXHomePages::Settings, [this] {
                originPage = new OriginTakingPage;
                return originPage;
            });
        }
        home = std::make_unique<VXHomeController>(pages, homeServices);
        home->resize(1300, 800);
        home->show();
        home->setSelectedIndex(kContainerTab);
        testsupport::processPendingEvents();
        return container;
    }

    void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        testsupport::processPendingEvents();
    }
    // Waits until the page's request has ended (its overlay gone).
    bool settle(VXLegacyAccountPage* page)
    {
        return testsupport::processEventsUntil([page] { return page->progressOverlay() == nullptr; }, 10000);
    }
    int callsTo(const char* name) const { return static_cast<int>(service.callsTo(endpoint(name)).size()); }
    static QString text(const char* key) { return VXLocalized(key); }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    VXLegacyAccountServices services;
    VXHomePages pages;
    VXHomeServices homeServices;
    std::unique_ptr<VXHomeController> home;
    VXUserController* container = nullptr;
    OriginTakingPage* originPage = nullptr;
    QStringList toasts;
    VXOpenPanel::Options panelOptions;
    VXOpenPanel::Completion panelCompletion;
};

} // namespace legacytest
