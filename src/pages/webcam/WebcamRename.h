#pragma once

#include <QString>

// The rename rule of the self-contained webcam pages: 2 to 25 characters (the room the rename
// report leaves), each a letter A-Z or a-z, a digit or the space. The length is judged first.
namespace webcamrename {

enum class Verdict { Accepted, BadLength, BadCharacters };

Verdict judge(const QString& name);
// Shows the notice of a refused name ("LettersNumbersSpaces2_25" with "OK", or
// "LetterNumberSpacerOnly" with "Iknow"); true when the name may be sent.
bool accept(const QString& name);

} // namespace webcamrename
