// The services the composition root makes first: the context's registries, the update engine made
// before any registration, and nothing that is made on first use.
#include "app/AppServices.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/update/UpdateEngine.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "platform/hid/HidManager.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXHomeServices.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

TEST(AppServices, TheRootMakesTheRegistriesAndTheEngineAndNothingMadeOnFirstUse)
{
    platform::AppContext context;
    platform::AppContext::Scope scope(context);
    context.set<platform::Clock>(std::make_shared<platform::VirtualClock>());
    // A world made before the shell (the showcase's) has registered its families already.
    devices::DeviceFamilies::shared().addRecordClass(QStringLiteral("VXSPKDevice"), nullptr);
    const QString arrival = QString::fromLatin1(VXDeviceMactchNotification);
    const std::size_t observersBefore = platform::NotificationCenter::defaultCenter().observerCount(arrival);

    const app::AppServices services = app::AppServices::make(context);

    EXPECT_EQ(services.pages.devices.families, &devices::DeviceFamilies::shared());
    EXPECT_TRUE(services.pages.devices.families->hasRecordClass(QStringLiteral("VXSPKDevice")));
    EXPECT_EQ(services.pages.pages, &VXDevicePageRegistry::shared());
    EXPECT_EQ(services.pages.views, &VXUpgradeViewRegistry::shared());
    EXPECT_EQ(services.shell.homePages, &VXHomePages::shared());
    EXPECT_EQ(services.shell.home, &VXHomeServices::shared());
    // The one engine, kept by the context, watching nothing until a run starts.
    ASSERT_NE(services.pages.devices.updateEngine, nullptr);
    EXPECT_EQ(context.find<firmware::UpdateEngine>(), services.pages.devices.updateEngine);
    EXPECT_NE(services.pages.devices.arrivals, nullptr);
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(arrival), observersBefore);
    // The device manager, the backends and the settings file wait for their first use.
    EXPECT_EQ(context.find<VXDeviceManager>(), nullptr);
    EXPECT_EQ(context.find<platform::HidManager>(), nullptr);
    EXPECT_EQ(context.find<platform::ServiceSettings>(), nullptr);
    // Work after the first frame runs at once where no window waits for one.
    bool ran = false;
    QObject owner;
    services.pages.afterFirstFrame(&owner, [&ran] { ran = true; });
    EXPECT_TRUE(ran);
}
