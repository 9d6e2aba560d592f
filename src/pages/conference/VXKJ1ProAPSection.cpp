#include "pages/conference/VXKJ1ProAPSection.h"

#include "pages/conference/VXConferenceCameraDetailView.h"

VXKJ1ProAPSection::VXKJ1ProAPSection(VXConferenceCameraDetailView& page) : page_(page) {}

VXKJ1ProAPSection::~VXKJ1ProAPSection() = default;

// The access-point mode and the QLX cameras are not offered yet: the controls stay as built and
// the camera's access-point replies change nothing.
void VXKJ1ProAPSection::startCameraChecked() {}
void VXKJ1ProAPSection::APModeChecked() {}
void VXKJ1ProAPSection::btnCopyAction() {}
void VXKJ1ProAPSection::resetAcknowledged(const devices::Acknowledgement& answer)
{
    (void)answer;
}
void VXKJ1ProAPSection::accessPointState(bool open)
{
    (void)open;
}
void VXKJ1ProAPSection::accessPointAcknowledged(const devices::Acknowledgement& answer)
{
    (void)answer;
}
void VXKJ1ProAPSection::wifiMessage(const QByteArray& report)
{
    (void)report;
}
void VXKJ1ProAPSection::deviceListEntry(const QByteArray& report)
{
    (void)report;
}
void VXKJ1ProAPSection::peerStatus(const QByteArray& report)
{
    (void)report;
}
void VXKJ1ProAPSection::macAddress(const QByteArray& report)
{
    (void)report;
}
