/*
 * Keeps a one-pixel separator in step with the image panel: placeRows creates it and watches the
 * panel and the settings view, and a resize or move of either places it again. deviceSet uses that
 * line, so placeRows must have run before it.
 */
#include "pages/webcam/VXQuasraDetailView.h"

#include "camera/panels/VXDeviceDetailVideoView.h"
#include "pages/camera/CameraPageModels.h"
#include "pages/camera/VXCameraPagePreview.h"
#include "pages/camera/VXDeviceDetailVersionView.h"

#include <QEvent>

void VXQuasraDetailView::placeRows()
{
    videoControlV_->setTopGap(kPanelTop);
    line_ = makeCameraPageHairline(settingView());
    videoControlV_->installEventFilter(this);
    settingView()->installEventFilter(this);
    placeLine();
}

void VXQuasraDetailView::placeLine()
{
    // In a view 400 wide the line is 400 - 56 = 344 wide, and a panel ending at 300 puts it at
    // 284.
    const int width = settingView()->width();
    const int panelBottom = videoControlV_->y() + videoControlV_->height();
    line_->setGeometry(kLineInset, panelBottom - kLineRise, std::max(0, width - 2 * kLineInset), 1);
}

bool VXQuasraDetailView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == videoControlV_ || watched == settingView()) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeLine();
    }
    return VXUVCStripDetailView::eventFilter(watched, event);
}

void VXQuasraDetailView::deviceSet()
{
    if (pages::cameraPageModel(deviceType()).stripHidden) {
        line_->setHidden(true);
        versionControlV_->setHidden(true);
        columnEnd_->pin(videoControlV_, columnEndGap());
    }
}
