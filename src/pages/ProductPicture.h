#pragma once

#include <QString>

#include <cstdint>

// The product pictures a page shows: the one the product table names for a type, or, when that
// name is absent or no picture of that name was built in, the drawing of the product's kind
// (webcam, conference camera, speakerphone, headset, adapter, knob) instead of an empty half page.
// A name without its picture is logged once, as a warning, the first time a page asks for it.
//
// Threads: main thread (the once-only warning keeps its own list).
namespace pages {

// The drawing of the kind of product whose page class is `pageClass` (the product table's page
// column); an empty text for a page class of no known kind.
QString familyPictureName(const char* pageClass);

// The page picture of `type`: its big image when that resolves, else its kind's drawing; empty for
// a type that is no product.
QString productPictureName(std::uint64_t type);

// `name` when it resolves to a picture; else its kind's drawing (warned once per name).
QString pictureOrFamily(const QString& name, std::uint64_t type);

} // namespace pages
