#pragma once

#include "devices/command/DeviceValue.h"
#include "devices/update/UpdateResult.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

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

// Where a camera keeps the second part of its version in the version reply [7, 2, 9, ...]: right
// after the first (the conference cameras, bytes 10-12) or past the six bytes the whole family
// fills (the QLX family, bytes 13-15: the version row's further bytes).
enum class SecondVersionPart : std::uint8_t { AfterFirst, Further };

// The version a decoded version reply carries: the first part and the second where `second`
// says, each written "%x.%x.%x", joined by "/" ("1.a.10/2.0.ff"); std::nullopt when the reply did
// not carry the second part.
std::optional<QString> versionText(const devices::FirmwareVersion& version, SecondVersionPart second);
// Asks for the version and waits for the reply that carries both its parts, decoded by the
// family's table; a reply without the second part is passed over.
StepResult readVersion(FlashSession& session, SecondVersionPart second, QString* version);
// Reads the version of the camera that came back, tells it to its pages and upgrade view
// (setVersion) and fails when it is still `before`.
StepResult versionVerdict(FlashSession& session, SecondVersionPart second, const QString& before);

} // namespace conferencesteps
} // namespace firmware
