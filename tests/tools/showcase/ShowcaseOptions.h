#pragma once

#include "ShowcaseCatalogue.h"
#include "ShowcaseUpgrade.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace showcase {

// The command line of the showcase (usage() is its --help text). It is read before anything of
// the window system is made, so --help and --list work without a display.
struct Options {
    bool help = false;
    bool list = false;
    std::vector<const Product*> devices; // simulated products to plug, each once, in order
    const Product* upgrade = nullptr;
    // --fault KIND[@P]: what goes wrong during the --upgrade run.
    UpgradeFault fault;
    // --timing SEED: the --upgrade run's world delivers what a real machine may, as the seed
    // chooses (late and skewed discovery, a held main loop, late answers, held workers).
    std::optional<std::uint64_t> timingSeed;
    QString screenshotFolder;
    QString language = QStringLiteral("en");
    // --part K/N: of the chosen products only the K-th, (K+N)-th, ... (1-based), so that a long
    // photograph run splits into parallel ones.
    int partIndex = 1;
    int partCount = 1;
    unsigned languageType = 3;
    // --stall-probe: measure how long the main thread stays away from its event loop (the start,
    // each page of --tour, the --upgrade run) and say the longest; --stall-limit MS fails the run
    // when a stretch is longer.
    bool stallProbe = false;
    std::optional<std::int64_t> stallLimitMs;
    // --tour: opens every chosen product's page in turn (plugged, read, unplugged), then ends.
    bool tour = false;
    // --services absent|slow|present: the desktop services the application meets (keyring, audio
    // server, camera); unset, an in-memory keyring and the desktop's own audio server.
    QString services;
    // Lines to show before starting: products skipped for want of a simulator.
    QStringList notes;
    // Non-empty: the command line is wrong (exit code 2).
    QString error;
};

Options parseArguments(const QStringList& arguments);
// The --help text: what the program is, then every option on one line.
QStringList usage();

} // namespace showcase
