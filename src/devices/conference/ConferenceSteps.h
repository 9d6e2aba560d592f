#pragma once

#include "devices/command/DeviceValue.h"
#include "devices/update/UpdateResult.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class VXKJ1Device;

// What the flashers of the cameras driven by VXKJ1Device share: their upgrade replies
// [7, 3, command, .., status at 7, ..] and the version read back after a restart.
namespace firmware {

class FlashSession;

namespace conferencesteps {

inline constexpr std::uint8_t kAccepted = 0x20;
// The cameras answer their upgrade commands at once; their upgrade windows wait without a
// limit, which would leave a silent camera's window open for ever.
inline constexpr std::int64_t kAnswerWaitMs = 10000;

// The camera being flashed, or nullptr when the run's device is not one.
std::shared_ptr<VXKJ1Device> cameraOf(FlashSession& session);
// A failure for a device that is not such a camera.
StepResult notACamera();
// The status an upgrade reply decoded by the family's table carries (an acknowledgement's, or
// the status byte of a reply to a get command), and the image an acknowledgement is about; 0
// for a value that carries none.
std::uint8_t statusOf(const devices::DeviceValue& value);
std::uint8_t imageOf(const devices::DeviceValue& value);
// "status 0x21"
QString statusText(std::uint8_t status);

// Stops the preview of the shared capture session: the camera streams nothing while it takes an
// image over its serial port.
void stopPreview();

// The version a version reply carries: bytes 7 to 9 and the three from `secondPartAt`, each part
// written "%x.%x.%x", joined by "/"; a byte past the report's end reads as 0.
QString versionText(const QByteArray& report, int secondPartAt);
// Asks for the version and waits for its reply: two parts of three bytes, the second at
// `secondPartAt` (10 on the conference cameras, 13 on the QLX family), as "1.a.10/2.0.ff".
StepResult readVersion(FlashSession& session, int secondPartAt, QString* version);
// Reads the version of the camera that came back, tells it to its pages and upgrade view
// (setVersion) and fails when it is still `before`.
StepResult versionVerdict(FlashSession& session, int secondPartAt, const QString& before);

} // namespace conferencesteps
} // namespace firmware
