#pragma once

#include "ShowcaseCatalogue.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class AppDelegate;

namespace showcase {

class ShowcaseWorld;
struct SimulatedProduct;

// A fault the world plays during an upgrade (--fault KIND[@P]).
struct UpgradeFault {
    enum class Kind {
        None,
        Unplug,   // the device leaves at P % of the transfer
        Silence,  // it stops answering at P %
        Garbage,  // it answers nonsense from P %
        Server,   // the firmware download fails with a server error
        Image,    // the served image is corrupted (it does not match the manifest's checksum)
        Stranger, // another device of the same model arrives while the device restarts
        Signal,   // the program is sent SIGTERM at P % of the transfer (a log-out, a shutdown)
    };
    Kind kind = Kind::None;
    int percent = 50;

    // "unplug@50", "server", ...; nullopt when `text` names no fault.
    static std::optional<UpgradeFault> parse(const QString& text);
    QString text() const;
    // Whether the device plays the fault at a share of the transfer (it takes "@P").
    bool atPercent() const { return kind == Kind::Unplug || kind == Kind::Silence || kind == Kind::Garbage; }
    // Whether the fault comes at a share of the transfer.
    bool takesPercent() const { return atPercent() || kind == Kind::Signal; }
};

// What became of the termination signal of a signal@P run: the showcase's quit path notes when
// it ran (main thread).
struct TerminationRecord {
    bool sent = false;
    bool quitRan = false;
    bool quitDuringUpgrade = false; // it ran while an upgrade still held the program's end
    bool toldWhy = false;           // the window said why the end waited
};
TerminationRecord& terminationRecord();

// How an upgrade run ended.
struct UpgradeOutcome {
    bool succeeded = false;
    QString reason;          // why it failed, as the window or the showcase tells it
    double wallSeconds = 0;  // host time from the click to the end
    double worldSeconds = 0; // the world's clock over the same span
    // The one line the showcase prints at the end.
    QString line(const Product& product) const;
};

// Runs one upgrade as a person does it: opens the product's page, presses its update button,
// confirms the offer, and watches the window to its end; the simulator takes the image through the
// real flasher, restarts and comes back with the new version, which the page then shows. With a
// photograph folder the window is photographed at its start, midway and at its end
// (DIR/<product>-upgrade-{start,midway,end}[-<fault>].png). `look`, when given, is called with
// "start" and "midway" at the same two moments, while the run waits for it (the world's clock moves
// only through `pass`).
//
// Threads: main thread; it spins the event loop until the run has ended.
UpgradeOutcome runUpgrade(ShowcaseWorld& world, AppDelegate& delegate, SimulatedProduct& product,
                          const UpgradeFault& fault, const QString& photographFolder,
                          const std::function<void(std::int64_t ms)>& pass,
                          const std::function<void(const QString& moment)>& look = {});

} // namespace showcase
