#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

// The five pages of the home controller, registered by the parts of the program that build them.
//
// The shell sits below the pages in the layering, so it never names their classes: the
// application registers a factory for each page in its context at start-up, before the first
// home controller is built, and the home controller calls it (in creation order devices, message
// centre, settings, support, account) every time it is built, also after a language change. A tab
// without a factory shows a plain placeholder page naming the tab.
//
//   VXHomePages& pages = VXHomePages::shared();
//   pages.registerPage(VXHomePages::Support, [] { return new VXSupportViewController; });
//
// Threads: main thread only.
class VXHomePages {
public:
    enum Tab { Devices = 0, Settings = 1, MessageCenter = 2, Support = 3, Account = 4 };
    static constexpr int kTabCount = 5;

    using Factory = std::function<QWidget*()>;

    // The registry of the application (platform::AppContext::current()).
    static VXHomePages& shared();

    // A later registration for the same tab replaces the earlier one; an invalid tab is ignored.
    void registerPage(int tab, Factory factory);
    bool hasPage(int tab) const;
    // The page for `tab`: the registered one, else a placeholder.
    QWidget* createPage(int tab) const;

private:
    std::array<Factory, kTabCount> factories_;
};

// A page with sub-pages that callers may pick by index (the support page's compatibility list is
// sub-page 0). Pages that have sub-pages implement it next to QWidget.
class VXSubPageSelectable {
public:
    virtual ~VXSubPageSelectable() = default;
    virtual void setSelectedIndex(int index) = 0;
};
