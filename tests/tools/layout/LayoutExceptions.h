#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace layoutcheck {

// The known faults the check lets pass, read from one file. Each line not empty and not starting
// with '#' has six fields separated by '|' (which no field may hold):
//
//   page | language | size | widget | what | reason
//
// The first five are patterns with '*' for any run of characters, matched against a fault's
// line; the reason says why the fault stays and may not be empty.
class LayoutExceptions {
public:
    struct Entry {
        QStringList patterns; // page, language, size, widget, what
        QString reason;
        int line = 0;
        bool used = false;
    };

    // Reads the file; errors() lists the lines it could not take.
    static LayoutExceptions read(const QString& path);
    static LayoutExceptions parse(const QString& text);

    // The entry that lets the fault pass (marked used), or nullptr.
    const Entry* match(const QStringList& fault);
    const std::vector<Entry>& entries() const { return entries_; }
    const QStringList& errors() const { return errors_; }

private:
    std::vector<Entry> entries_;
    QStringList errors_;
};

} // namespace layoutcheck
