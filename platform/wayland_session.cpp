/*
 * Opens a short-lived Wayland connection, reads the list of globals once and reports whether the
 * decoration manager is among them.
 */
#include "platform/wayland_session.h"

#include <wayland-client.h>

#include <cstring>

namespace platform::wayland {

namespace {

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        *static_cast<bool*>(data) = true;
    }
}

// libwayland calls through the listener's entries, so the removal event needs a function too.
void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {Global, GlobalRemove};

} // namespace

bool CompositorDrawsDecorations() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    // Attached before the roundtrip, which dispatches the globals into the flag.
    wl_registry_add_listener(registry, &kListener, &offered);
    wl_display_roundtrip(display); // the globals come in answer to the registry's request
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

} // namespace platform::wayland
