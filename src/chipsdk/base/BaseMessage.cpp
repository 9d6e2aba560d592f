#include "chipsdk/base/BaseMessage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace chipsdk {

BaseMessage::BaseMessage(uint32_t code, StatusCode status, const std::string& text) : code(code), status(status)
{
    setText(text);
}

void BaseMessage::setText(const std::string& source)
{
    setTextFormat("%s", source.c_str());
}

void BaseMessage::setTextFormat(const char* format, ...)
{
    std::memset(text, 0, kTextSize);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, kTextSize, format, arguments);
    va_end(arguments);
}

void BaseMessage::setRawText(const uint8_t* bytes, std::size_t length)
{
    std::memset(text, 0, kTextSize);
    if (bytes != nullptr) std::memcpy(text, bytes, length < kTextSize ? length : kTextSize);
}

std::string BaseMessage::textString() const
{
    return std::string(text, strnlen(text, kTextSize));
}

} // namespace chipsdk
