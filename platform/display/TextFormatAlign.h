#pragma once
// Horizontal alignment of a paragraph in a text field. START and END are
// the writing-direction forms; with left-to-right text they lay out as LEFT
// and RIGHT.

namespace platform {

enum class TextFormatAlign { LEFT, CENTER, RIGHT, JUSTIFY, START, END };

}  // namespace platform
