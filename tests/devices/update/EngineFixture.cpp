/*
 * Drives a firmware update engine in tests, with time, device arrivals and removals all under the
 * test's control. The fixture installs a virtual clock and a counting inhibitor as process-wide
 * instances, then builds an engine on a scripted watch that calls its stored handlers directly. A
 * run reports back by two paths: listener callbacks append to a log, and wrapped steps note their
 * names under a mutex as the worker begins them. A second watch forwards real notifications but
 * can queue removals until released. The clock and inhibitor stay installed until the engine is
 * gone.
 */
#include "devices/update/EngineFixture.h"

#include "devices/core/VXHIDDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/Flasher.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/AppContext.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <utility>

namespace firmwaretest {

firmware::DeviceWatch::Token ScriptedDeviceWatch::watch(Handlers handlers)
{
    const Token token = next_++;
    handlers_.emplace(token, std::move(handlers));
    return token;
}

void ScriptedDeviceWatch::unwatch(Token token)
{
    handlers_.erase(token);
}

void ScriptedDeviceWatch::arrive(const VXUSBDevicePtr& device)
{
    // Iterating over a copy lets a handler call watch() or unwatch() without invalidating the
    // loop. A handler unwatched midway is still called in this round.
    const auto copy = handlers_;
    for (const auto& [token, handlers] : copy)
        if (handlers.arrived) handlers.arrived(device);
}

void ScriptedDeviceWatch::remove(const VXUSBDevicePtr& device)
{
    // The record is closed first, so handlers already see it as not open.
    device->setIsOpen(false);
    const auto copy = handlers_;
    for (const auto& [token, handlers] : copy)
        if (handlers.removed) handlers.removed(device);
}

firmware::Flasher StepTrace::follow(firmware::Flasher flasher) const
{
    for (firmware::Step& step : flasher.steps) {
        // Each step holds its own reference to the shared record, so it can still write there
        // after the trace is destroyed.
        step.run = [begun = begun_, name = step.name, run = std::move(step.run)](firmware::FlashSession& session) {
            {
                // The lock ends before the step's body runs; otherwise begun() would block for as
                // long as the step lasts.
                std::lock_guard lock(begun->mutex);
                begun->steps.push_back(name);
            }
            // A step without a function counts as done.
            return run ? run(session) : firmware::StepResult::done();
        };
    }
    return flasher;
}

bool StepTrace::begun(const QString& step) const
{
    std::lock_guard lock(begun_->mutex);
    return std::ranges::find(begun_->steps, step) != begun_->steps.end();
}

firmware::UpdateListener RunLog::listener()
{
    // The callbacks keep a pointer to this log, so it must outlive every call the run makes to
    // them.
    auto onMain = [this] {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++callsOffMain;
    };
    return {
        .phase =
            [this, onMain](firmware::Phase phase, const QString&) {
                onMain();
                phases.push_back(phase);
            },
        .progress =
            [this, onMain](int percent) {
                onMain();
                progress.push_back(percent);
            },
        .finished =
            [this, onMain](const firmware::UpdateResult& result) {
                onMain();
                results.push_back(result);
            },
    };
}

void EngineFixture::SetUp()
{
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    platform::PowerInhibitor::setInstance(inhibitor);
    engine = std::make_unique<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()),
                                                      sharedWatch, firmware::UpdateEngine::createWorker(), clock);
}

void EngineFixture::TearDown()
{
    // The engine goes first, then events it left queued are delivered while the clock and
    // inhibitor are still installed.
    engine.reset();
    testsupport::processPendingEvents();
    VXOSSleepController::manager().enableSleep();
    platform::PowerInhibitor::setInstance(nullptr);
    platform::Clock::setInstance(nullptr);
}

bool EngineFixture::waitForEnd(const RunLog& log)
{
    return testsupport::processEventsUntil([&] {
        // Callbacks that have come due run on each pass, since the end of a run may depend on one.
        clock->runDue();
        return !log.results.empty();
    });
}

void EngineFixture::advance(std::int64_t totalMs, std::int64_t stepMs)
{
    // The last step is shortened to land exactly on the total: 25 ms in steps of 10 moves 10, 10
    // and 5. A step must be above zero or the loop never ends.
    for (std::int64_t done = 0; done < totalMs; done += stepMs) {
        testsupport::processPendingEvents();
        clock->advanceMs(std::min(stepMs, totalMs - done));
    }
    testsupport::processPendingEvents();
}

std::shared_ptr<VXHIDDevice> EngineFixture::makeDevice(std::uint32_t location, const QString& serial,
                                                       std::uint16_t productId)
{
    auto device = std::make_shared<VXHIDDevice>();
    device->setVendor_id(0x328F);
    device->setProduct_id(productId);
    device->setLocationID(location);
    device->setSerial_number(serial);
    device->setIsOpen(true);
    return device;
}

HeldRemovalWatch::HeldRemovalWatch() : inner_(std::make_shared<firmware::NotificationDeviceWatch>()) {}

firmware::DeviceWatch::Token HeldRemovalWatch::watch(Handlers handlers)
{
    // The removal handler needs its own token, which is known only once the inner watch returns,
    // so it reads it through this shared cell.
    auto own = std::make_shared<Token>(0);
    const Token token = inner_->watch({
        .arrived =
            [arrived = handlers.arrived](const VXUSBDevicePtr& device) {
                if (arrived) arrived(device);
            },
        .removed =
            [this, own](const VXUSBDevicePtr& device) {
                if (holding_) {
                    held_.emplace_back(*own, device);
                    return;
                }
                // Looking the handler up at delivery drops removals for a token already unwatched.
                if (auto found = handlers_.find(*own); found != handlers_.end() && found->second.removed)
                    found->second.removed(device);
            },
    });
    *own = token;
    handlers_[token] = std::move(handlers);
    return token;
}

void HeldRemovalWatch::unwatch(Token token)
{
    handlers_.erase(token);
    inner_->unwatch(token);
}

void HeldRemovalWatch::release()
{
    // Holding ends before delivery, so a removal heard meanwhile passes straight through instead
    // of being queued again.
    holding_ = false;
    const std::vector<std::pair<Token, VXUSBDevicePtr>> removals = std::exchange(held_, {});
    // With removals held for tokens 1 and 2, and 1 since unwatched, only 2 is told.
    for (const auto& [token, device] : removals)
        if (auto found = handlers_.find(token); found != handlers_.end() && found->second.removed)
            found->second.removed(device);
}

} // namespace firmwaretest
