#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// What `kestrova` does with its command line, decided before anything else of the program starts:
// `--help` (`-h`) and `--version` (`-v`) answer on standard output and end the program; an option of
// its own or of Qt's (`-platform`, `-display`, `-style` and the rest, in their single- or
// double-dash forms) goes on to the start-up; anything else is refused with a line on standard
// error that names it. Nothing here reads or writes a file, the settings or a running program.
//
// Threads: main thread, before the application object exists.
class CommandLine {
public:
    // Exit status of a refused command line (the conventional one of a usage error).
    static constexpr int kUsageError = 2;

    struct Answer {
        int exitStatus = 0;
        // What goes to standard output (the usage or the version) or to standard error (why the
        // command line was refused).
        QString output;
        QString error;
    };

    // The answer to `arguments` (the program's name first); nullopt when the program should start.
    static std::optional<Answer> answer(const QStringList& arguments, const QString& version);
    // The same for main()'s arguments, written out: the exit status when the program should end.
    static std::optional<int> answer(int argc, char* argv[], const QString& version);

    // The text of --help.
    static QString usage();
};

} // namespace app
