/*
 * Prepares the desktop services a run is to meet, times how long the main thread stays away from
 * its event loop, and tours the product pages as timed stages. ShowcaseServices works in two
 * steps: its constructor settles PULSE_SERVER, and install() later puts the keychain and the power
 * inhibitor into a world that already exists. Both steps leave notes that describe() joins for the
 * report. ShowcaseStallReport carries the longest stretch and the failure flag from stage to stage
 * until finish() gives the verdict.
 */
#include "ShowcaseStall.h"

#include "ShowcaseLoop.h"
#include "ShowcasePageVisit.h"
#include "ShowcaseWorld.h"

#include "platform/keychain/Keychain.h"
#include "platform/power/DBusPowerInhibitor.h"
#include "support/StallProbe.h"
#include "support/dbus/DBusDaemon.h"
#include "support/dbus/FakePowerServices.h"
#include "support/keychain/MemoryKeychain.h"
#include "support/pulse/PulseDaemon.h"

namespace showcase {

// Only "absent" and "slow" are compared by name, so another non-empty kind gets the working
// services of "present". PULSE_SERVER is changed for the whole process, and nothing here puts the
// former value back.
ShowcaseServices::ShowcaseServices(const QString& kind) : kind_(kind)
{
    if (kind_.isEmpty()) {
        return;
    }
    if (kind_ == QLatin1String("absent")) {
        qputenv("PULSE_SERVER", "unix:/nonexistent/kestrova-showcase/pulse/native");
        audioNote_ = QStringLiteral("no audio server");
        return;
    }
    if (!testsupport::PulseDaemon::available()) {
        audioNote_ = QStringLiteral("no audio server (pulseaudio is not installed)");
        qputenv("PULSE_SERVER", "unix:/nonexistent/kestrova-showcase/pulse/native");
        return;
    }
    pulse_ = std::make_unique<testsupport::PulseDaemon>();
    QString error;
    if (!pulse_->start(&error)) {
        printLine(stderr, QStringLiteral("the private audio server did not start: ") + error);
        audioNote_ = QStringLiteral("no audio server (it did not start)");
        return;
    }
    qputenv("PULSE_SERVER", pulse_->serverAddress().toLocal8Bit());
    // The daemon is paused only after it has started and its address is known. Clients therefore
    // find a socket and wait on it, whereas in the "absent" case connecting fails.
    if (kind_ == QLatin1String("slow")) {
        pulse_->pause();
        audioNote_ = QStringLiteral("an audio server that never answers");
    } else {
        audioNote_ = QStringLiteral("an audio server");
    }
}

ShowcaseServices::~ShowcaseServices()
{
    // The fake services go before the bus they were given the address of. This body runs ahead of
    // the member destructors, so a paused daemon is running again by the time the destructor of
    // pulse_ has to deal with it.
    power_.reset();
    bus_.reset();
    if (pulse_) {
        pulse_->resume();
    }
}

void ShowcaseServices::install(ShowcaseWorld& world)
{
    if (kind_.isEmpty()) {
        return;
    }
    auto keychain = std::make_shared<testsupport::MemoryKeychain>();
    // The sleep inhibitor of an upgrade talks to power services on a bus of the run's own.
    if (testsupport::DBusDaemon::available()) {
        bus_ = std::make_unique<testsupport::DBusDaemon>();
        QString error;
        if (bus_->start(&error)) {
            if (kind_ != QLatin1String("absent")) {
                power_ = std::make_unique<testsupport::FakePowerServices>(bus_->address(), true, true);
                if (kind_ == QLatin1String("slow")) {
                    power_->setReplyDelayMs(kSlowBusServiceMs);
                }
            }
            // Session and system bus are the same private one, so a single fake can stand for
            // services that normally live on either. With "absent" the inhibitor is still
            // installed, but nobody on that bus answers for them.
            platform::DBusPowerInhibitor::Options options;
            options.sessionBusAddress = bus_->address();
            options.systemBusAddress = bus_->address();
            world.environment().context().set<platform::PowerInhibitor>(
                std::make_shared<platform::DBusPowerInhibitor>(options));
            busNote_ = kind_ == QLatin1String("absent") ? QStringLiteral("no power services on the bus")
                       : kind_ == QLatin1String("slow")
                           ? QStringLiteral("power services answering after %1 s").arg(kSlowBusServiceMs / 1000)
                           : QStringLiteral("power services");
        } else {
            printLine(stderr, QStringLiteral("the private session bus did not start: ") + error);
            bus_.reset();
        }
    }
    if (busNote_.isEmpty()) {
        busNote_ = QStringLiteral("a simulated sleep inhibitor (dbus-daemon is not installed)");
    }
    // A stored sign-in, so that the start asks the keyring for it.
    (void)keychain->writePassword(QStringLiteral("token"), QStringLiteral("showcase-token"));
    // The token has to be written before this point: an unreachable keychain would refuse the
    // write, and a slow one would delay it.
    if (kind_ == QLatin1String("absent")) {
        keychain->setReachable(false);
    } else if (kind_ == QLatin1String("slow")) {
        keychain->setAnswerDelayMs(kSlowKeyringMs);
        world.capture()->setStartDelayMs(kSlowCameraStartMs);
    }
    world.environment().context().set<platform::Keychain>(keychain);
}

QString ShowcaseServices::describe() const
{
    if (kind_ == QLatin1String("absent")) {
        return QStringLiteral("absent services: no keyring, %1, %2").arg(audioNote_, busNote_);
    }
    // Each arg() call fills the lowest-numbered places still open, so the calls must keep this
    // order. The seconds come from an integer division: 5000 ms gives 5, but 1500 ms would read 1.
    if (kind_ == QLatin1String("slow")) {
        return QStringLiteral("slow services: a keyring answering after %1 s, %2, %3, cameras starting in %4 s")
            .arg(kSlowKeyringMs / 1000)
            .arg(audioNote_, busNote_)
            .arg(kSlowCameraStartMs / 1000);
    }
    return QStringLiteral("present services: a keyring, %1, %2").arg(audioNote_, busNote_);
}

ShowcaseStallReport::ShowcaseStallReport(bool on, std::optional<std::int64_t> limitMs) : on_(on), limitMs_(limitMs)
{
    if (on_ && testsupport::StallProbe::current() != nullptr) {
        testsupport::StallProbe::current()->arm();
    }
}

void ShowcaseStallReport::begin()
{
    if (on_ && testsupport::StallProbe::current() != nullptr) {
        testsupport::StallProbe::current()->reset();
    }
}

// Leaves the probe reset, so a following stage starts from nothing even without begin(). Does
// nothing when the report is off or no probe exists.
void ShowcaseStallReport::end(const QString& stage)
{
    testsupport::StallProbe* probe = testsupport::StallProbe::current();
    if (!on_ || probe == nullptr) {
        return;
    }
    const testsupport::StallProbe::Stall stall = probe->longest();
    printLine(stdout, QStringLiteral("stall: %1: %2").arg(stage, stall.describe()));
    if (stall.ms > longestMs_) {
        longestMs_ = stall.ms;
        longestStage_ = stage;
    }
    // A stretch equal to the limit still passes: with a limit of 200 ms, 200 is fine and 201
    // fails. The flag is never cleared, so one such stage decides finish(); without a limit it
    // cannot be set.
    if (limitMs_ && stall.ms > *limitMs_) {
        exceeded_ = true;
        printLine(stderr, QStringLiteral("FAILED: the main thread stayed away from its event loop for %1 ms in %2 "
                                         "(limit %3 ms); its stack then:")
                              .arg(stall.ms)
                              .arg(stage)
                              .arg(*limitMs_));
        for (const QString& frame : stall.stack) {
            printLine(stderr, QStringLiteral("    ") + frame);
        }
    }
    probe->reset();
}

bool ShowcaseStallReport::finish()
{
    if (!on_) {
        return true;
    }
    printLine(stdout, QStringLiteral("stall: longest %1 ms (%2)").arg(longestMs_).arg(longestStage_));
    return !exceeded_;
}

int tourPages(ShowcaseWorld& world, AppDelegate& delegate, ShowcaseStallReport& stalls)
{
    int failures = 0;
    for (const auto& simulated : world.simulated()) {
        // The stage begins before the visit is constructed, so that opening the page is measured
        // too.
        stalls.begin();
        ShowcasePageVisit visit(world, delegate, *simulated);
        if (visit.page() == nullptr) {
            printLine(stderr, QStringLiteral("FAILED: %1: its page did not open").arg(visit.who()));
            ++failures;
        }
        // Runs even when the page did not open, so one product can add two failures. Stalls beyond
        // the limit are not counted here; the caller learns of them from finish().
        if (!visit.leave()) {
            printLine(stderr, QStringLiteral("FAILED: %1: its page stayed after the removal").arg(visit.who()));
            ++failures;
        }
        stalls.end(QStringLiteral("page ") + visit.who());
    }
    printLine(stdout, QStringLiteral("%1 pages visited, %2 failures").arg(world.simulated().size()).arg(failures));
    return failures == 0 ? 0 : 1;
}

} // namespace showcase
