#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QWidget;
class VXUpgradeView;

namespace devices {
enum class UpgradeViewKind : std::uint8_t;
}

namespace firmware {
class UpdateEngine;
}

// Which upgrade window serves which firmware route: family views by the kind of the class the
// product table's `upgradeView` column gives (the row's `upgradeViewKind`). One registry per
// application (platform::AppContext), filled by each family's registerPages()
// (pages/<family>/<Family>Pages.h):
//
//   views.registerUpgradeView(devices::UpgradeViewKind::VXSpeakerUpgradeView,
//       [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
//           return new VXSpeakerUpgradeView(controller, std::move(engine));
//       });
//
// The upgrade overlay (VXDeviceUpgradeController) asks it for the window of a device's row and
// hands the maker the engine the window runs its upgrade on; a kind nobody registered is served
// by the base VXUpgradeView, which ends in its failure path. The forms taking a class name serve
// the tests and the logs; a name that is no upgrade view kind is refused.
//
// Threads: any thread; makers are called on the main thread.
class VXUpgradeViewRegistry {
public:
    using ViewMaker =
        std::function<VXUpgradeView*(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)>;

    // The registry of the current application context.
    static VXUpgradeViewRegistry& shared();

    // Registers `maker` for the kind, or replaces it.
    void registerUpgradeView(devices::UpgradeViewKind kind, ViewMaker maker);
    bool hasUpgradeView(devices::UpgradeViewKind kind) const;
    // The registered maker of `kind`; empty when none is.
    ViewMaker maker(devices::UpgradeViewKind kind) const;

    // The same by class name; a name that is no upgrade view kind registers nothing (logged).
    void registerUpgradeView(const QString& className, ViewMaker maker);
    bool hasUpgradeView(const QString& className) const;
    // The class names of the kinds registered, in alphabetical order.
    QStringList classNames() const;

private:
    mutable std::mutex mutex_;
    std::map<devices::UpgradeViewKind, ViewMaker> makers_;
};
