#include "ui/text_positions.h"

#include <algorithm>

namespace ui {

int TextPosition(std::u16string_view editorText, int editorPos) {
    const size_t end = std::min(static_cast<size_t>(std::max(editorPos, 0)), editorText.size());
    const auto feeds =
        std::count(editorText.begin(), editorText.begin() + static_cast<long>(end), u'\n');
    return static_cast<int>(end) + static_cast<int>(feeds);
}

int EditorPosition(std::u16string_view editorText, int textPos, bool roundUp) {
    int text = 0;
    for (size_t i = 0; i < editorText.size(); ++i) {
        const int width = editorText[i] == u'\n' ? 2 : 1;
        if (textPos < text + width) {
            // Inside a line end (past its CR): before it, or after it when rounding up.
            return static_cast<int>(i) + (roundUp && textPos > text ? 1 : 0);
        }
        text += width;
    }
    return static_cast<int>(editorText.size());
}

} // namespace ui
