// The application as a new user first meets it, photographed: a fresh home folder, no service
// settings file, no device plugged in. Every tab (and every page of the support tab) in English,
// German and Russian, at the window's default size and at its minimum size, with the views that
// need a click to appear (the feedback form's device list, the "Check now" alert, the shortcut
// table). The pictures go to build/screenshots/q3/; the program exits non-zero when one is missing.
//
//   view_tour    takes the pictures and exits
#include "app/ApplicationShell.h"
#include "devices/Families.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/backends/LinkedBackends.h"
#include "platform/core/AppContext.h"
#include "platform/core/ServiceSettings.h"
#include "platform/update/Updater.h"
#include "shell/app/AppDelegate.h"
#include "shell/help/VXShortcutKeyController.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "shell/startup/VXUpdaterUserDriver.h"
#include "shell/window/VXMainWindow.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/VXMirraFeedBackView.h"
#include "support/VXSupportViewController.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QApplication>
#include <QPainter>

#include <cstdio>

namespace {

struct Language {
    unsigned type;
    const char* name;
};
constexpr Language kLanguages[] = {{3, "en"}, {5, "de"}, {10, "ru"}};

struct Size {
    const char* name;
    QSize size; // of the window's content; empty: the window's minimum
};

bool ok = true;

void save(const QImage& image, const QString& name)
{
    if (widgettest::saveScreenshot(image, QStringLiteral("q3/") + name).isEmpty()) {
        std::fprintf(stderr, "not saved: %s\n", qPrintable(name));
        ok = false;
    }
}

// The window with every visible pop-up window over it, as the screen shows them.
QImage grabScreen(QWidget* window)
{
    QImage base = window->grab().toImage();
    QPainter painter(&base);
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || !(top->windowFlags() & (Qt::Popup | Qt::ToolTip))) {
            continue;
        }
        painter.drawPixmap(top->geometry().topLeft() - origin, top->grab());
    }
    painter.end();
    return base;
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        testsupport::processPendingEvents();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    testsupport::Sandbox sandbox; // a new user's home folder
    QApplication application(argc, argv);
    app::ApplicationShell::nameApplication(QStringLiteral("1.0.0"));
    // The real system backends are linked in: the tools never load the backend module.
    platform::useLinkedBackends();

    platform::AppContext context;
    platform::AppContext::Scope contextScope(context);
    platform::ServiceSettings::instance().reload(); // none: a fresh installation
    // The application's own start-up, as a new user's first start runs it (no microphone watch).
    app::ApplicationShell shell(
        context, {QStringLiteral("1.0.0"), QStringLiteral("1"), std::make_shared<VXUpdaterUserDriver>(), false});
    shell.start();
    AppDelegate& delegate = shell.delegate();
    platform::Updater& updater = shell.updater();
    VXMainWindow* window = delegate.window();
    settle();

    const Size sizes[] = {{"default", QSize(VXMainWindow::kContentWidth, VXMainWindow::kContentHeight)},
                          {"minimum", QSize()}};
    for (const Language& language : kLanguages) {
        VXLanguageManager::manager().setLanguageByType(language.type);
        settle();
        for (const Size& size : sizes) {
            window->resize(size.size.isEmpty() ? window->minimumSize() : size.size);
            settle();
            const QString prefix = QStringLiteral("%1-%2-").arg(QLatin1String(language.name), QLatin1String(size.name));
            VXHomeController* home = delegate.mainController();
            const char* tabNames[] = {"devices", "settings", "messages", "support", "account"};
            for (int tab = 0; tab < 5; ++tab) {
                home->setSelectedIndex(tab);
                settle();
                if (tab == VXHomePages::Support) {
                    auto* support = home->findChild<VXSupportViewController*>();
                    const int count = support != nullptr ? static_cast<int>(support->titleBar()->tabs().size()) : 0;
                    for (int page = 0; page < count; ++page) {
                        support->titleBar()->setSelectIndex(page);
                        settle();
                        save(window->grab().toImage(), prefix + QStringLiteral("support-%1").arg(page));
                    }
                    // The feedback form's device list, open.
                    if (auto* feedback = support != nullptr ? support->findChild<VXMirraFeedBackView*>() : nullptr) {
                        support->titleBar()->setSelectIndex(support->viewForIndex(1) == feedback ? 1 : 0);
                        settle();
                        if (VXPopUpButton* devices = feedback->deviceNameBtn()) {
                            devices->showMenu();
                            settle();
                            save(grabScreen(window), prefix + QStringLiteral("support-feedback-devices-open"));
                            devices->closeMenu();
                        }
                    }
                    continue;
                }
                save(window->grab().toImage(), prefix + QLatin1String(tabNames[tab]));
            }
            // "Check now" without an update feed.
            home->setSelectedIndex(VXHomePages::Settings);
            settle();
            updater.checkForUpdates();
            settle();
            save(window->grab().toImage(), prefix + QStringLiteral("check-now-alert"));
            for (VXAlertController* alert : window->findChildren<VXAlertController*>()) {
                alert->closePressed();
            }
            settle();
        }
        VXShortcutKeyController shortcuts;
        shortcuts.show();
        settle();
        save(shortcuts.grab().toImage(), QStringLiteral("%1-shortcuts").arg(QLatin1String(language.name)));
    }
    return ok ? 0 : 1;
}
