// The ways from the platform's calls into the toolkit's windows: tray messages reaching a
// window as its mouse-move event, tray icons showing a form's icon, SetForegroundWindow, and
// the window-manager calls changing a form's own state. The toolkit's start installs them all.
#pragma once

namespace ui {

void InstallPlatformHooks();

} // namespace ui
