/*
 * Compares dotted versions part by part as numbers and applies deny lists on top of that
 * comparison. isVersionAllowed() makes one pass over the rules and uses compareVersion() for exact
 * entries and for ranges, so both follow the same lenient reading of a part.
 */
#include "firmware/manifest/VersionChecker.h"

#include <limits>

namespace {

const QString kRangeToken = QStringLiteral("-");

} // namespace

qint64 VersionChecker::leadingInteger(QStringView part)
{
    qsizetype at = 0;
    while (at < part.size() && part[at].isSpace()) {
        ++at;
    }
    bool negative = false;
    if (at < part.size() && (part[at] == u'-' || part[at] == u'+')) {
        negative = part[at] == u'-';
        ++at;
    }
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; at < part.size() && part[at] >= u'0' && part[at] <= u'9'; ++at) {
        const int digit = part[at].unicode() - u'0';
        // Tests before multiplying, because signed overflow is undefined. A part too long for 64
        // bits becomes the largest or smallest value and the rest of its digits are not read.
        if (value > (kMax - digit) / 10) {
            return negative ? std::numeric_limits<qint64>::min() : kMax;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int VersionChecker::compareVersion(const QString& first, const QString& second)
{
    // A null version has no parts at all, so each of its parts counts as 0 and it equals "0.0".
    const QList<QStringView> firstParts =
        first.isNull() ? QList<QStringView>() : QStringView(first).split(u'.', Qt::KeepEmptyParts);
    const QList<QStringView> secondParts =
        second.isNull() ? QList<QStringView>() : QStringView(second).split(u'.', Qt::KeepEmptyParts);
    const qsizetype count = std::max(firstParts.size(), secondParts.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 a = i < firstParts.size() ? leadingInteger(firstParts[i]) : 0;
        const qint64 b = i < secondParts.size() ? leadingInteger(secondParts[i]) : 0;
        if (a != b) {
            return a > b ? 1 : -1;
        }
    }
    return 0;
}

bool VersionChecker::isVersionAllowed(const QString& version, const QStringList& rules)
{
    QString bound;
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const QString& token = rules[i];
        if (token.isNull()) {
            bound.clear();
            continue;
        }
        if (token == kRangeToken) {
            if (!bound.isNull() && compareVersion(version, bound) < 0) {
                return false;
            }
            bound = QString();
            continue;
        }
        // A token followed by "-" is only a bound and does not deny itself. For "1.0.3", "-",
        // version 1.0.3 passes here, and 1.0.2 is denied one round later.
        const bool startsRange = i + 1 < rules.size() && rules[i + 1] == kRangeToken;
        if (!startsRange && compareVersion(version, token) == 0) {
            return false;
        }
        bound = token;
    }
    return true;
}
