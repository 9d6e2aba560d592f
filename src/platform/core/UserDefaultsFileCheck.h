#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

// Finds the entries of a preferences file (INI, as the user defaults keep it) that the INI reader would rebuild
// from Qt's data stream at an unbounded cost, and gives the file's contents without them.
//
// The reader turns a value of the form "@Variant(...)" (or "@DateTime(...)") into an object by handing its bytes to
// the data stream, which trusts the lengths inside: a damaged file can make it ask for gigabytes, recurse without
// end or warn about types it cannot build, and it does so again each time the store writes (it reads the file
// back first). So the file is checked before the store opens it. The check follows the reader's own rules for
// lines (quoted values that run over line ends, a backslash before a line end, comments) and for escapes in
// values, finds every value or list item that the reader would hand to the stream, and checks each with
// VariantStreamCheck. The entries that fail are cut out of the contents, whole lines at a time; everything else
// stays byte for byte.
//
// Threads: a pure function, callable from any thread.
class UserDefaultsFileCheck {
public:
    // A preferences file larger than this is no file the program wrote (its largest value is a cached product
    // list of a few hundred kilobytes): it is set aside whole instead of read.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    struct DamagedEntry {
        QString key; // as the file spells it, its section first ("section/key") outside the general one
        QString problem;
    };
    struct Result {
        QByteArray contents; // the file without the damaged entries (the same bytes when there are none)
        std::vector<DamagedEntry> damaged;
    };

    static Result check(const QByteArray& contents);
};

} // namespace platform
