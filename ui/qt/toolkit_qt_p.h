// The toolkit's start and end for its other files: whether the event loop runs, the
// application's style, and what a closed window leaves behind.
#pragma once

#include <QString>

class QStyle;

namespace ui::qt {

// The application's style: BASE (which it takes over) with the extension buttons' arrows read
// without loading the image plugins.
QStyle* MakeApplicationStyle(QStyle* base);
// The name of the style Qt chose for the application, under the toolkit's own proxy over it.
QString BaseStyleName();
// What a closed window leaves for the drawing of others: the style's cached pixmaps and the
// heap's free pages.
void ReleaseDrawingMemory();

} // namespace ui::qt
