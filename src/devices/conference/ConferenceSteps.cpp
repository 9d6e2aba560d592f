#include "devices/conference/ConferenceSteps.h"

#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"

namespace firmware::conferencesteps {

std::optional<QString> versionText(const devices::FirmwareVersion& version, SecondVersionPart second)
{
    const QString first = version.part(0);
    const QString other = second == SecondVersionPart::AfterFirst ? version.part(1) : version.furtherPart(0);
    if (first.isNull() || other.isNull()) return std::nullopt;
    return first + QLatin1Char('/') + other;
}

std::shared_ptr<VXKJ1Device> cameraOf(FlashSession& session)
{
    return std::dynamic_pointer_cast<VXKJ1Device>(session.device());
}

StepResult notACamera()
{
    return StepResult::failed(QStringLiteral("not a camera of this family"));
}

std::uint8_t statusOf(const devices::DeviceValue& value)
{
    if (const auto answer = devices::valueAs<devices::Acknowledgement>(value)) return answer->status;
    if (const auto number = devices::valueAs<std::int64_t>(value)) return static_cast<std::uint8_t>(*number);
    if (const auto fields = devices::valueAs<QByteArray>(value); fields && !fields->isEmpty())
        return static_cast<std::uint8_t>(fields->at(0));
    return 0;
}

std::uint8_t imageOf(const devices::DeviceValue& value)
{
    return devices::valueAs<devices::Acknowledgement>(value).value_or(devices::Acknowledgement{}).part.value_or(0);
}

QString statusText(std::uint8_t status)
{
    return QStringLiteral("status 0x%1").arg(status, 2, 16, QLatin1Char('0'));
}

StepResult readVersion(FlashSession& session, SecondVersionPart second, QString* version)
{
    auto camera = cameraOf(session);
    if (!camera) return notACamera();
    if (camera->writeToGetVersion() != 0)
        return StepResult::failed(QStringLiteral("the version request was not written"));
    devices::DecodedReply reply;
    StepResult heard = session.waitForReply(
        ReplyFilter::of({conference::Version},
                        [second](const devices::DecodedReply& candidate) {
                            const auto carried = devices::valueAs<devices::FirmwareVersion>(candidate.value);
                            return carried && versionText(*carried, second);
                        }),
        kAnswerWaitMs, &reply);
    if (!heard.ok()) return heard.within(QStringLiteral("version: "));
    *version = versionText(devices::valueAs<devices::FirmwareVersion>(reply.value).value_or(devices::FirmwareVersion{}),
                           second)
                   .value_or(QString());
    return StepResult::done();
}

StepResult versionVerdict(FlashSession& session, SecondVersionPart second, const QString& before)
{
    QString version;
    if (StepResult read = readVersion(session, second, &version); !read.ok()) return read;
    // The pages and the upgrade view hear of the new version the way they always have.
    if (auto camera = cameraOf(session)) camera->setVersion(version);
    session.reportVersion(version);
    if (version == before)
        return StepResult::failed(QStringLiteral("the camera still reports version %1 after its restart").arg(version));
    VX_LOG_INFO("camera upgrade: version %s, was %s", qUtf8Printable(version), qUtf8Printable(before));
    return StepResult::done();
}

} // namespace firmware::conferencesteps
