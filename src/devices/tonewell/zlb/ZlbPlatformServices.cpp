#include "devices/tonewell/zlb/ZlbPlatformServices.h"

#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/crypto/Crypto.h"

#include <algorithm>
#include <cstdio>

namespace zlb {

std::shared_ptr<ZlbPlatformServices> ZlbPlatformServices::create()
{
    return std::shared_ptr<ZlbPlatformServices>(new ZlbPlatformServices(platform::Clock::shared()));
}

ZlbPlatformServices::ZlbPlatformServices(std::shared_ptr<platform::Clock> clock) : clock_(std::move(clock)) {}

std::int64_t ZlbPlatformServices::nowMs()
{
    return clock_->nowMs();
}

void ZlbPlatformServices::sleepMs(std::int64_t delayMs)
{
    clock_->sleepMs(delayMs);
}

void ZlbPlatformServices::after(std::int64_t delayMs, std::function<void()> task)
{
    platform::DispatchQueue::global().after(delayMs, std::move(task));
}

void ZlbPlatformServices::log(LogLevel level, const std::string& message)
{
    const int vxLevel = level == LogLevel::Error  ? VXLogger::Error
                        : level == LogLevel::Info ? VXLogger::Info
                                                  : VXLogger::Debug;
    VXLogger::callSite(vxLevel, __FILE__, __LINE__, QString::fromStdString(message));
}

void ZlbPlatformServices::print(const std::string& text)
{
    // The library's own progress text, kept as it is (without its line end) in the log.
    QString line = QString::fromStdString(text);
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!line.isEmpty()) VX_LOG_DEBUG(line);
}

std::array<std::uint8_t, 16> ZlbPlatformServices::md5(const std::uint8_t* data, std::size_t size)
{
    // The image stays where it is: the digest reads it in place.
    const QByteArray digest = platform::Crypto::md5(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    std::array<std::uint8_t, 16> result{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(digest.constData()),
                std::min<std::size_t>(result.size(), static_cast<std::size_t>(digest.size())), result.begin());
    return result;
}

} // namespace zlb
