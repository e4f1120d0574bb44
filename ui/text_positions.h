// Positions in a multi-line text box: the box's Text holds CR LF at each line end, while the
// editor behind it holds a single line feed, so every position and length that code reads or
// sets is carried between the two counts here.
#pragma once

#include <string_view>

namespace ui {

// The position in Text of `editorPos` in the editor's text (each earlier line feed counts two).
int TextPosition(std::u16string_view editorText, int editorPos);

// The editor position of `textPos` in Text, clamped to the text. A position between the CR
// and the LF of a line end falls before that line end, or after it when `roundUp` is set (for
// the end of a selection, so a selection never holds half a line end).
int EditorPosition(std::u16string_view editorText, int textPos, bool roundUp);

} // namespace ui
