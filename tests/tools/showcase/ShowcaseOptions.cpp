#include "ShowcaseOptions.h"

#include <algorithm>

namespace showcase {

namespace {

struct Language {
    const char* code;
    unsigned type;
};
constexpr Language kLanguages[] = {{"en", 3}, {"de", 5}, {"ru", 10}};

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
    if (lookup.matches.empty()) {
        options.error = QStringLiteral("unknown device \"%1\"").arg(name);
        if (!lookup.closeMatches.isEmpty()) {
            options.error += QStringLiteral("; close matches: ") + lookup.closeMatches.join(QStringLiteral(", "));
        }
        options.error += QStringLiteral(" (--list shows every product)");
        return nullptr;
    }
    const Product* product = lookup.matches.front();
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
    for (qsizetype i = 1; i < arguments.size() && options.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        const bool takesValue = argument == QLatin1String("--device") || argument == QLatin1String("--upgrade") ||
                                argument == QLatin1String("--screenshots") || argument == QLatin1String("--language");
        if (takesValue && i + 1 >= arguments.size()) {
            options.error = QStringLiteral("%1 needs a value").arg(argument);
            break;
        }
        if (argument == QLatin1String("--list")) {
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
                if (!product->hasFirmware()) {
                    options.error = QStringLiteral("%1 (type %2) has no simulated firmware upgrade yet")
                                        .arg(product->name)
                                        .arg(product->type);
                } else {
                    options.upgrade = product;
                    addDevice(options, product);
                }
            } else if (options.error.isEmpty()) {
                options.error = QStringLiteral("\"%1\" cannot be simulated yet").arg(name);
            }
        } else if (argument == QLatin1String("--screenshots")) {
            options.screenshotFolder = arguments[++i];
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
    if (all && options.error.isEmpty()) {
        for (const Product& product : products()) {
            if (product.canSimulate()) {
                addDevice(options, &product);
            } else {
                options.notes
                    << QStringLiteral("skipped: %1 (type %2) has no simulator yet").arg(product.name).arg(product.type);
            }
        }
    }
    return options;
}

} // namespace showcase
