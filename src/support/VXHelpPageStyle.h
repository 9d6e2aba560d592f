#pragma once

class QWidget;

// What the help window's support pages (its questions and its contact page) share: the help
// window's own light grey, which they paint themselves over the white of the page base (and the
// questions' scroll area over its whole view, beyond the sheet too), so that they look like the
// window's other tabs on any display; and their texts' colours, dark on it: the questions in the
// support centre's heading colour, the answers and the contact line in its grey.
//
// Threads: main thread only.
namespace VXHelpPageStyle {

inline constexpr unsigned kBackground = 0xF4F5F7;
inline constexpr unsigned kQuestionColor = 0x282D30;
inline constexpr unsigned kAnswerColor = 0x666666;

// `page` fills its background with kBackground itself.
void applyBackground(QWidget* page);

} // namespace VXHelpPageStyle
