// The access-point panel and its camera rows: rows per status, the pair and disconnect buttons,
// the MAC address, the layout chain after removals, the tips when it is empty, clearing with an
// open sub-window, and rows that go being destroyed with their observers.
#include "../../widgets/Screenshot.h"
#include "devices/core/HidQueue.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/conference/VXAPModeController.h"
#include "pages/conference/VXAPModeDetailView.h"
#include "pages/conference/VXDeviceSubViewController.h"
#include "platform/core/NotificationCenter.h"
#include "support/sim/SimEnvironment.h"
#include "widgets/button/VXButton.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class APModePanel : public ::testing::Test {
protected:
    APModePanel()
    {
        host.resize(288, 600);
        panel = (new VXAPModeDetailView(&host))->initView();
        panel->layoutWithSuperView(&host, nullptr);
        panel->controlMaskView(false);
        host.show();
    }
    void status(const QString& name, int value)
    {
        platform::NotificationCenter::defaultCenter().post(apmode::kUpdateDeviceStatus,
                                                           {{apmode::kDeviceInfoKey, QVariantMap{{name, value}}}});
        world.settle();
    }
    void post(const QString& notification, const QString& name)
    {
        platform::NotificationCenter::defaultCenter().post(notification, {{apmode::kDeviceNameKey, name}});
        world.settle();
    }
    VXAPModeDeviceItemView* row(int index) const { return panel->deviceViewList().at(static_cast<std::size_t>(index)); }
    QStringList rowNames() const
    {
        QStringList names;
        for (const VXAPModeDeviceItemView* item : panel->deviceViewList()) names << item->itemDeviceName();
        return names;
    }
    // Rows lie 4 apart from the top and the panel ends 10 below the last.
    void expectChain() const
    {
        int top = VXAPModeDetailView::kRowGap;
        for (const VXAPModeDeviceItemView* item : panel->deviceViewList()) {
            EXPECT_EQ(item->y(), top) << item->itemDeviceName().toStdString();
            top = item->y() + item->height() + VXAPModeDetailView::kRowGap;
        }
        if (!panel->deviceViewList().empty()) {
            const VXAPModeDeviceItemView* last = panel->deviceViewList().back();
            EXPECT_EQ(panel->height(), last->y() + last->height() + VXAPModeDetailView::kBelowLastRow);
        }
    }

    sim::SimEnvironment world;
    QWidget host;
    VXAPModeDetailView* panel = nullptr;
    sim::NotificationRecorder recorder{{apmode::kStartConnect, apmode::kStartDisconnect, apmode::kSetPLF}};
};

TEST_F(APModePanel, RowsShowTheirStatus)
{
    widgettest::saveScreenshot(host.grab().toImage(), QStringLiteral("conference/apmode-panel-empty"));
    panel->addDeviceItem(QString(), nullptr);
    EXPECT_TRUE(panel->deviceViewList().empty());
    EXPECT_FALSE(panel->notDetectedTip()->isHidden());
    for (const char* name : {"QLX-0", "QLX-1", "QLX-2", "QLX-5"})
        panel->addDeviceItem(QString::fromLatin1(name), nullptr);
    EXPECT_TRUE(panel->notDetectedTip()->isHidden());
    status(QStringLiteral("QLX-1"), 1);
    status(QStringLiteral("QLX-2"), 2);
    status(QStringLiteral("QLX-5"), 1);
    status(QStringLiteral("QLX-5"), 5);
    struct Case {
        int row;
        std::int64_t status;
        const char* text;
        bool pair, settings, disconnect;
    };
    const Case cases[] = {
        {0, 0, "notPairTip", true, false, false},
        {1, 1, "Connected2", false, true, true},
        {2, 2, "OfflineTip", false, false, true},
        {3, 5, "Connected2", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        VXAPModeDeviceItemView* item = row(c.row);
        EXPECT_EQ(item->QLXStatus(), c.status);
        EXPECT_EQ(item->connectStatusTextField()->text(), VXLocalized(c.text));
        EXPECT_EQ(!item->pairingButton()->isHidden(), c.pair);
        EXPECT_EQ(!item->settingButton()->isHidden(), c.settings);
        EXPECT_EQ(!item->disconnectedButton()->isHidden(), c.disconnect);
        // The status line has the room up to the control that shows at its right, and no more.
        const QWidget* control = c.pair ? static_cast<QWidget*>(item->pairingButton()) : item->disconnectedButton();
        EXPECT_LT(item->connectStatusTextField()->geometry().right(), control->x());
        EXPECT_GE(item->connectStatusTextField()->geometry().right() + 1 + 16, control->x());
    }
    expectChain();
    widgettest::saveScreenshot(host.grab().toImage(), QStringLiteral("conference/apmode-panel-rows"));
}

TEST_F(APModePanel, ButtonsPostForTheirCameraAndTheAddressIsKept)
{
    panel->addDeviceItem(QStringLiteral("QLX-A"), nullptr);
    panel->addDeviceItem(QStringLiteral("QLX-B"), nullptr);
    row(0)->startConnectAction();
    EXPECT_EQ(row(0)->pairingButton()->normalTitle(), VXLocalized("paringTip"));
    row(1)->deviceDisconnected();
    ASSERT_EQ(recorder.entries().size(), 2u);
    EXPECT_EQ(recorder.entries()[0].name, apmode::kStartConnect);
    EXPECT_EQ(recorder.entries()[0].userInfo.value(apmode::kDeviceNameKey).toString(), QStringLiteral("QLX-A"));
    EXPECT_EQ(recorder.entries()[1].name, apmode::kStartDisconnect);
    EXPECT_EQ(recorder.entries()[1].userInfo.value(apmode::kDeviceNameKey).toString(), QStringLiteral("QLX-B"));
    // A status 0 brings the pair title back.
    status(QStringLiteral("QLX-A"), 0);
    EXPECT_EQ(row(0)->pairingButton()->normalTitle(), VXLocalized("pairTip"));
    platform::NotificationCenter::defaultCenter().post(
        apmode::kMacAddress,
        {{apmode::kMacAddrInfoKey, QVariantMap{{QStringLiteral("QLX-B"), QStringLiteral("001a2b3c4d5e")}}}});
    EXPECT_TRUE(row(0)->itemMacAddr().isEmpty());
    EXPECT_EQ(row(1)->itemMacAddr(), QStringLiteral("001a2b3c4d5e"));
}

TEST_F(APModePanel, RemovalsKeepTheChainAndDestroyTheRow)
{
    struct Case {
        const char* what;
        QString removed;
        QStringList left;
    };
    const Case cases[] = {
        {"the middle row", QStringLiteral("B"), {QStringLiteral("A"), QStringLiteral("C")}},
        {"the first row", QStringLiteral("A"), {QStringLiteral("B"), QStringLiteral("C")}},
        {"the last row", QStringLiteral("C"), {QStringLiteral("A"), QStringLiteral("B")}},
        {"a name without a row", QStringLiteral("Z"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->clearAllItemView();
        for (const char* name : {"A", "B", "C"}) panel->addDeviceItem(QString::fromLatin1(name), nullptr);
        QPointer<VXAPModeDeviceItemView> removed;
        for (VXAPModeDeviceItemView* item : panel->deviceViewList())
            if (item->itemDeviceName() == c.removed) removed = item;
        post(apmode::kUsbQLXRemove, c.removed);
        EXPECT_EQ(rowNames(), c.left);
        EXPECT_TRUE(removed.isNull());
        expectChain();
    }
    // The connected camera keeps its row; a status the row does not show does not protect it.
    status(QStringLiteral("A"), 1);
    status(QStringLiteral("B"), 5);
    post(apmode::kUsbQLXRemove, QStringLiteral("A"));
    post(apmode::kUsbQLXRemove, QStringLiteral("B"));
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // The last row gone, the tips come back.
    status(QStringLiteral("A"), 2);
    post(apmode::kUsbQLXRemove, QStringLiteral("A"));
    post(apmode::kUsbQLXRemove, QStringLiteral("C"));
    EXPECT_TRUE(panel->deviceViewList().empty());
    EXPECT_FALSE(panel->notDetectedTip()->isHidden());
    EXPECT_FALSE(panel->usbConnectTip()->isHidden());
}

TEST_F(APModePanel, ClearingClosesAnOpenSubWindowFirst)
{
    std::vector<std::pair<QString, bool>> subWindow;
    panel->setSubWindow(
        [&](VXAPModeDeviceItemView* item, bool open) { subWindow.emplace_back(item->itemDeviceName(), open); });
    panel->addDeviceItem(QStringLiteral("QLX-A"), nullptr);
    panel->addDeviceItem(QStringLiteral("QLX-B"), nullptr);
    status(QStringLiteral("QLX-B"), 1);
    QPointer<VXAPModeDeviceItemView> open = row(1);
    open->QLXDeviceSetting();
    EXPECT_TRUE(open->isShowSubView());
    EXPECT_FALSE(open->settingButton()->isEnabled());
    recorder.clear();
    panel->clearAllItemView();
    EXPECT_EQ(subWindow, (std::vector<std::pair<QString, bool>>{{QStringLiteral("QLX-B"), true},
                                                                {QStringLiteral("QLX-B"), false}}));
    ASSERT_EQ(recorder.entries().size(), 1u);
    EXPECT_EQ(recorder.entries().front().name, apmode::kSetPLF);
    EXPECT_TRUE(open.isNull());
    EXPECT_FALSE(panel->notDetectedTip()->isHidden());
    // A status for a name whose row went reaches nobody.
    status(QStringLiteral("QLX-B"), 2);
    panel->clearAllItemView();
    EXPECT_TRUE(panel->deviceViewList().empty());
}

} // namespace

namespace {

TEST_F(APModePanel, TheCameraSubWindowCoversTheWindowOneAtATime)
{
    host.resize(1138, 720);
    panel->addDeviceItem(QStringLiteral("QLX-A"), nullptr);
    panel->addDeviceItem(QStringLiteral("QLX-B"), nullptr);
    status(QStringLiteral("QLX-A"), 1);
    status(QStringLiteral("QLX-B"), 1);
    const auto attached = [this] {
        return host.findChildren<VXDeviceSubViewController*>(QString(), Qt::FindDirectChildrenOnly);
    };
    row(0)->QLXDeviceSetting();
    ASSERT_EQ(attached().size(), 1);
    VXDeviceSubViewController* first = attached().front();
    EXPECT_EQ(first->geometry(), host.rect());
    EXPECT_EQ(first->containView()->size(), VXDeviceSubViewController::kPanelSize);
    widgettest::saveScreenshot(host.grab().toImage(), QStringLiteral("conference/apmode-subwindow"));
    // A click on the backdrop does nothing.
    QTest::mouseClick(first->backdrop(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(attached().size(), 1);
    // The window grows: the overlay follows, the panel stays centred.
    host.resize(1400, 900);
    EXPECT_EQ(first->geometry(), host.rect());
    EXPECT_EQ(first->containView()->geometry().center(), QRect(QPoint(), QSize(1400, 900)).center());
    // Another camera's sub-window takes its place.
    row(1)->QLXDeviceSetting();
    ASSERT_EQ(attached().size(), 1);
    EXPECT_EQ(attached().front(), row(1)->QLXInfoViewController());
    // Close: the row hears it and the window is free again; reopening shows the same one.
    row(1)->QLXInfoViewController()->close();
    EXPECT_TRUE(attached().isEmpty());
    EXPECT_FALSE(row(1)->isShowSubView());
    EXPECT_TRUE(row(1)->settingButton()->isEnabled());
    VXDeviceSubViewController* again = row(1)->QLXInfoViewController();
    row(1)->QLXDeviceSetting();
    EXPECT_EQ(attached().front(), again);
    // Clearing while it shows takes it off.
    panel->clearAllItemView();
    EXPECT_TRUE(attached().isEmpty());
}

} // namespace
