#pragma once

#include "shell/help/VXHelpController.h"
#include "shell/help/VXHelpServices.h"
#include "shell/help/VXShortcutKeyController.h"
#include "shell/home/VXHomeController.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>

// How the user reaches the help and shortcut pages: F1 lays the help page over the home view
// (returning to the tab that was shown), Shift+F1 opens the shortcut table in a small window of
// its own. At most one of each is open at a time.
//
// Threads: main thread only.
class VXHelpEntry : public QObject {
    Q_OBJECT
public:
    static inline const QKeySequence kHelpKeys{Qt::Key_F1};
    static inline const QKeySequence kShortcutKeys{Qt::SHIFT | Qt::Key_F1};

    // Installs the keys on `window`, which owns the entry. `home` gives the home controller of the
    // moment (a language change replaces it).
    VXHelpEntry(QWidget* window, std::function<VXHomeController*()> home, VXHelpServices services);

    void showHelp();
    void showShortcuts();
    VXHelpController* helpPage() const { return helpPage_.data(); }
    VXShortcutKeyController* shortcutPage() const { return shortcutPage_.data(); }

private:
    std::function<VXHomeController*()> home_;
    VXHelpServices services_;
    QPointer<VXHelpController> helpPage_;
    QPointer<VXShortcutKeyController> shortcutPage_;
};
