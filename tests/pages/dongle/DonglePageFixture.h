/*
 * Puts a simulated audio adapter on the firmware check fixture's virtual USB world and opens a
 * detail page for it in the fixture's main window, so a test can drive the page and read back the
 * reports it writes. A test calls plug() first, which fills adapter, record and reportSize, and
 * then open(), which builds the page and hands it that record. Input reaches the page as injected
 * reports or as scripted search answers. Replies cross the HID queue and the event loop, so the
 * helpers that cause traffic settle both before they return. Time is virtual and moves through
 * advance().
 */
#pragma once

#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "cloud/http/VXManifestFetch.h"
#include "devices/core/HidQueue.h"
#include "devices/dongle/VXBTModel.h"
#include "foundation/mode/ModeManager.h"
#include "pages/VXDeviceDetailView.h"
#include "support/EventLoop.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/report/TestBytes.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/modal/VXTipPopUpView.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace dongletest {

using checktest::FirmwareCheckFixture;
using sim::bytesOf;
using sim::SimAudioAdapter;

inline constexpr std::uint16_t kX20 = 0x0031; // type 91
inline constexpr std::uint16_t kX30 = 0x2031; // type 92

inline const QByteArray kMacA = bytesOf({0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6});
inline const QByteArray kMacB = bytesOf({0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6});
inline const QByteArray kMacC = bytesOf({0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6});

// A manifest offering a Bluetooth-chip firmware.
inline QByteArray btManifest(const QString& btVersion)
{
    QJsonObject object{{QStringLiteral("bt_version"), btVersion},
                       {QStringLiteral("bt_url"), QStringLiteral("https://files.invalid/bt.bin")}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An audio adapter of one product id plugged into the check fixture's world, and a page of `Page`
// on it inside the fixture's main window. Every hand-off to the upgrade window is recorded.
template <class Page>
class DonglePage : public FirmwareCheckFixture, public ::testing::Test {
protected:
    // ModeManager gets a fetcher built on the fixture's session, so the manifests it downloads go
    // through the same session as the check.
    DonglePage() { ModeManager::setFetcher(VXManifestFetch::fetcher(session)); }
    ~DonglePage() override
    {
        // The body runs before the members and the base are destroyed, so the page goes while its
        // adapter, record and window still exist. Tests that delete the page themselves must set
        // the pointer to null, or it would be deleted twice.
        delete page;
        // The mode lives in a singleton and would otherwise stay on for the next test.
        ModeManager::manager().setModeState(0);
    }

    // Builds a new adapter, brings it through discovery and looks up its record. The release
    // number matters to the X20 page, which shows it as the version.
    void plug(std::uint16_t productId, std::uint16_t release = 0x0100)
    {
        sim::SimIdentity identity = devicetab::hidIdentity(productId, 0x01200000);
        identity.release = release;
        // Any id other than kX20 gets the X30 model, which is how the ids of types 93 to 97 run
        // here too.
        const auto model = productId == kX20 ? SimAudioAdapter::Model::X20 : SimAudioAdapter::Model::X30;
        adapter = std::make_unique<SimAudioAdapter>(world.hid, world.usb, model, identity);
        adapter->plug();
        // A test may plug several adapters in turn. The manager starts once, with the first
        // adapter already present, and the later ones arrive while it runs.
        if (world.manager() == nullptr) world.startManager();
        world.settle();
        // The record is looked up after the virtual clock has passed the manager's announcement
        // delay.
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        record = world.recordFor(*adapter);
        // A fatal assertion returns from this helper alone; the calling test goes on.
        ASSERT_NE(record, nullptr);
        // List messages are cut into fragments of this size, so it must match the model: 21 bytes
        // for the X20, 32 for the others.
        reportSize = model == SimAudioAdapter::Model::X20 ? 21 : 32;
    }
    // With `withDevice` false the page is shown but gets no record, which lets a test check its
    // behaviour without an adapter.
    void open(std::uint64_t type, bool withDevice = true)
    {
        page = VXDeviceDetailView::create<Page>(&window, type);
        page->setGeometry(0, 0, 1138, 720);
        // Set before the record is handed over, so no hand-off can be missed.
        page->setUpgradeHandler([this](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.emplace_back(device, model);
        });
        page->show();
        // Toasts go to the active window.
        QApplication::setActiveWindow(&window);
        if (withDevice) page->setDevice(record);
        settleDevice();
    }
    void settleDevice()
    {
        // The empty job waits for the work queued before it, and settle() then runs the event
        // loop. A reply handled there can queue another write, so the two alternate; four rounds
        // cover chains of that length.
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            settle();
        }
    }
    // Moves the virtual clock on, letting every due timer and write run.
    void advance(std::int64_t ms)
    {
        QApplication::setActiveWindow(&window);
        world.advanceMs(ms);
        settleDevice();
    }
    void inject(const QByteArray& report)
    {
        ASSERT_TRUE(adapter->sendInputReport(report));
        settleDevice();
    }
    // Sends a whole list message as the adapter would.
    void injectEntry(const QByteArray& mac, const QByteArray& name)
    {
        for (const QByteArray& fragment :
             SimAudioAdapter::listFragments(SimAudioAdapter::listMessage(mac, name), reportSize))
            inject(fragment);
    }
    // Search and the list the adapter answers with.
    void searchFinding(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
    {
        // The fragments of all entries go into one script, in order, which has to be set before
        // the search that the adapter answers with it.
        std::vector<QByteArray> reports;
        for (const auto& [mac, name] : entries) {
            for (const QByteArray& fragment :
                 SimAudioAdapter::listFragments(SimAudioAdapter::listMessage(mac, name), reportSize))
                reports.push_back(fragment);
        }
        adapter->setSearchReports(reports);
        search();
    }
    // Presses Search (toasts go to the active window).
    void search()
    {
        QApplication::setActiveWindow(&window);
        page->search();
        settleDevice();
    }
    // Writes so far, each cut to `length` bytes.
    std::vector<QByteArray> written(int length = 8) const
    {
        // left() returns a shorter report whole, so comparing with an expected prefix also shows a
        // report that is too short.
        std::vector<QByteArray> out;
        for (const auto& write : adapter->writes()) out.push_back(write.bytes.left(length));
        return out;
    }
    int count(const QByteArray& head) const
    {
        // Matches by prefix: a three-byte head counts the reports that begin with it, whatever
        // their payload.
        int n = 0;
        for (const auto& write : adapter->writes())
            if (write.bytes.startsWith(head)) ++n;
        return n;
    }
    // The texts of the toasts shown since the last call (they are taken away).
    QStringList takeToasts()
    {
        QStringList texts;
        for (VXSheetLabel* sheet : toasts()) {
            texts << sheet->textField()->text();
            // Deleting the toast is what makes the next call return new ones alone.
            delete sheet;
        }
        return texts;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const VXBTModel& entry : page->btList()) out << entry.name();
        return out;
    }
    QList<VXTipPopUpView*> tips() const
    {
        QList<VXTipPopUpView*> shown;
        // The search covers the whole window, so tips that exist but are hidden have to be
        // filtered out.
        for (VXTipPopUpView* tip : window.findChildren<VXTipPopUpView*>())
            if (tip->isVisible()) shown.append(tip);
        return shown;
    }
    void pressAlertButton(int index)
    {
        ASSERT_FALSE(alerts().isEmpty());
        VXAlertController* alert = alerts().first();
        alert->buttonPressed(alert->buttons().at(static_cast<std::size_t>(index)));
        settle();
    }
    void photograph(const QString& name)
    {
        waitForReplies();
        settleDevice();
        QImage shot = widgettest::grabWithPopovers(&window);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&shot);
            for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                // Visible direct children of the window beside the page are painted over the shot
                // at their own positions.
                if (child != page && child->isVisible()) painter.drawPixmap(child->pos(), child->grab());
            }
        }
        widgettest::saveScreenshot(shot, name);
    }

    std::unique_ptr<SimAudioAdapter> adapter;
    VXUSBDevicePtr record;
    // Owned by the test between open() and its deletion, although the window is its Qt parent.
    Page* page = nullptr;
    int reportSize = 32;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
};

} // namespace dongletest
