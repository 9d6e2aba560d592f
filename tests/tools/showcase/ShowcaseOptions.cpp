/*
 * Turns the showcase's argument list into one Options value and supplies the texts that go with
 * it: the help, the written form of a fault and the result line of an upgrade. parseArguments()
 * walks the list once from left to right, looks device names up through resolve() and gathers
 * products through addDevice(), which keeps each of them once. Checks that depend on more than one
 * option run after the walk, so options may come in any order. Problems are not thrown or printed
 * here: a wrong command line fills Options::error, the first one found ending the walk, while a
 * product without a simulator adds a line to Options::notes.
 */
#include "ShowcaseOptions.h"

#include <algorithm>
#include <optional>

namespace showcase {

namespace {

struct Language {
    const char* code;
    unsigned type;
};
// Codes have to be lower case, because the argument is lowered before it is compared with them.
// The "en" row repeats the defaults of Options ("en" and 3), so a run without --language equals
// one with --language en; change both together.
constexpr Language kLanguages[] = {{"en", 3}, {"de", 5}, {"ru", 10}};

// Products are compared by address, not by name, so both callers have to pass pointers to the same
// catalogue entries. A repeated product keeps its first position, which matters for the order of
// plugging and for --part.
void addDevice(Options& options, const Product* product)
{
    if (std::find(options.devices.begin(), options.devices.end(), product) == options.devices.end()) {
        options.devices.push_back(product);
    }
}

// The simulated product `name` names; sets the error or a note when there is none.
const Product* resolve(Options& options, const QString& name)
{
    const Lookup lookup = lookUp(name);
    // No match at all is an error and ends the parsing; the close matches are added only when
    // there are some, so the message never carries an empty list.
    if (lookup.matches.empty()) {
        options.error = QStringLiteral("unknown device \"%1\"").arg(name);
        if (!lookup.closeMatches.isEmpty()) {
            options.error += QStringLiteral("; close matches: ") + lookup.closeMatches.join(QStringLiteral(", "));
        }
        options.error += QStringLiteral(" (--list shows every product)");
        return nullptr;
    }
    // When a name fits several products, the first match is taken.
    const Product* product = lookup.matches.front();
    // This is a note rather than an error: --device then carries on with the next argument, while
    // --upgrade sees the null result with an empty error and raises its own.
    if (!product->canSimulate()) {
        options.notes
            << QStringLiteral("skipped: %1 (type %2) has no simulator yet").arg(product->name).arg(product->type);
        return nullptr;
    }
    return product;
}

} // namespace

Options parseArguments(const QStringList& arguments)
{
    Options options;
    bool all = false;
    // The walk starts at 1, leaving out the first entry, the program's own name. The test on the
    // error stops at the first mistake, so a later one cannot overwrite its message.
    for (qsizetype i = 1; i < arguments.size() && options.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        // Each option whose branch reads arguments[++i] must be listed here. The check below is
        // what keeps that read inside the list, for example when "--device" is the last word. The
        // value is taken as it stands, even when it looks like another option.
        const bool takesValue = argument == QLatin1String("--device") || argument == QLatin1String("--upgrade") ||
                                argument == QLatin1String("--screenshots") || argument == QLatin1String("--language") ||
                                argument == QLatin1String("--part") || argument == QLatin1String("--fault") ||
                                argument == QLatin1String("--timing") || argument == QLatin1String("--stall-limit") ||
                                argument == QLatin1String("--services");
        if (takesValue && i + 1 >= arguments.size()) {
            options.error = QStringLiteral("%1 needs a value").arg(argument);
            break;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Only a flag is set and parsing goes on, so a wrong option after --help still fills
            // the error; the caller has to choose between the two.
            options.help = true;
        } else if (argument == QLatin1String("--list")) {
            options.list = true;
        } else if (argument == QLatin1String("--all")) {
            all = true;
        } else if (argument == QLatin1String("--device")) {
            if (const Product* product = resolve(options, arguments[++i])) {
                addDevice(options, product);
            }
        } else if (argument == QLatin1String("--upgrade")) {
            const QString name = arguments[++i];
            if (const Product* product = resolve(options, name)) {
                // An empty string means that nothing speaks against the upgrade. This reason is
                // asked for before the firmware check, so a product that fails both reports why it
                // cannot be upgraded.
                if (const QString why = product->whyNoUpgrade(); !why.isEmpty()) {
                    options.error = QStringLiteral("%1 (type %2) cannot be upgraded: %3")
                                        .arg(product->name)
                                        .arg(product->type)
                                        .arg(why);
                } else if (!product->hasFirmware()) {
                    options.error = QStringLiteral("%1 (type %2) has no simulated firmware upgrade yet")
                                        .arg(product->name)
                                        .arg(product->type);
                } else {
                    // Reached only by a product that can be simulated, may be upgraded and has
                    // firmware. It is plugged as well, without a separate --device. If --upgrade
                    // is repeated, the last product is the one upgraded, but the earlier ones stay
                    // among the devices.
                    options.upgrade = product;
                    addDevice(options, product);
                }
            } else if (options.error.isEmpty()) {
                options.error = QStringLiteral("\"%1\" cannot be simulated yet").arg(name);
            }
        } else if (argument == QLatin1String("--fault")) {
            if (const std::optional<UpgradeFault> fault = UpgradeFault::parse(arguments[++i])) {
                options.fault = *fault;
            } else {
                options.error = QStringLiteral(
                                    "unknown fault \"%1\" (unplug@P, silence@P, garbage@P, server, image, "
                                    "stranger or signal@P)")
                                    .arg(arguments[i]);
            }
        } else if (argument == QLatin1String("--timing")) {
            // The flag is needed because toULongLong() returns 0 on failure too, and 0 is a valid
            // seed.
            bool read = false;
            const std::uint64_t seed = arguments[++i].toULongLong(&read);
            if (read) {
                options.timingSeed = seed;
            } else {
                options.error = QStringLiteral("--timing needs a seed (a whole number), not \"%1\"").arg(arguments[i]);
            }
        } else if (argument == QLatin1String("--stall-probe")) {
            options.stallProbe = true;
        } else if (argument == QLatin1String("--stall-limit")) {
            bool read = false;
            const qint64 limit = arguments[++i].toLongLong(&read);
            // Zero and negative limits are refused. A limit also switches the probe on, since
            // there would be nothing to compare without measuring: "--stall-limit 200" alone sets
            // both fields.
            if (read && limit > 0) {
                options.stallLimitMs = limit;
                options.stallProbe = true;
            } else {
                options.error = QStringLiteral("--stall-limit needs milliseconds, not \"%1\"").arg(arguments[i]);
            }
        } else if (argument == QLatin1String("--tour")) {
            options.tour = true;
        } else if (argument == QLatin1String("--services")) {
            options.services = arguments[++i].toLower();
            if (options.services != QLatin1String("absent") && options.services != QLatin1String("slow") &&
                options.services != QLatin1String("present")) {
                options.error = QStringLiteral("--services is absent, slow or present, not \"%1\"").arg(arguments[i]);
            }
        } else if (argument == QLatin1String("--screenshots")) {
            options.screenshotFolder = arguments[++i];
        } else if (argument == QLatin1String("--part")) {
            const QStringList numbers = arguments[++i].split(QLatin1Char('/'));
            bool indexRead = false;
            bool countRead = false;
            // Anything but exactly two pieces leaves both flags false and so ends in the error
            // below: "2/3" gives 2 and 3, while "2" and "1/2/3" are refused.
            options.partIndex = numbers.size() == 2 ? numbers[0].toInt(&indexRead) : 0;
            options.partCount = numbers.size() == 2 ? numbers[1].toInt(&countRead) : 0;
            // The slicing at the end relies on these bounds: an index of 0 would wrap round when
            // turned into an unsigned start, and a count of 0 would make a step that never
            // advances.
            if (!indexRead || !countRead || options.partCount < 1 || options.partIndex < 1 ||
                options.partIndex > options.partCount) {
                options.error = QStringLiteral("--part needs K/N with 1 <= K <= N, not \"%1\"").arg(arguments[i]);
            }
        } else if (argument == QLatin1String("--language")) {
            options.language = arguments[++i].toLower();
            const auto* found = std::find_if(std::begin(kLanguages), std::end(kLanguages), [&](const Language& l) {
                return options.language == QLatin1String(l.code);
            });
            if (found == std::end(kLanguages)) {
                options.error = QStringLiteral("unknown language \"%1\" (en, de or ru)").arg(options.language);
            } else {
                options.languageType = found->type;
            }
        } else {
            options.error = QStringLiteral("unknown option \"%1\"").arg(argument);
        }
    }
    // Done after the walk, so products named with --device or --upgrade come first wherever --all
    // stands. With a catalogue of A, B, C, "--all --device B" gives B, A, C.
    if (all && options.error.isEmpty()) {
        for (const Product& product : products()) {
            if (product.canSimulate()) {
                // The address outlives this loop inside the returned Options, so products() has to
                // refer to storage that lives at least as long.
                addDevice(options, &product);
            } else {
                options.notes
                    << QStringLiteral("skipped: %1 (type %2) has no simulator yet").arg(product.name).arg(product.type);
            }
        }
    }
    // Checked only now so that --fault may stand before --upgrade. Kind::None can only be the
    // default here, as the parser's table has no word for it.
    if (options.fault.kind != UpgradeFault::Kind::None && options.upgrade == nullptr && options.error.isEmpty()) {
        options.error = QStringLiteral("--fault needs --upgrade");
    }
    // This asks whether a seed was given, not whether it is nonzero, so "--timing 0" needs
    // --upgrade too.
    if (options.timingSeed && options.upgrade == nullptr && options.error.isEmpty()) {
        options.error = QStringLiteral("--timing needs --upgrade");
    }
    // Runs last, on the complete list without duplicates, so that parts 1 to N of the same command
    // line share out all products with none twice. For five devices A to E, "--part 2/3" starts at
    // position 1 and steps by 3, giving B and E. An index beyond the number of devices gives an
    // empty list.
    if (options.partCount > 1 && options.error.isEmpty()) {
        std::vector<const Product*> part;
        for (std::size_t i = static_cast<std::size_t>(options.partIndex - 1); i < options.devices.size();
             i += static_cast<std::size_t>(options.partCount)) {
            part.push_back(options.devices[i]);
        }
        options.devices = std::move(part);
    }
    return options;
}

// Reads KIND or KIND@P, ignoring case and outer spaces, and returns nullopt for anything else. The
// words must stay in step with text() and with the list in the error message of --fault.
std::optional<UpgradeFault> UpgradeFault::parse(const QString& text)
{
    static const std::pair<const char*, Kind> kKinds[] = {
        {"unplug", Kind::Unplug}, {"silence", Kind::Silence},   {"garbage", Kind::Garbage}, {"server", Kind::Server},
        {"image", Kind::Image},   {"stranger", Kind::Stranger}, {"signal", Kind::Signal},
    };
    // Splitting yields at least one piece even for empty text, so front() below has something to
    // read.
    const QStringList parts = text.trimmed().toLower().split(QLatin1Char('@'));
    for (const auto& [name, kind] : kKinds) {
        if (parts.front() != QLatin1String(name)) {
            continue;
        }
        UpgradeFault fault;
        fault.kind = kind;
        // The kind is set beforehand because takesPercent() is asked of this very fault.
        // "unplug@40" gives 40, and "unplug" alone keeps the default percent of UpgradeFault.
        // "unplug@" fails as a number, and "unplug@1@2" has too many pieces; a percent on a kind
        // that takes none also lands in the refusal below.
        if (parts.size() == 2 && fault.takesPercent()) {
            bool read = false;
            fault.percent = parts[1].toInt(&read);
            // Both ends count: 0 and 100 are accepted, -1 and 101 are not.
            if (!read || fault.percent < 0 || fault.percent > 100) {
                return std::nullopt;
            }
        } else if (parts.size() != 1) {
            return std::nullopt;
        }
        return fault;
    }
    return std::nullopt;
}

// Writes the form that parse() reads. The percent is written out even if the user left it away, so
// the text shows the value in force; no fault gives an empty string.
QString UpgradeFault::text() const
{
    switch (kind) {
        case Kind::None:
            return {};
        case Kind::Unplug:
            return QStringLiteral("unplug@%1").arg(percent);
        case Kind::Silence:
            return QStringLiteral("silence@%1").arg(percent);
        case Kind::Garbage:
            return QStringLiteral("garbage@%1").arg(percent);
        case Kind::Server:
            return QStringLiteral("server");
        case Kind::Image:
            return QStringLiteral("image");
        case Kind::Stranger:
            return QStringLiteral("stranger");
        case Kind::Signal:
            return QStringLiteral("signal@%1").arg(percent);
    }
    // The switch has no default, which lets a compiler warn when a new Kind is not handled; this
    // return serves only a value outside the listed ones.
    return {};
}

QString UpgradeOutcome::line(const Product& product) const
{
    const QString who = QStringLiteral("upgrade %1 (type %2)").arg(product.name).arg(product.type);
    if (succeeded) {
        // One decimal is kept: 12.34 seconds reads "succeeded in 12.3 s".
        return QStringLiteral("%1: succeeded in %2 s").arg(who).arg(wallSeconds, 0, 'f', 1);
    }
    // The two-argument arg() fills both places in one pass, so something like "%1" inside the
    // reason stays plain text.
    return QStringLiteral("%1: failed: %2").arg(who, reason.isEmpty() ? QStringLiteral("no reason given") : reason);
}

// One entry per output line, with longer descriptions continued in entries of their own. Nothing
// ties this text to the branches of parseArguments(), so a new option, value or default has to be
// entered in both.
QStringList usage()
{
    return {
        QStringLiteral("Usage: kestrova_showcase [OPTION]..."),
        QStringLiteral("Runs the application over simulated devices in a throw-away home folder; a side window"),
        QStringLiteral("plugs and unplugs them. Without a display the windows are drawn off screen, unseen: there"),
        QStringLiteral("only a photograph run (--screenshots DIR) is of use."),
        QString(),
        QStringLiteral(
            "  --device NAME      plug this product (repeatable; a type number or a product name, any case)"),
        QStringLiteral("  --all              plug one of every product"),
        QStringLiteral("  --list             list every product with its type, family, page class and simulator"),
        QStringLiteral("  --upgrade NAME     plug this product, press its update button, confirm, and run the upgrade"),
        QStringLiteral("                     to its end; prints \"upgrade <product> (type N): succeeded in S s\" or"),
        QStringLiteral(
            "                     \"... failed: <reason>\" (exit 0 on success only; without a display it ends"),
        QStringLiteral("                     by itself, as it does with --screenshots, which photographs the window)"),
        QStringLiteral(
            "  --fault KIND       in an upgrade run: unplug@P, silence@P or garbage@P (the device leaves, stops"),
        QStringLiteral("                     answering or answers nonsense at P % of the transfer), server (the"),
        QStringLiteral("                     download fails), image (a corrupted image), stranger (another device of"),
        QStringLiteral("                     the same model arrives during the restart), signal@P (the program is"),
        QStringLiteral("                     sent SIGTERM at P %: it ends once the upgrade may stop without harm)"),
        QStringLiteral(
            "  --timing SEED      in an upgrade run: the world delivers what a real machine may, as the seed"),
        QStringLiteral("                     chooses: USB and HID events late and skewed by up to a second, the main"),
        QStringLiteral("                     loop held up to half a second, a worker held while its answer and the"),
        QStringLiteral("                     removal after it are handled, answers at the last moment of their limit;"),
        QStringLiteral("                     the same seed plays the same choices again (a failure prints its seed)"),
        QStringLiteral(
            "  --screenshots DIR  photograph each chosen product's page as DIR/<product>-<language>.png, exit"),
        QStringLiteral("  --language CODE    the language of the run: en, de or ru (default en)"),
        QStringLiteral(
            "  --part K/N         of the chosen products only every N-th, from the K-th (splits a photograph run)"),
        QStringLiteral("  --tour             open each chosen product's page in turn (plugged, read, unplugged), exit"),
        QStringLiteral("  --stall-probe      say the longest time the main thread stayed away from its event loop"),
        QStringLiteral("                     (at the start, on the tour's pages, in the upgrade run) and where"),
        QStringLiteral("  --stall-limit MS   measure as the probe does, and fail the run when a stretch is longer"),
        QStringLiteral("  --services KIND    the desktop services met: absent, slow (a keyring answering after 5 s,"),
        QStringLiteral("                     an audio server that never answers, a camera whose start takes 2 s)"),
        QStringLiteral("                     or present (default: an in-memory keyring and the desktop's audio)"),
        QStringLiteral("  --help             show this text"),
    };
}

} // namespace showcase
