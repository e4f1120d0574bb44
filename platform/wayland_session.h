// What the Wayland compositor of the session offers, asked on a connection of our own before
// the toolkit decides how the windows are framed.
#pragma once

namespace platform::wayland {

// True when the compositor that $WAYLAND_DISPLAY names draws window decorations itself (it
// offers xdg-decoration, which Qt then asks for); false when it leaves them to the client,
// or cannot be reached.
bool CompositorDrawsDecorations();

} // namespace platform::wayland
