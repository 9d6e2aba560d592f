#pragma once

#include <cstdint>
#include <string>

namespace chipsdk {

// Removes trailing white space (C locale: space, \t, \n, \v, \f, \r) in place.
void rtrim(std::string& text);

} // namespace chipsdk
