/*
 * Decides whether a typed camera name may be used and tells the user when it may not. judge() is
 * the pure rule and shows nothing; accept() calls it, then logs a refusal and raises the matching
 * alert.
 */
#include "pages/webcam/WebcamRename.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "widgets/alert/VXAlert.h"

namespace webcamrename {

namespace {

// Both limits are inclusive, and the notice key "LettersNumbersSpaces2_25" repeats them, so they
// change together.
constexpr int kShortest = 2;
constexpr int kLongest = 25;

bool allowed(QChar character)
{
    // Compares plain ranges because QChar::isLetter() would also let through letters such as é.
    const char16_t code = character.unicode();
    return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9') ||
           code == u' ';
}

} // namespace

Verdict judge(const QString& name)
{
    // Counts UTF-16 units. "!" is BadLength, while "Cam_1" passes with 5 and then fails on the
    // underscore.
    if (name.size() < kShortest || name.size() > kLongest) return Verdict::BadLength;
    for (QChar character : name) {
        if (!allowed(character)) return Verdict::BadCharacters;
    }
    return Verdict::Accepted;
}

bool accept(const QString& name)
{
    switch (judge(name)) {
        case Verdict::Accepted:
            return true;
        case Verdict::BadLength:
            VX_LOG_INFO("camera name of %lld characters refused", static_cast<long long>(name.size()));
            VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("LettersNumbersSpaces2_25"),
                                   {VXLocalized("OK")}, {});
            return false;
        case Verdict::BadCharacters:
            VX_LOG_INFO("camera name with characters other than letters, digits and spaces refused");
            VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("LetterNumberSpacerOnly"),
                                   {VXLocalized("Iknow")}, {});
            return false;
    }
    // Reached only by a value outside the enum, which counts as refused.
    return false;
}

} // namespace webcamrename
