#pragma once

#include "../DeviceTabFixture.h"
#include "../common/FirmwareCheckFixture.h"

#include "../../widgets/Screenshot.h"
#include "cloud/http/VXManifestFetch.h"
#include "devices/core/HidQueue.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "foundation/mode/ModeManager.h"
#include "pages/VXDeviceDetailView.h"
#include "platform/core/DispatchQueue.h"
#include "support/EventLoop.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/modal/VXTipPopUpView.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace spktest {

using checktest::FirmwareCheckFixture;

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values) out.append(static_cast<char>(value));
    return out;
}
// A 32-byte report 7 with the given leading bytes.
inline QByteArray report(std::initializer_list<int> values)
{
    QByteArray out = bytes(values);
    return out + QByteArray(32 - out.size(), '\0');
}
// A name or serial reply: [7, 2, command, index, 0, total, n, text].
inline QByteArray textReport(int command, const QByteArray& text, int index = 0, int total = -1, int length = -1)
{
    QByteArray out =
        bytes({7, 2, command, index, 0, total < 0 ? int(text.size()) : total, length < 0 ? int(text.size()) : length});
    out += text.left(25);
    return out + QByteArray(32 - out.size(), '\0');
}
// A manifest with the given versions.
inline QByteArray spkManifest(const QString& bt, const QString& kernel, const QString& kernelAdd = {})
{
    QJsonObject object{{QStringLiteral("bt_version"), bt},
                       {QStringLiteral("kernel_version"), kernel},
                       {QStringLiteral("bt_url"), QStringLiteral("https://files.invalid/bt.bin")},
                       {QStringLiteral("kernel_url"), QStringLiteral("https://files.invalid/fw.bin")}};
    if (!kernelAdd.isEmpty()) object.insert(QStringLiteral("kernelAdd_version"), kernelAdd);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A full speakerphone of one product id plugged into the check fixture's world (its manifest server
// serves the test environment), and a page of `Page` on it inside the fixture's main window. Every
// hand-off to the upgrade window is recorded.
template <class Page>
class SpeakerphonePage : public FirmwareCheckFixture, public ::testing::Test {
protected:
    SpeakerphonePage() { ModeManager::setFetcher(VXManifestFetch::fetcher(session)); }
    ~SpeakerphonePage() override
    {
        delete page;
        ModeManager::manager().setModeState(0);
    }

    // Plugs the speakerphone (type from its product id) without a page.
    void plug(std::uint16_t productId, std::uint32_t location = 0x01200000)
    {
        sim::SimIdentity identity = devicetab::hidIdentity(productId, location);
        speaker =
            std::make_unique<sim::SimSpeakerphone>(world.hid, world.usb, sim::SimSpeakerphone::Model::Full, identity);
        speaker->setVersion(bytes({0, 2, 1, 0, 3, 0}));
        speaker->setName("Room 4");
        speaker->plug();
        if (world.manager() == nullptr) world.startManager();
        world.settle();
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        record = world.recordFor(*speaker);
        ASSERT_NE(record, nullptr);
    }
    // Builds the page for `type` in the window; `withDevice` gives it the plugged device.
    void open(std::uint64_t type, bool withDevice = true)
    {
        page = VXDeviceDetailView::create<Page>(&window, type);
        page->setGeometry(0, 0, 1138, 720);
        page->setUpgradeHandler([this](const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.emplace_back(device, model);
        });
        page->show();
        if (withDevice) page->setDevice(record);
        settleDevice();
    }
    // Lets the serial queue send what is due and the replies reach the page.
    void settleDevice()
    {
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            settle();
        }
    }
    // Runs the page's check and waits for its end.
    void checkNow()
    {
        auto done = std::make_shared<bool>(false);
        page->requestUpload([done] { *done = true; });
        EXPECT_TRUE(waitFor([done] { return *done; }));
        settle();
    }
    // Presses the update button and waits for what it shows (a pop-up, an alert or a toast).
    bool clickUpdate()
    {
        // Toasts go to the active window: the main window, whatever pop-up was active before.
        QApplication::setActiveWindow(&window);
        page->firmwareUpgrade();
        const bool shown = waitFor([this] { return popUp() != nullptr || !alerts().isEmpty() || !toasts().isEmpty(); });
        settle();
        return shown;
    }
    // Saves a picture of the window once pop-ups and alerts have faded in.
    void photograph(const QString& name)
    {
        world.advanceMs(1000);
        waitForReplies();
        settleDevice();
        QImage shot = widgettest::grabWithPopovers(&window);
        {
            // Overlays over the page (alerts, pop-ups) drawn on top, each as it draws itself.
            QPainter painter(&shot);
            for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child != page && child->isVisible()) painter.drawPixmap(child->pos(), child->grab());
            }
        }
        widgettest::saveScreenshot(shot, name);
    }
    void inject(const QByteArray& reply)
    {
        ASSERT_TRUE(speaker->sendInputReport(reply));
        settleDevice();
    }
    // Writes from now on, each cut to `length` bytes.
    std::vector<QByteArray> written(int length = 8) const
    {
        std::vector<QByteArray> out;
        for (const auto& write : speaker->writes()) out.push_back(write.bytes.left(length));
        return out;
    }
    QList<VXTipPopUpView*> tips() const
    {
        QList<VXTipPopUpView*> shown;
        for (VXTipPopUpView* tip : window.findChildren<VXTipPopUpView*>())
            if (tip->isVisible()) shown.append(tip);
        return shown;
    }
    void closeTips()
    {
        for (VXTipPopUpView* tip : tips()) tip->buttonAction();
        settle();
    }
    void pressAlertButton(int index)
    {
        ASSERT_FALSE(alerts().isEmpty());
        VXAlertController* alert = alerts().first();
        alert->buttonPressed(alert->buttons().at(static_cast<std::size_t>(index)));
        settle();
    }

    std::unique_ptr<sim::SimSpeakerphone> speaker;
    VXUSBDevicePtr record;
    Page* page = nullptr;
    std::vector<std::pair<VXUSBDevicePtr, std::shared_ptr<VXUpgradeModel>>> handedOn;
};

} // namespace spktest
