/*
 * Turns lines of text into entries and looks faults up in them. A file is read whole and parsed
 * like any other text; a refused line leaves a message and parsing goes on, so entries and errors
 * can come back together. Lookup follows the order of the lines and changes the entry it finds.
 */
#include "LayoutExceptions.h"

#include <QFile>
#include <QRegularExpression>

namespace layoutcheck {

namespace {

constexpr int kPatternCount = 5;

bool matches(const QString& pattern, const QString& value)
{
    // Escaping makes dots and brackets literal and turns '*' into '\*', which the next step
    // widens: "Main.*" becomes "Main\.\*", then "Main\..*".
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    const QRegularExpression whole(QRegularExpression::anchoredPattern(expression));
    return whole.match(value).hasMatch();
}

} // namespace

LayoutExceptions LayoutExceptions::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        LayoutExceptions none;
        none.errors_ << QStringLiteral("%1: cannot be read").arg(path);
        return none;
    }
    return parse(QString::fromUtf8(file.readAll()));
}

LayoutExceptions LayoutExceptions::parse(const QString& text)
{
    LayoutExceptions exceptions;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('|'));
        Entry entry;
        // The split keeps empty lines, so i + 1 is the true line number.
        entry.line = static_cast<int>(i + 1);
        for (const QString& field : fields) {
            entry.patterns << field.trimmed();
        }
        if (entry.patterns.size() != kPatternCount + 1) {
            exceptions.errors_ << QStringLiteral(
                                      "line %1: %2 fields, not %3 (page | language | size | widget | what | reason)")
                                      .arg(entry.line)
                                      .arg(entry.patterns.size())
                                      .arg(kPatternCount + 1);
            continue;
        }
        // Leaves exactly kPatternCount patterns, which match() indexes without checking.
        entry.reason = entry.patterns.takeLast();
        if (entry.reason.isEmpty()) {
            exceptions.errors_ << QStringLiteral("line %1: no reason given").arg(entry.line);
            continue;
        }
        exceptions.entries_.push_back(entry);
    }
    return exceptions;
}

const LayoutExceptions::Entry* LayoutExceptions::match(const QStringList& fault)
{
    for (Entry& entry : entries_) {
        // A fault with any other number of fields matches no entry.
        bool all = fault.size() == kPatternCount;
        for (int field = 0; all && field < kPatternCount; ++field) {
            all = matches(entry.patterns[field], fault[field]);
        }
        if (all) {
            // The first fitting entry wins; a later one that also fits is not marked for this
            // fault.
            entry.used = true;
            return &entry;
        }
    }
    return nullptr;
}

} // namespace layoutcheck
