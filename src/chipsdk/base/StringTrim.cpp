#include "chipsdk/base/StringTrim.h"

namespace chipsdk {

void rtrim(std::string& text)
{
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) --end;
    text.erase(end);
}

} // namespace chipsdk
