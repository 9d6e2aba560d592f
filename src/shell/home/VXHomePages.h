#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// The five pages of the home controller, registered by the parts of the program that build them.
//
// The shell sits below the pages in the layering, so it never names their classes: the
// application registers a factory for each page at start-up, before the first home controller is
// built, and the home controller calls it (in creation order devices, message centre, settings,
// support, account) every time it is built, also after a language change. A tab without a
// factory shows a plain placeholder page naming the tab.
//
// Threads: main thread only.
class VXHomePages {
public:
    enum Tab { Devices = 0, Settings = 1, MessageCenter = 2, Support = 3, Account = 4 };
    static constexpr int kTabCount = 5;

    using Factory = std::function<QWidget*()>;

    static void registerPage(int tab, Factory factory);
    static bool hasPage(int tab);
    // The page for `tab`: the registered one, else a placeholder.
    static QWidget* createPage(int tab);
    static void resetForTesting();
};

// A page with sub-pages that callers may pick by index (the support page's compatibility list is
// sub-page 0). Pages that have sub-pages implement it next to QWidget.
class VXSubPageSelectable {
public:
    virtual ~VXSubPageSelectable() = default;
    virtual void setSelectedIndex(int index) = 0;
};
