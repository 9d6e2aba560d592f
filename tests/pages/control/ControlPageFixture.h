/*
 * Builds the world in which the control page tests run and gives them helpers to drive a page and
 * inspect what the knob received. The constructor plugs the knob and looks up its record; a test
 * then passes that record to openPage, feeds reports in through reply and reads the traffic back
 * with written. The canned answers read the fixture's fields, so a test sets those before the
 * request that should see them.
 */
#pragma once

#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "devices/control/VXUSBControllerDevice.h"
#include "devices/core/HidQueue.h"
#include "devices/report/Report7.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/control/VXUSBControlDetailView.h"
#include "platform/core/DispatchQueue.h"
#include "support/FakeAudioSystem.h"
#include "support/sim/control/SimControlButton.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace controltest {

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values) out.append(static_cast<char>(value));
    return out;
}

// The first bytes of a report, zero-padded to `size`.
inline QByteArray head(std::initializer_list<int> values, int size = 11)
{
    QByteArray out = bytes(values);
    // Input longer than `size` comes back uncut, since a negative count adds no padding. For
    // example, head({7, 9, 6}, 8) is three bytes and five zeros.
    return out + QByteArray(size - out.size(), '\0');
}

// A simulated knob (type 98) in a world with a manifest server, a main window for the alerts,
// and two microphones in an in-memory audio server. The knob answers its version, its light
// and the factory reset as the test sets them.
struct ControlPage : ::testing::Test {
    static inline const QString kManifest = QStringLiteral("USBControl/device_upgrade_USBControl.json");

    ControlPage()
    {
        VXLanguageManager::manager().setLanguageByType(0);
        audio->addMicrophone(1, QStringLiteral("mic-a"), 0.3f);
        audio->addMicrophone(2, QStringLiteral("mic-b"), 0.8f);
        platform::AudioSystem::setInstance(audio);
        knob = plugKnob(0x01200000);
        check.world.startManager();
        check.world.settle();
        record = check.world.recordFor(*knob);
    }
    ~ControlPage() override
    {
        // A test that deletes a page itself must also clear `pages`, or the page is deleted twice
        // here.
        for (VXUSBControlDetailView* page : pages) delete page;
        check.settle();
    }

    // The caller owns the knob. Its answers capture the fixture, so every knob plugged here
    // reports the same version, light and reset status.
    std::unique_ptr<sim::SimControlButton> plugKnob(std::uint32_t location)
    {
        auto button = std::make_unique<sim::SimControlButton>(
            check.world.hid, check.world.usb, devicetab::hidIdentity(devicetab::kControlButton, location));
        sim::SimControlButton* raw = button.get();
        raw->respond(7, 2, 9,
                     [this](const sim::SimRequest&) { return sim::Replies{report::report7Set(2, 9, version)}; });
        raw->respond(7, 2, 12, [this](const sim::SimRequest&) {
            return sim::Replies{report::report7Set(2, 12, bytes({1, lightOn ? 1 : 0}))};
        });
        raw->respond(7, 2, 20, [this](const sim::SimRequest&) {
            return sim::Replies{report::report7Set(2, 20, QByteArray(1, static_cast<char>(restoreStatus)))};
        });
        button->plug();
        return button;
    }

    VXUSBControlDetailView* openPage(const VXUSBDevicePtr& device)
    {
        auto* page = VXDeviceDetailView::create<VXUSBControlDetailView>(&check.window, 98);
        page->setUpgradeHandler([this](const VXUSBDevicePtr& shown, const std::shared_ptr<VXUpgradeModel>& model) {
            upgrades.emplace_back(shown, model);
        });
        page->setParent(&check.window);
        page->setGeometry(check.window.rect());
        page->show();
        QApplication::setActiveWindow(&check.window);
        page->setDevice(device);
        pages.push_back(page);
        settle();
        return page;
    }

    // Lets the queue send what is due and the replies reach the page.
    void settle()
    {
        // A reply can make the page queue another report, so one pass may not be enough. Each
        // round first waits for the queue, then lets the results arrive.
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            check.settle();
        }
    }
    // The knob's writes from `from` on, each cut to `size` bytes.
    std::vector<QByteArray> written(std::size_t from = 0, int size = 11) const
    {
        std::vector<QByteArray> out;
        const auto writes = knob->writes();
        // Pass the write count taken before an action as `from` to get just what that action sent;
        // with no new writes the result is empty.
        for (std::size_t index = from; index < writes.size(); ++index) out.push_back(writes[index].bytes.left(size));
        return out;
    }
    void reply(const QByteArray& report)
    {
        // A failed assertion leaves only this helper, so the calling test continues without the
        // settle.
        ASSERT_TRUE(knob->sendInputReport(report));
        settle();
    }

    // Declared before the knob, which is built on this world, and so destroyed after it.
    checktest::FirmwareCheckFixture check;
    std::shared_ptr<testsupport::FakeAudioSystem> audio = std::make_shared<testsupport::FakeAudioSystem>();
    // The page shows these bytes as 1.2.a: the 10 appears as a letter.
    QByteArray version = bytes({1, 2, 10});
    bool lightOn = true;
    // The page keeps its reset overlay up for another value, such as 0x21.
    int restoreStatus = 32;
    std::unique_ptr<sim::SimControlButton> knob;
    VXUSBDevicePtr record;
    std::vector<VXUSBControlDetailView*> pages;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> upgrades;
};

} // namespace controltest
