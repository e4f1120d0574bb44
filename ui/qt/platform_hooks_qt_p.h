// The toolkit's side of the platform's services that reach back into the windows: tray
// messages reaching a window as its mouse-move event, tray icons showing a form's icon and its
// tray menu, SetForegroundWindow, the window-manager calls changing a form's own state, and
// the library's event pump. The toolkit's start installs them all.
#pragma once

namespace ui::qt {

void InstallPlatformHooks();

} // namespace ui::qt
