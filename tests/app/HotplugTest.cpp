// The running application across hot-plug: devices of every kind plugged and unplugged again and
// again, with the shown page switching meanwhile, leave nothing of theirs behind once they have
// gone: no record, page, strip item, widget or notification observer. Objects are counted, not
// bytes (the memory itself is measured by the hot-plug benchmark).
#include "ShowcaseLoop.h"
#include "ShowcaseWorld.h"

#include "app/ApplicationShell.h"
#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceManager.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/VXDeviceListController.h"
#include "platform/core/NotificationCenter.h"
#include "shell/app/AppDelegate.h"
#include "shell/home/VXHomeController.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

using showcase::ShowcaseWorld;
using showcase::SimulatedProduct;

// One of each kind: a webcam, a Brimel camera, a conference camera, the streaming camera, a full
// and a compact speakerphone, a Tonewell speakerphone, a headset, an adapter, the control button.
constexpr std::uint64_t kKinds[] = {4, 31, 28, 34, 62, 66, 74, 87, 93, 98};
constexpr int kRounds = 4;

// The notifications the devices tab, its pages and the access-point controller observe.
const std::vector<QString>& observedNames()
{
    static const std::vector<QString> names = {
        QString::fromLatin1(VXDeviceMactchNotification),
        QString::fromLatin1(VXDeviceRemoveNotification),
        QString::fromLatin1(kVXDeviceDetailViewStretchNotification),
        QStringLiteral("kVXAppFinishNotification"),
        QStringLiteral("IAMQLX"),
        QStringLiteral("usbQLXRemove"),
        QStringLiteral("SetPLF"),
        QStringLiteral("StartDisconnect"),
        QStringLiteral("updateDeviceStatus"),
        QStringLiteral("MacAddress"),
        QStringLiteral("WHOISQLX"),
        QStringLiteral("startConnect"),
    };
    return names;
}

std::map<QString, std::size_t> observerCounts()
{
    std::map<QString, std::size_t> counts;
    for (const QString& name : observedNames()) {
        counts[name] = platform::NotificationCenter::defaultCenter().observerCount(name);
    }
    return counts;
}

class Hotplug : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::uint64_t type : kKinds) {
            const showcase::Product* product = showcase::productOfType(type);
            ASSERT_NE(product, nullptr) << type;
            SimulatedProduct* simulated = world.add(*product);
            ASSERT_NE(simulated, nullptr) << type;
            products.push_back(simulated);
        }
        // The world's time runs on by itself, faster than the host's, also inside the nested loop
        // of the device layer's start.
        QObject::connect(&clockPump, &QTimer::timeout, &clockPump,
                         [this] { world.environment().clock->advanceMs(kClockStepMs); });
        clockPump.start(1);
        shell.emplace(world.environment().context(), app::ApplicationShell::Options{"1.0.0", "1", nullptr, false});
        shell->start();
        ASSERT_TRUE(showcase::spinUntil([this] {
            VXHomeController* home = shell->delegate().mainController();
            strip = home != nullptr ? home->findChild<VXDeviceListController*>() : nullptr;
            host = home != nullptr ? home->findChild<VXDeviceDetailController*>() : nullptr;
            return strip != nullptr && host != nullptr;
        }));
        pass(1500); // the start-up's delayed work
    }

    // Lets `ms` of the world's time pass (events and deferred deletions run meanwhile).
    void pass(std::int64_t ms)
    {
        const std::int64_t until = world.environment().clock->nowMs() + ms;
        ASSERT_TRUE(showcase::spinUntil([&] { return world.environment().clock->nowMs() >= until; }));
    }

    // Plugs `product` and waits until its page shows it; remembers the record and the page.
    void plugAndShow(SimulatedProduct& product)
    {
        world.plug(product);
        VXUSBDevicePtr record;
        ASSERT_TRUE(showcase::spinUntil([&] {
            record = world.recordFor(product);
            return record != nullptr;
        })) << product.product->name.toStdString();
        records.push_back(record);
        pass(1200); // announced, selected when nothing is, its page reading its burst
    }

    // A click on a random item of the strip: the page of that device replaces the shown one.
    void clickSomeItem()
    {
        if (strip->numberOfItems() == 0) {
            return;
        }
        strip->didSelectItem(std::uniform_int_distribution<int>(0, strip->numberOfItems() - 1)(random));
        pass(100);
        if (host->detailView() != nullptr) {
            pages.emplace_back(host->detailView());
        }
    }

    // Every device away and the delayed work of their removals done.
    void unplugEverything()
    {
        for (SimulatedProduct* product : products) {
            world.unplug(*product);
        }
        pass(3000);
    }

    static constexpr std::int64_t kClockStepMs = 20;
    ShowcaseWorld world{sim::SimEnvironment::Time::Virtual};
    QTimer clockPump;
    std::optional<app::ApplicationShell> shell;
    VXDeviceListController* strip = nullptr;
    VXDeviceDetailController* host = nullptr;
    std::vector<SimulatedProduct*> products;
    std::vector<std::weak_ptr<VXUSBDevice>> records;
    std::vector<QPointer<VXDeviceDetailView>> pages;
    std::mt19937 random{7};
};

TEST_F(Hotplug, DevicesThatCameAndWentLeaveNoRecordPageWidgetOrObserverBehind)
{
    // A first round makes what the application makes once (its shared caches and services).
    for (SimulatedProduct* product : products) {
        plugAndShow(*product);
        clickSomeItem();
    }
    unplugEverything();
    ASSERT_EQ(strip->numberOfItems(), 0);
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    const std::map<QString, std::size_t> observersBefore = observerCounts();
    records.clear();
    pages.clear();

    for (int round = 0; round < kRounds; ++round) {
        std::vector<SimulatedProduct*> order = products;
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t index = 0; index < order.size(); ++index) {
            plugAndShow(*order[index]);
            clickSomeItem();
            // Now and then one leaves again while others are still arriving.
            if (index % 3 == 2) {
                world.unplug(*order[index - 1]);
                pass(300);
                clickSomeItem();
            }
        }
        unplugEverything();
    }

    // What the pages' sessions still had queued for their devices runs out on the "hid_queue"
    // (dropped, since the devices left); whatever still held a record or a page lets it go then.
    devices::hidQueue()->sync([] {});
    const auto allGone = [this] {
        return std::all_of(records.begin(), records.end(), [](const auto& record) { return record.expired(); }) &&
               std::all_of(pages.begin(), pages.end(), [](const auto& page) { return page.isNull(); });
    };
    (void)showcase::spinUntil(allGone); // the assertions below tell what stayed
    EXPECT_EQ(strip->numberOfItems(), 0);
    EXPECT_EQ(host->detailView(), nullptr);
    EXPECT_TRUE(host->controlViews().isEmpty());
    ASSERT_FALSE(records.empty());
    for (std::size_t index = 0; index < records.size(); ++index) {
        EXPECT_TRUE(records[index].expired()) << "record " << index << " is still held";
    }
    ASSERT_FALSE(pages.empty());
    for (std::size_t index = 0; index < pages.size(); ++index) {
        EXPECT_TRUE(pages[index].isNull()) << "page " << index << " still exists";
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
    EXPECT_EQ(observerCounts(), observersBefore);
}

} // namespace
