#pragma once

#include "chipsdk/base/StatusCode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace chipsdk {

// The one record in which every outcome and event of the SDK reaches its caller. It is a plain record copied
// byte for byte (the flat interface's Result has exactly these fields), so it has no base class and owns nothing.
struct BaseMessage {
    static constexpr std::size_t kTextSize = 512;
    static constexpr uint32_t kNoCode = 0xFFFFFFFFu;

    uint32_t code = kNoCode;
    StatusCode status = STATUS_SUCCESS;
    double agentValue = 0.0;
    double partnerValue = 0.0;
    char text[kTextSize] = {};

    BaseMessage() = default;
    BaseMessage(uint32_t code, StatusCode status, const std::string& text = {});

    // Writes `source` as a NUL-terminated text of at most 511 characters; a longer source is cut.
    void setText(const std::string& source);
    // Writes a printf-style text with the same 512-byte bound.
    void setTextFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Stores raw bytes (a custom command's response): at most 512 of them, the rest of the field stays zero.
    void setRawText(const uint8_t* bytes, std::size_t length);
    // The text up to its terminator (or all 512 bytes when raw bytes filled it).
    std::string textString() const;
};

static_assert(std::is_trivially_copyable_v<BaseMessage>, "BaseMessage is handed over by copying it whole");
static_assert(std::is_standard_layout_v<BaseMessage>);

} // namespace chipsdk
