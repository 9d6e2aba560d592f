#pragma once

class QWidget;

// What the help window's support pages share: its dark background, which they keep over the
// white of the page base, and the light greys of their texts.
//
// Threads: main thread only.
namespace VXDarkPage {

inline constexpr unsigned kBackground = 0x0B0B0B;
inline constexpr unsigned kQuestionColor = 0xD8D8D8;
inline constexpr unsigned kAnswerColor = 0xB6B6B6;

void applyBackground(QWidget* page);

} // namespace VXDarkPage
