/*
 * Orders two version strings without converting them to integers. Both are cut into typed parts,
 * then compareVersion() walks the two lists side by side and stops at the first pair that differs;
 * if none does, the first surplus part of the longer list decides. No input is rejected: an empty
 * string simply has no parts.
 */
#include "platform/update/VersionComparator.h"

#include <QStringList>

#include <vector>

namespace platform {

namespace {

enum class PartType { Number, Period, Text, Separator };

// ASCII digits alone make numbers; a digit of another script falls to Text, as does a sign: the
// hyphen in "1.0-2" is a text part between two numbers.
PartType typeOf(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        return PartType::Number;
    }
    if (c == QLatin1Char('.')) {
        return PartType::Period;
    }
    if (c.isSpace()) {
        return PartType::Separator;
    }
    return PartType::Text;
}

struct Part {
    PartType type;
    QString text;
};

std::vector<Part> split(const QString& version)
{
    // White space stays in the list until the loop ends because it has to break a run: "1 2" gives
    // the numbers 1 and 2, not 12.
    std::vector<Part> parts;
    for (const QChar c : version) {
        const PartType type = typeOf(c);
        // Periods and separators stand alone; numbers and texts run on.
        if (parts.empty() || parts.back().type != type || type == PartType::Period || type == PartType::Separator) {
            parts.push_back(Part{type, QString(c)});
        } else {
            parts.back().text += c;
        }
    }
    // White space only separates.
    std::erase_if(parts, [](const Part& part) { return part.type == PartType::Separator; });
    return parts;
}

int compareNumbers(const QString& a, const QString& b)
{
    // Digit runs of any length: compare without leading zeros, longer is larger, then by digits.
    auto strip = [](const QString& digits) {
        qsizetype i = 0;
        // Stops before the last digit, so "000" becomes "0" and not an empty string. "010" against
        // "9" becomes "10" against "9" and wins by length.
        while (i + 1 < digits.size() && digits[i] == QLatin1Char('0')) {
            ++i;
        }
        return digits.mid(i);
    };
    const QString x = strip(a);
    const QString y = strip(b);
    if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
    }
    const int order = x.compare(y);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

int VersionComparator::compareVersion(const QString& a, const QString& b)
{
    const std::vector<Part> partsA = split(a);
    const std::vector<Part> partsB = split(b);
    const std::size_t common = std::min(partsA.size(), partsB.size());
    for (std::size_t i = 0; i < common; ++i) {
        const Part& x = partsA[i];
        const Part& y = partsB[i];
        if (x.type == y.type) {
            int order = 0;
            if (x.type == PartType::Number) {
                order = compareNumbers(x.text, y.text);
            } else if (x.type == PartType::Text) {
                // Goes by character code, case included: "beta" beats "alpha", but "Beta" loses to
                // it.
                const int raw = x.text.compare(y.text);
                order = raw < 0 ? -1 : (raw > 0 ? 1 : 0);
            }
            if (order != 0) {
                return order;
            }
            continue;
        }
        if (x.type != PartType::Text && y.type == PartType::Text) {
            return 1;
        }
        if (x.type == PartType::Text && y.type != PartType::Text) {
            return -1;
        }
        // A number against a period: the number wins.
        return x.type == PartType::Number ? 1 : -1;
    }
    if (partsA.size() == partsB.size()) {
        return 0;
    }
    // The sizes differ here, so index `common` exists in the longer list. For "1.0b" against "1.0"
    // the extra part is "b", longerResult is 1 and the answer is -1.
    const bool aLonger = partsA.size() > partsB.size();
    const Part& extra = aLonger ? partsA[common] : partsB[common];
    const int longerResult = aLonger ? 1 : -1;
    return extra.type == PartType::Text ? -longerResult : longerResult;
}

} // namespace platform
