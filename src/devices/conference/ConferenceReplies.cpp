#include "devices/conference/ConferenceReplies.h"

namespace conference {

namespace {

constexpr int kCommandOffset = 2;
constexpr int kStatusOffset = 7;

} // namespace

bool carriesWriteErrorMarker(QByteArrayView report)
{
    return report.size() > kStatusOffset && static_cast<std::uint8_t>(report[kStatusOffset]) == kWriteErrorMarker;
}

bool endsWriteErrorWait(QByteArrayView report)
{
    return report.size() > kCommandOffset &&
           static_cast<std::uint8_t>(report[kCommandOffset]) == kRereadAfterErrorCommand;
}

} // namespace conference
