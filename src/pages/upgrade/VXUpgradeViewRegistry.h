#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QWidget;
class VXUpgradeView;

namespace firmware {
class UpdateEngine;
}

// Which upgrade window serves which firmware route: family views by the class name the product
// table's `upgradeView` column gives. One registry per application (platform::AppContext),
// filled by each family's registerPages() (pages/<family>/<Family>Pages.h):
//
//   views.registerUpgradeView("VXSpeakerUpgradeView",
//       [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
//           return new VXSpeakerUpgradeView(controller, std::move(engine));
//       });
//
// The upgrade overlay (VXDeviceUpgradeController) asks it for the window of a device type and
// hands the maker the engine the window runs its upgrade on; a class nobody registered is served
// by the base VXUpgradeView, which ends in its failure path.
//
// Threads: any thread; makers are called on the main thread.
class VXUpgradeViewRegistry {
public:
    using ViewMaker =
        std::function<VXUpgradeView*(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)>;

    // The registry of the current application context.
    static VXUpgradeViewRegistry& shared();

    void registerUpgradeView(const QString& className, ViewMaker maker);
    bool hasUpgradeView(const QString& className) const;
    // The registered maker of `className`; empty when none is.
    ViewMaker maker(const QString& className) const;
    QStringList classNames() const;

private:
    mutable std::mutex mutex_;
    std::map<QString, ViewMaker> makers_;
};
