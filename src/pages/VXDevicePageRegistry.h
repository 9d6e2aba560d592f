#pragma once

#include "devices/core/ProductTable.h"
#include "devices/core/VXUSBDevice.h"
#include "pages/PageContext.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class VXDeviceDetailView;
struct PageServices;
struct VXUpgradeModel;

// Which page class serves which device type, one registry per application (platform::AppContext).
//
// The product table names the page class of every device type (its `page` column, as the row's
// `pageKind`). Each family's page code registers a factory for its kind at start-up, and the page
// host asks for the page of a record's row: it gets the registered one, or the base page (frame
// and picture only) for a row whose kind nobody registered, for type 0 and for every value above 99.
//
//   VXDevicePageRegistry::shared().registerPage(devices::PageKind::VXQ10PlusDetailView, [](const auto& context) {
//       return VXDeviceDetailView::create<VXQ10PlusDetailView>(context);
//   });
//
// A factory may return nullptr (the page could not be built); the host then shows no page.
// The family-specific creation steps (the speed flag, the device index) are named by the row's
// `pageCreation` column and are the factory's business: the context carries everything they need.
//
// Every page the registry builds gets its upgrade handler: who shows the upgrade overlay (the
// application hands it the home controller's).
//
// Threads: main thread.
class VXDevicePageRegistry {
public:
    using Context = PageContext;
    using Factory = std::function<VXDeviceDetailView*(const Context& context)>;
    using UpgradeHandler = std::function<void(const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>&)>;

    // The registry of the application (platform::AppContext::current()).
    static VXDevicePageRegistry& shared();

    // Registers `factory` for the page kind, or replaces it. Returns the number of device types it
    // now serves.
    int registerPage(devices::PageKind kind, Factory factory);
    // The same by class name; a name no row names registers nothing (logged).
    int registerPage(const QString& className, Factory factory);
    bool hasPage(std::uint64_t type) const;
    // Builds the page for the context's type (the base page when none is registered). An
    // exception thrown by a factory counts as a failed build: nullptr.
    VXDeviceDetailView* createPage(const Context& context) const;

    void setUpgradeHandler(UpgradeHandler handler) { upgradeHandler_ = std::move(handler); }
    const UpgradeHandler& upgradeHandler() const { return upgradeHandler_; }
    // Whether the upgrade overlay is showing for a device; every page built gets it too.
    using UpgradeShowing = std::function<bool(const VXUSBDevicePtr& device)>;
    void setUpgradeShowing(UpgradeShowing query) { upgradeShowing_ = std::move(query); }

private:
    VXDeviceDetailView* withUpgradeHandler(VXDeviceDetailView* page) const;

    std::map<devices::PageKind, Factory> factories_;
    UpgradeHandler upgradeHandler_;
    UpgradeShowing upgradeShowing_;
};
