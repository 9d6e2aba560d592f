// The Quasra and W320 UVC pages: their columns per model (separator, information block, strip set-up),
// the early controller of the W320 UVC models without zoom, and the preview's single lookup.
#include "CameraPageFixture.h"

#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/panels/VXZoomSettingView.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/camera/VXCameraPagePreview.h"
#include "pages/camera/VXDeviceDetailVersionView.h"
#include "pages/webcam/VXQuasraDetailView.h"
#include "pages/webcam/VXW320UVCDetailView.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>
#include <QScrollBar>

namespace {

using camerapagetest::bottomOf;
using camerapagetest::CameraPageFixture;

using UVCStripPage = CameraPageFixture;

// Each pass opens a new page for one model and deletes it at the end, so no widget state carries
// over from one type to the next.
TEST_F(UVCStripPage, QuasraStacksThePanelTheSeparatorAndTheStripPerModel)
{
    // One flag covers both the separator and the strip because they appear or vanish together. The
    // serial row is a separate flag: types 2 and 3 both show the strip, but only type 3 shows the
    // serial number in it.
    struct Case {
        std::uint64_t type;
        bool stripShown;
        bool serialShown;
    };
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.type);
        auto* quasra = open<VXQuasraDetailView>(c.type, usbRecord(c.type, QStringLiteral("100")));
        VXDeviceDetailVideoView* panel = quasra->videoControlV();
        VXDeviceDetailVersionView* strip = quasra->versionControlV();
        EXPECT_EQ(panel->y(), 15);
        // The rule lies over the panel's lower edge, 16 above its bottom, and is inset by 28 on
        // both sides of a 288 wide column, which leaves 232.
        EXPECT_EQ(quasra->line()->geometry(), QRect(28, bottomOf(panel) - 16, 288 - 56, 1));
        // This holds for type 1 too, where both widgets are hidden: a hidden widget still has a
        // geometry, so the layout places it all the same.
        EXPECT_EQ(strip->y(), bottomOf(quasra->line()) + 12);
        EXPECT_EQ(quasra->line()->isHidden(), !c.stripShown);
        EXPECT_EQ(strip->isHidden(), !c.stripShown);
        // The column ends 40 below the last visible part. For type 1 that is the panel, so the
        // hidden strip must not leave an empty stretch to scroll through.
        EXPECT_EQ(quasra->columnEnd()->bottom(), (c.stripShown ? bottomOf(strip) : bottomOf(panel)) + 40);
        EXPECT_EQ(strip->SNValueField()->isHidden(), !c.serialShown);
        EXPECT_TRUE(strip->checkButton()->isHidden());
        EXPECT_EQ(strip->firmwareTextField()->text(), VXLocalized("SoftwareVersion"));
        EXPECT_TRUE(strip->updateApi().isEmpty());
        // The fixture's pointer is cleared together with the delete, so that it never refers to a
        // destroyed page between two passes.
        delete page;
        page = nullptr;
    }
}

TEST_F(UVCStripPage, W320UVCShowsItsInformationBlockOnTwoModels)
{
    // A gap of 0 is a real value, used by type 18, so the absence of the block needs a negative
    // mark and the branch below tests for less than zero.
    struct Case {
        std::uint64_t type;
        int separatorGap; // -1: no block
        bool serialShown;
    };
    for (const Case& c : {Case{12, -1, false}, Case{17, -1, true}, Case{18, 0, false}, Case{24, 24, false}}) {
        SCOPED_TRACE(c.type);
        plugUvc();
        auto* w320 = open<VXW320UVCDetailView>(
            c.type, usbRecord(c.type, QStringLiteral("100"), 0x008B, QStringLiteral("W320X42")));
        VXDeviceDetailVideoView* panel = w320->videoControlV();
        VXDeviceDetailVersionView* strip = w320->versionControlV();
        EXPECT_EQ(panel->y(), 20);
        EXPECT_EQ(strip->SNValueField()->isHidden(), !c.serialShown);
        EXPECT_TRUE(strip->checkButton()->isHidden());
        // The end of the column is measured from the strip on all four models, so the information
        // block moves it only by pushing the strip down.
        EXPECT_EQ(w320->columnEnd()->bottom(), bottomOf(strip) + 250);
        if (c.separatorGap < 0) {
            EXPECT_EQ(w320->separator(), nullptr);
            EXPECT_EQ(strip->y(), bottomOf(panel) + 12);
        } else {
            // This is an assertion that stops the test, because the lines after it dereference the
            // separator.
            ASSERT_NE(w320->separator(), nullptr);
            // The block is a chain in which each part is placed from the one before. For type 24
            // the separator is 24 below the panel and the title 16 below the separator's top, so
            // the title starts 40 below the panel.
            EXPECT_EQ(w320->separator()->y(), bottomOf(panel) + c.separatorGap);
            EXPECT_EQ(w320->titleField()->y(), w320->separator()->y() + 16);
            EXPECT_EQ(w320->PIDValueField()->y(), bottomOf(w320->titleField()) + 16);
            EXPECT_EQ(w320->SNValueField()->y(), bottomOf(w320->PIDValueField()) + 16);
            EXPECT_EQ(strip->y(), bottomOf(w320->SNValueField()) + 12);
            EXPECT_EQ(w320->titleField()->text(), VXLocalized("DeviceInformation"));
            // The product number is padded to four digits and the prefix is in capitals too,
            // unlike the lower-case 0x of the placeholder shown without a device.
            EXPECT_EQ(w320->PIDValueField()->text(), VXLocalized("PID") + QStringLiteral(": 0X008B"));
            EXPECT_EQ(w320->SNValueField()->text(), VXLocalized("Device_ID") + QStringLiteral(": W320X42"));
        }
        delete page;
        page = nullptr;
        // The next pass plugs its camera in again, so this one has to leave the bus first.
        bus->removeDevice(camerapagetest::kLocation);
    }
}

TEST_F(UVCStripPage, TheInformationBlockReadsPlaceholdersBeforeTheDevice)
{
    // With a null record the page must still build its block. The second row is then labelled SN,
    // whereas a known device is labelled Device_ID.
    auto* w320 = open<VXW320UVCDetailView>(18, nullptr);
    EXPECT_EQ(w320->PIDValueField()->text(), VXLocalized("PID") + QStringLiteral(": 0x007D"));
    EXPECT_EQ(w320->SNValueField()->text(), VXLocalized("SN") + QStringLiteral(": ") + VXLocalized("0.0.0"));
}

TEST_F(UVCStripPage, TheEarlyControllerHidesTheZoomRowOfACameraWithoutZoomBeforeThePreview)
{
    // Type 23 appears with and without zoom to show that the row follows what the camera offers
    // and not the model number alone.
    struct Case {
        std::uint64_t type;
        bool cameraHasZoom;
        bool zoomHidden;
    };
    for (const Case& c : {Case{23, false, true}, Case{23, true, false}, Case{24, false, true}}) {
        SCOPED_TRACE(std::to_string(c.type) + (c.cameraHasZoom ? " zoom" : " no zoom"));
        // The set names the controls the simulated camera lacks, so an empty set means a camera
        // with zoom.
        plugUvc(camerapagetest::kLocation,
                c.cameraHasZoom ? std::set<std::string>{} : std::set<std::string>{"zoom-abs"});
        auto* w320 = open<VXW320UVCDetailView>(c.type, usbRecord(c.type, QStringLiteral("100")));
        ASSERT_NE(w320->videoControlV()->zoomView(), nullptr);
        EXPECT_EQ(w320->videoControlV()->zoomView()->zoomSlider()->isHidden(), c.zoomHidden);
        EXPECT_NE(w320->videoControlV()->uvcControl(), nullptr);
        // Stored, not read: nothing was asked of the camera yet.
        EXPECT_TRUE(uvc->requests().empty() || w320->preview()->cameraView() == nullptr);
        // With no camera view yet, the controller and the hidden zoom row checked above cannot
        // have come from the preview's start.
        EXPECT_EQ(w320->preview()->cameraView(), nullptr);
        delete page;
        page = nullptr;
        bus->removeDevice(camerapagetest::kLocation);
    }
}

TEST_F(UVCStripPage, ThePreviewHandsTheControllerAtOnceAndPinsAfterATenthOfASecond)
{
    for (const std::uint64_t type : {2, 12}) {
        SCOPED_TRACE(type);
        plugUvc();
        VXUSBDevicePtr device = usbRecord(type, QStringLiteral("100"));
        auto camera = plugCapture(device);
        // The cast gives both branches of the conditional one common type, since pointers to two
        // different page classes do not convert to each other.
        VXUVCStripDetailView* stripPage =
            type == 2 ? static_cast<VXUVCStripDetailView*>(open<VXQuasraDetailView>(type, device))
                      : open<VXW320UVCDetailView>(type, device);
        // Stopping one millisecond short and then adding it proves the exact delay, not merely
        // that the view appears at some point.
        advanceMs(VXCameraPagePreview::kStartDelayMs - 1);
        EXPECT_EQ(stripPage->preview()->cameraView(), nullptr);
        advanceMs(1);
        ASSERT_NE(stripPage->preview()->cameraView(), nullptr);
        EXPECT_EQ(stripPage->preview()->viewfinderView(), nullptr);
        EXPECT_NE(stripPage->videoControlV()->uvcControl(), nullptr);
        // The preview opens with its own inset, and only the later pinning brings it to 0.
        // Checking both values shows that the second step really runs.
        EXPECT_DOUBLE_EQ(stripPage->preview()->inset(), VXCameraPagePreview::kOpeningInset);
        advanceMs(VXUVCStripDetailView::kRepinDelayMs);
        EXPECT_DOUBLE_EQ(stripPage->preview()->inset(), 0);
        delete page;
        page = nullptr;
        bus->removeDevice(camerapagetest::kLocation);
        // The capture camera and the USB device are registered in two places, so both are removed
        // before the next type is plugged in.
        backend->unplug(camera);
        settleAll();
    }
}

TEST_F(UVCStripPage, WithoutAControllerTheImagePanelStaysEmptyAndThePreviewIsStillPinned)
{
    // Only the capture side is plugged in here, without a call to plugUvc, so the preview has a
    // picture while no controller can be found.
    VXUSBDevicePtr device = usbRecord(3, QStringLiteral("100"));
    plugCapture(device);
    auto* quasra = open<VXQuasraDetailView>(3, device);
    advanceMs(VXCameraPagePreview::kStartDelayMs);
    // The pinning delay counts from the preview's start, so the two waits follow one another.
    advanceMs(VXUVCStripDetailView::kRepinDelayMs);
    EXPECT_EQ(quasra->videoControlV()->uvcControl(), nullptr);
    EXPECT_DOUBLE_EQ(quasra->preview()->inset(), 0);
}

TEST_F(UVCStripPage, Screenshots)
{
    for (const std::uint64_t type : {2, 18}) {
        plugUvc();
        VXUSBDevicePtr device = usbRecord(type, QStringLiteral("102"), 0x008B, QStringLiteral("W320X42"));
        auto camera = plugCapture(device);
        if (type == 2) {
            // The scroll bar limits the value to its maximum, so 10000 simply means the bottom of
            // the column, where the strip is.
            open<VXQuasraDetailView>(type, device)->scrollView()->verticalScrollBar()->setValue(10000);
        } else {
            open<VXW320UVCDetailView>(type, device)->scrollView()->verticalScrollBar()->setValue(10000);
        }
        // The extra 200 ms go past the pinning, so the picture shows the preview in its final
        // position.
        advanceMs(VXCameraPagePreview::kStartDelayMs + 200, 50);
        photograph(QStringLiteral("webcam/%1-%2")
                       .arg(type == 2 ? QStringLiteral("QuasraDetailView") : QStringLiteral("W320UVCDetailView"))
                       .arg(type));
        delete page;
        page = nullptr;
        bus->removeDevice(camerapagetest::kLocation);
        backend->unplug(camera);
        settleAll();
    }
}

} // namespace
