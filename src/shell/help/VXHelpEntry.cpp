#include "shell/help/VXHelpEntry.h"

#include "foundation/language/VXLanguageManager.h"
#include "shell/help/VXHelpController.h"
#include "shell/help/VXShortcutKeyController.h"
#include "shell/home/VXHomeController.h"
#include "widgets/base/VXOverlayPin.h"

#include <QShortcut>

VXHelpEntry::VXHelpEntry(QWidget* window, std::function<VXHomeController*()> home, VXHelpServices services)
    : QObject(window), home_(std::move(home)), services_(std::move(services))
{
    auto* help = new QShortcut(kHelpKeys, window);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &VXHelpEntry::showHelp);
    auto* shortcuts = new QShortcut(kShortcutKeys, window);
    shortcuts->setContext(Qt::WindowShortcut);
    connect(shortcuts, &QShortcut::activated, this, &VXHelpEntry::showShortcuts);
}

void VXHelpEntry::showHelp()
{
    QPointer<VXHomeController> home = home_ ? home_() : nullptr;
    if (!home) {
        return;
    }
    if (helpPage_ && helpPage_->parentWidget() == home) {
        helpPage_->raise();
        return;
    }
    VXHelpServices services = services_;
    services.selectTab = [this, home](int tab) {
        if (helpPage_) {
            helpPage_->hide();
            helpPage_->deleteLater();
        }
        if (home) {
            home->setSelectedIndex(tab);
        }
    };
    auto* page = new VXHelpController(std::move(services));
    page->setFromTabIndex(home->selectedIndex());
    VXOverlayPin::pin(page, home);
    helpPage_ = page;
}

void VXHelpEntry::showShortcuts()
{
    if (shortcutPage_) {
        shortcutPage_->raise();
        shortcutPage_->activateWindow();
        return;
    }
    auto* page = new VXShortcutKeyController(qobject_cast<QWidget*>(parent()));
    page->setWindowFlag(Qt::Tool);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setWindowTitle(VXLocalized("Shortcuts"));
    page->setFixedSize(VXShortcutKeyController::kViewWidth, VXShortcutKeyController::kViewHeight);
    page->show();
    shortcutPage_ = page;
}
