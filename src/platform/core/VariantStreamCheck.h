#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// Checks a value that the INI store would rebuild from Qt's data stream (the "@Variant(...)" and "@DateTime(...)"
// forms of a preferences file) before the stream ever sees it.
//
// Qt reads such a value without limits: a list announces its length and room for that many items is taken before
// a single item is read, so four damaged bytes ask for gigabytes; nested lists recurse without end; a type number
// it does not know makes it construct nothing and warn. The check walks the same bytes the way the stream would,
// only for the kinds of value a preferences file can hold (numbers, texts, byte strings and lists and maps of
// them), and refuses the value when a count is more than the bytes left could hold, a value ends early, the
// nesting is deeper than any preference needs or the type is none of those. A value it accepts costs the stream
// at most a small multiple of its own size.
//
// Threads: a pure function, callable from any thread.
class VariantStreamCheck {
public:
    // The stream format of the two forms: "@Variant(" is written with the oldest stream version, "@DateTime("
    // with a later one that adds a null flag after each type number.
    enum class Form { Variant, DateTime };

    // Nesting of lists and maps inside each other that a value may have.
    static constexpr int kMaxDepth = 16;

    // Empty when the stream's reading of `stream` is bounded; otherwise what is wrong with it.
    static QString problem(QByteArrayView stream, Form form);
};

} // namespace platform
