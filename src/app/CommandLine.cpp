#include "app/CommandLine.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace app {

namespace {

// Qt's own options, which its application object takes from the command line: those followed by a
// value, and those that stand alone. Qt reads "--name" as "-name", and some also as "-name=value".
constexpr std::array<std::string_view, 15> kQtOptionsWithValue = {
    "platform",  "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry", "qwindowtitle",
    "title",     "qwindowicon",        "icon",          "session", "display",         "name",     "style",
    "stylesheet"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "nograb",      "dograb",
                                                      "sync",    "widgetcount", "testability"};
constexpr std::array<std::string_view, 3> kQtOptionsWithJoinedValue = {"style", "stylesheet", "qmljsdebugger"};

template <std::size_t N>
bool isOneOf(const QString& name, const std::array<std::string_view, N>& names)
{
    for (std::string_view candidate : names) {
        if (name == QLatin1String(candidate.data(), static_cast<qsizetype>(candidate.size()))) {
            return true;
        }
    }
    return false;
}

CommandLine::Answer refusal(const QString& why)
{
    return {CommandLine::kUsageError,
            {},
            QStringLiteral("kestrova: %1\nTry \"kestrova --help\" for the options.\n").arg(why)};
}

void write(std::FILE* stream, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: kestrova [options]\n"
        "\n"
        "The companion application for USB conference devices: cameras, speakerphones, headsets,\n"
        "audio adapters and the mute button. It finds them when they are plugged in, shows and\n"
        "changes their settings, and updates their firmware.\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this text and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Qt's own options (-platform, -display, -style and the others) are passed on to Qt.\n"
        "A second start brings the running program's window to the front.\n"
        "\n"
        "Files: ~/Documents/KESTROVA/logs (one log a day), $XDG_CONFIG_HOME/Kestrova/services.json\n"
        "(the addresses of the maker's services; else /etc/kestrova/services.json).\n");
}

std::optional<CommandLine::Answer> CommandLine::answer(const QStringList& arguments, const QString& version)
{
    std::optional<Answer> ownAnswer;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            ownAnswer = ownAnswer ? ownAnswer : Answer{0, usage(), {}};
            continue;
        }
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            ownAnswer = ownAnswer ? ownAnswer : Answer{0, QStringLiteral("Kestrova %1\n").arg(version), {}};
            continue;
        }
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-") ||
            argument == QLatin1String("--")) {
            return refusal(QStringLiteral("unexpected argument \"%1\": the program takes none").arg(argument));
        }
        // One or two dashes: Qt reads both the same way.
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals > 0 && isOneOf(name.left(equals), kQtOptionsWithJoinedValue)) {
            continue;
        }
        if (isOneOf(name, kQtFlags)) {
            continue;
        }
        if (isOneOf(name, kQtOptionsWithValue)) {
            if (i + 1 >= arguments.size()) {
                return refusal(QStringLiteral("the option \"%1\" needs a value").arg(argument));
            }
            ++i;
            continue;
        }
        return refusal(QStringLiteral("unknown option \"%1\"").arg(argument));
    }
    // A refusal anywhere on the line wins over --help: the line as a whole was not understood.
    return ownAnswer;
}

std::optional<int> CommandLine::answer(int argc, char* argv[], const QString& version)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const std::optional<Answer> answered = answer(arguments, version);
    if (!answered) {
        return std::nullopt;
    }
    // The answer a person at a terminal asked for: standard output for the usage and the version,
    // standard error for a refusal. It is not a log line (nothing is logged: the logger would make
    // its folder in the home folder).
    write(stdout, answered->output);
    write(stderr, answered->error);
    return answered->exitStatus;
}

} // namespace app
