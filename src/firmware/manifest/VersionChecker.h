#pragma once

#include <QString>
#include <QStringList>

// The dotted firmware versions of the manifests ("1.0.3") and the deny-rule lists that go with them.
//
// compareVersion() reads each dot-separated part leniently, the way a decimal text is read in a
// hurry: leading white space skipped, an optional sign and the leading digits taken, the rest of
// the part ignored, no digits at all read as 0. Missing parts count as 0, so "1.2" equals "1.2.0",
// "1.2.3-beta" equals "1.2.3" and "V1.2" is older than "1.2".
//
// isVersionAllowed() walks a rule list front to back with one remembered bound:
//   "1.0.3"            denies exactly 1.0.3
//   "1.0.3", "-"       denies everything below 1.0.3 (not 1.0.3 itself)
//   "1.0.0", "-", "1.0.5"  denies everything below 1.0.0, and 1.0.5
// A "-" with nothing before it does nothing; an empty list allows everything. A null entry (what
// a manifest's non-text element becomes) denies nothing and forgets the bound.
//
// This is the manifests' own comparison; other parts of the system compare versions their own way
// and are deliberately not folded into this one.
//
// Threads: pure functions; any thread.
class VersionChecker {
public:
    // 1 when `first` is newer, -1 when it is older, 0 when they are equal.
    static int compareVersion(const QString& first, const QString& second);
    // False when a rule denies `version`.
    static bool isVersionAllowed(const QString& version, const QStringList& rules);
    // One part read as described above (saturating at the limits of 64 bits).
    static qint64 leadingInteger(QStringView part);
};
