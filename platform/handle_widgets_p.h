// The Qt widget behind a native window handle, for the realisations that show dialogs owned by
// a window or act on one. Internal to the platform layer.
#pragma once

#include "platform/handles.h"

class QWidget;

namespace platform::qt {

// The widget whose native handle is `hwnd`, or nullptr (0, or a window that is gone).
QWidget* WidgetOf(HWND hwnd);

// True when a QApplication runs, so widgets can be shown.
bool CanShowWidgets();

} // namespace platform::qt
