#pragma once

class QWidget;

// What the help window's support pages (its questions and its contact page) share: the help
// window's dark style, near black with light grey texts. Each page paints that ground itself over
// the white of the page base, and so do the questions' scroll area and its view beyond the sheet:
// a widget that leaves its ground unpainted shows whatever the X server had there (black garbage
// without a compositor), not the page.
//
// Threads: main thread only.
namespace VXHelpPageStyle {

inline constexpr unsigned kBackground = 0x0B0B0B;
inline constexpr unsigned kQuestionColor = 0xD8D8D8;
inline constexpr unsigned kAnswerColor = 0xB6B6B6;

// `page` fills its background with kBackground itself.
void applyBackground(QWidget* page);

} // namespace VXHelpPageStyle
