#include "platform/x11_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {
namespace {

constexpr uint32_t kNormalState = 1;
constexpr uint32_t kStateHint = 1u << 1;
// How long after a restore the window manager's answers are watched, and how often.
constexpr int kWatchTicks = 20;
constexpr int kWatchIntervalMs = 100;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <class R> using Reply = std::unique_ptr<R, decltype(&std::free)>;
template <class R> Reply<R> Own(R* r) {
    return Reply<R>(r, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    static std::map<std::string, xcb_atom_t> cache;
    const auto it = cache.find(name);
    if (it != cache.end()) {
        return it->second;
    }
    const auto r = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    const xcb_atom_t atom = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    cache.emplace(name, atom);
    return atom;
}

// A property of 32-bit items; empty when it is missing (or the window is gone).
std::vector<uint32_t> Property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    xcb_generic_error_t* error = nullptr;
    const auto r = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), &error));
    std::free(error);
    if (r == nullptr || r->format != 32) {
        return {};
    }
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<uint32_t>(data, data + xcb_get_property_value_length(r.get()) / 4);
}

void SetProperty32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                   const std::vector<uint32_t>& items) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 32,
                        static_cast<uint32_t>(items.size()), items.data());
}

xcb_window_t Root(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen != nullptr ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The map state, or nothing when the window does not exist (any more).
std::optional<uint8_t> MapState(xcb_connection_t* c, xcb_window_t w) {
    xcb_generic_error_t* error = nullptr;
    const auto r = Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), &error));
    std::free(error);
    if (r == nullptr) {
        return std::nullopt;
    }
    return r->map_state;
}

// An EWMH window manager runs: the root names a check window that names itself.
bool WindowManagerRuns(xcb_connection_t* c) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> root = Property32(c, Root(c), check);
    if (root.empty() || root[0] == XCB_WINDOW_NONE) {
        return false;
    }
    const std::vector<uint32_t> self = Property32(c, root[0], check);
    return !self.empty() && self[0] == root[0];
}

void SetNormalInitialState(xcb_connection_t* c, xcb_window_t w) {
    std::vector<uint32_t> hints = Property32(c, w, XCB_ATOM_WM_HINTS);
    hints.resize(std::max<size_t>(hints.size(), 9), 0);
    if ((hints[0] & kStateHint) != 0 && hints[2] == kNormalState) {
        return;
    }
    hints[0] |= kStateHint;
    hints[2] = kNormalState;
    SetProperty32(c, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints);
}

// Takes _NET_WM_STATE_HIDDEN off the window's state list. Only the window manager changes that
// list of a mapped window; the client writes it while the window is unmapped or no manager runs.
void DropHidden(xcb_connection_t* c, xcb_window_t w) {
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t hidden = Atom(c, "_NET_WM_STATE_HIDDEN");
    std::vector<uint32_t> atoms = Property32(c, w, state);
    const auto end = std::remove(atoms.begin(), atoms.end(), hidden);
    if (end == atoms.end()) {
        return;
    }
    atoms.erase(end, atoms.end());
    SetProperty32(c, w, state, XCB_ATOM_ATOM, atoms);
}

// The X server's time now: the time of a zero-length change of a property on a window of a
// connection of our own, whose events nobody else reads. XCB_CURRENT_TIME when that fails.
xcb_timestamp_t ServerTime() {
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    if (xcb_connection_has_error(own) == 0) {
        const xcb_window_t probe = xcb_generate_id(own);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(own, XCB_COPY_FROM_PARENT, probe, Root(own), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_change_property(own, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            0, nullptr);
        xcb_flush(own);
        while (xcb_generic_event_t* e = xcb_wait_for_event(own)) {
            const bool property = (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
            if (property) {
                time = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
            }
            std::free(e);
            if (property) {
                break;
            }
        }
    }
    xcb_disconnect(own);
    return time;
}

void AskActivation(xcb_connection_t* c, xcb_window_t w, xcb_timestamp_t userTime = 0) {
    const xcb_timestamp_t now = userTime != 0 ? userTime : ServerTime();
    // The user's last interaction with the window, as window managers compare it: Qt keeps it
    // on a window of its own when it made one.
    const std::vector<uint32_t> timeWindow = Property32(c, w, Atom(c, "_NET_WM_USER_TIME_WINDOW"));
    if (now != XCB_CURRENT_TIME) {
        SetProperty32(c, timeWindow.empty() ? w : timeWindow[0], Atom(c, "_NET_WM_USER_TIME"),
                      XCB_ATOM_CARDINAL, {now});
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom(c, "_NET_ACTIVE_WINDOW");
    // Source 2: on the user's direct request (the tray icon's click or menu, a second start),
    // which focus stealing prevention lets through.
    event.data.data32[0] = 2;
    event.data.data32[1] = now;
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Normal: mapped, and in the normal state by the window manager (or with none, not hidden).
bool InNormalState(xcb_connection_t* c, xcb_window_t w, bool managed) {
    const std::optional<uint8_t> map = MapState(c, w);
    if (!map || *map != XCB_MAP_STATE_VIEWABLE) {
        return false;
    }
    if (managed) {
        const std::vector<uint32_t> state = Property32(c, w, Atom(c, "WM_STATE"));
        return !state.empty() && state[0] == kNormalState;
    }
    const std::vector<uint32_t> atoms = Property32(c, w, Atom(c, "_NET_WM_STATE"));
    return std::find(atoms.begin(), atoms.end(), Atom(c, "_NET_WM_STATE_HIDDEN")) == atoms.end();
}

void AskNormal(xcb_connection_t* c, xcb_window_t w) {
    SetNormalInitialState(c, w);
    const bool managed = WindowManagerRuns(c);
    if (!managed) {
        DropHidden(c, w);
    }
    xcb_map_window(c, w);
    if (managed) {
        AskActivation(c, w);
    }
    xcb_flush(c);
}

std::map<uintptr_t, std::unique_ptr<QTimer>>& Watches() {
    static auto* watches = new std::map<uintptr_t, std::unique_ptr<QTimer>>;
    return *watches;
}

void Watch(uintptr_t window) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(kWatchIntervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [window, ticks = 0]() mutable {
        xcb_connection_t* c = Connection();
        const auto w = static_cast<xcb_window_t>(window);
        if (c == nullptr || !MapState(c, w) || ++ticks >= kWatchTicks) {
            ForgetRestore(window);
            return;
        }
        if (!InNormalState(c, w, WindowManagerRuns(c))) {
            AskNormal(c, w);
        }
    });
    timer->start();
    Watches()[window] = std::move(timer);
}

} // namespace

bool OnX11() {
    return Connection() != nullptr;
}

void PrepareNormalMap(uintptr_t window) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    if (c == nullptr || w == XCB_WINDOW_NONE) {
        return;
    }
    const std::optional<uint8_t> map = MapState(c, w);
    if (!map || *map != XCB_MAP_STATE_UNMAPPED) {
        return;
    }
    SetNormalInitialState(c, w);
    DropHidden(c, w);
    xcb_flush(c);
}

void RestoreNormal(uintptr_t window) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    if (c == nullptr || w == XCB_WINDOW_NONE || !MapState(c, w)) {
        return;
    }
    AskNormal(c, w);
    Watch(window);
}

void ForgetRestore(uintptr_t window) {
    auto& watches = Watches();
    const auto it = watches.find(window);
    if (it != watches.end()) {
        // Not deleted from inside its own timeout.
        it->second.release()->deleteLater();
        watches.erase(it);
    }
}

bool Activate(uintptr_t window, uint32_t userTime) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    if (c == nullptr || w == XCB_WINDOW_NONE || !WindowManagerRuns(c)) {
        return false;
    }
    // A window on its way to being mapped: a manager that is still mapping it (after it was
    // minimised, xfwm4) can take the request for a change of state and leave it marked hidden.
    if (const std::optional<uint8_t> map = MapState(c, w); !map || *map != XCB_MAP_STATE_VIEWABLE) {
        return false;
    }
    // A manager that takes no activation requests (Xwayland's own under some compositors)
    // leaves the focus to the toolkit's way.
    const std::vector<uint32_t> supported = Property32(c, Root(c), Atom(c, "_NET_SUPPORTED"));
    if (std::find(supported.begin(), supported.end(), Atom(c, "_NET_ACTIVE_WINDOW")) ==
        supported.end()) {
        return false;
    }
    AskActivation(c, w, userTime);
    xcb_flush(c);
    return true;
}

void EndStartup(uintptr_t window, const std::string& startupId) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    if (c == nullptr || w == XCB_WINDOW_NONE || startupId.empty()) {
        return;
    }
    // The startup-notification message "remove: ID=..." with the value quoted, then its
    // terminating NUL, in pieces of 20 bytes: the first as _NET_STARTUP_INFO_BEGIN.
    std::string message = "remove: ID=\"";
    for (const char ch : startupId) {
        if (ch == '"' || ch == '\\') {
            message += '\\';
        }
        message += ch;
    }
    message += '"';
    message += '\0';
    const xcb_atom_t begin = Atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(c, "_NET_STARTUP_INFO");
    for (size_t at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = w;
        event.type = at == 0 ? begin : more;
        message.copy(reinterpret_cast<char*>(event.data.data8), 20, at);
        xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c);
}

std::optional<Place> ClientPlace(uintptr_t window) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    if (c == nullptr || w == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    const std::optional<uint8_t> map = MapState(c, w);
    if (!map || *map != XCB_MAP_STATE_VIEWABLE) {
        return std::nullopt;
    }
    const auto r = Own(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, w, Root(c), 0, 0), nullptr));
    if (r == nullptr) {
        return std::nullopt;
    }
    return Place{r->dst_x, r->dst_y};
}

namespace {

// A window being held at the place it was hidden at, until the manager has done with it.
struct PlaceWatch {
    Place place;
    QTimer* timer = nullptr;
    QElapsedTimer since; // since the show, then since the manager framed the window
    bool framed = false;
    int held = 0; // checks in a row that found the client area in place
};

// How long a shown window may wait for the manager to frame it (a loaded machine is slow),
// how long after the framing its moves are answered, and how many checks in a row must find
// it in place before the watch ends: the manager may place, constrain or move a window again
// after it has set WM_STATE, and the program's own toolkit may send a configure request with
// the position it remembers from before the hide.
constexpr qint64 kFrameWaitMs = 10000;
constexpr qint64 kHoldMs = 3000;
constexpr int kHeldChecks = 6;

std::map<uintptr_t, PlaceWatch>& PlaceWatches() {
    static std::map<uintptr_t, PlaceWatch> watches;
    return watches;
}

void EndPlaceWatch(uintptr_t window) {
    auto& watches = PlaceWatches();
    const auto it = watches.find(window);
    if (it != watches.end()) {
        it->second.timer->stop();
        it->second.timer->deleteLater();
        watches.erase(it);
    }
}

void MoveClient(xcb_connection_t* c, xcb_window_t w, Place place) {
    // _NET_MOVERESIZE_WINDOW with static gravity: the position is the client's own, whatever
    // gravity the hints give and however large the frame is.
    constexpr uint32_t kStaticGravity = 10, kXY = (1u << 8) | (1u << 9);
    constexpr uint32_t kFromPager = 2u << 12;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom(c, "_NET_MOVERESIZE_WINDOW");
    event.data.data32[0] = kStaticGravity | kXY | kFromPager;
    event.data.data32[1] = static_cast<uint32_t>(place.x);
    event.data.data32[2] = static_cast<uint32_t>(place.y);
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void CheckPlace(uintptr_t window) {
    const auto it = PlaceWatches().find(window);
    if (it == PlaceWatches().end()) {
        return;
    }
    PlaceWatch& watch = it->second;
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    const std::optional<uint8_t> map = c != nullptr ? MapState(c, w) : std::nullopt;
    if (!map) {
        EndPlaceWatch(window); // the window is gone
        return;
    }
    // Mapped and framed in the normal state: the manager has taken the window on. (A
    // WM_STATE left from before the hide says nothing while the window is not viewable.)
    const std::vector<uint32_t> state = Property32(c, w, Atom(c, "WM_STATE"));
    const bool framed =
        *map == XCB_MAP_STATE_VIEWABLE && !state.empty() && state[0] == kNormalState;
    if (!watch.framed) {
        if (!framed) {
            if (watch.since.elapsed() > kFrameWaitMs) {
                EndPlaceWatch(window);
            }
            return;
        }
        watch.framed = true;
        watch.since.restart();
    } else if (!framed) {
        EndPlaceWatch(window); // hidden or minimised again: the next show watches anew
        return;
    }
    const std::optional<Place> now = ClientPlace(window);
    if (now && (now->x != watch.place.x || now->y != watch.place.y)) {
        watch.held = 0;
        MoveClient(c, w, watch.place);
    } else if (now) {
        ++watch.held;
    }
    if (watch.held >= kHeldChecks || watch.since.elapsed() > kHoldMs) {
        EndPlaceWatch(window);
    }
}

} // namespace

void KeepPlace(uintptr_t window, Place place) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    EndPlaceWatch(window); // a watch left from an earlier show holds an older place
    if (c == nullptr || w == XCB_WINDOW_NONE || !WindowManagerRuns(c)) {
        return; // without a manager the client is where the program put it
    }
    auto* timer = new QTimer();
    timer->setInterval(kWatchIntervalMs / 2);
    PlaceWatch& watch = PlaceWatches()[window];
    watch.place = place;
    watch.timer = timer;
    watch.since.start();
    QObject::connect(timer, &QTimer::timeout, [window]() { CheckPlace(window); });
    timer->start();
}

std::optional<Place> KeptPlace(uintptr_t window) {
    const auto it = PlaceWatches().find(window);
    return it != PlaceWatches().end() ? std::optional<Place>(it->second.place) : std::nullopt;
}

void SetOwned(uintptr_t window, bool owned) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    if (c == nullptr || w == XCB_WINDOW_NONE) {
        return;
    }
    const std::optional<uint8_t> map = MapState(c, w);
    if (!map || *map != XCB_MAP_STATE_UNMAPPED) {
        return; // a mapped window's state list is the window manager's
    }
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t marks[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    std::vector<uint32_t> atoms = Property32(c, w, state);
    const std::vector<uint32_t> before = atoms;
    for (xcb_atom_t mark : marks) {
        atoms.erase(std::remove(atoms.begin(), atoms.end(), mark), atoms.end());
        if (owned) {
            atoms.push_back(mark);
        }
    }
    if (atoms != before) {
        SetProperty32(c, w, state, XCB_ATOM_ATOM, atoms);
        xcb_flush(c);
    }
}

void SetDecorations(uintptr_t window, const Decorations& d) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    if (c == nullptr || w == XCB_WINDOW_NONE) {
        return;
    }
    // The Motif flags, functions and decorations; the input mode and status are kept.
    constexpr uint32_t kFunctions = 1, kDecorations = 2, kInputMode = 4;
    constexpr uint32_t kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16,
                       kFuncClose = 32;
    constexpr uint32_t kDecorBorder = 2, kDecorResizeH = 4, kDecorTitle = 8, kDecorMenu = 16,
                       kDecorMinimize = 32, kDecorMaximize = 64;
    const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
    std::vector<uint32_t> hints = Property32(c, w, motif);
    hints.resize(std::max<size_t>(hints.size(), 5), 0);
    hints[0] = kFunctions | kDecorations | (hints[0] & kInputMode);
    hints[1] = kFuncMove | (d.sizable ? kFuncResize : 0) | (d.minButton ? kFuncMinimize : 0) |
               (d.maxButton ? kFuncMaximize : 0) | (d.closeBox ? kFuncClose : 0);
    hints[2] = kDecorBorder | kDecorTitle | (d.sizable ? kDecorResizeH : 0) |
               (d.systemMenu ? kDecorMenu : 0) | (d.minButton ? kDecorMinimize : 0) |
               (d.maxButton ? kDecorMaximize : 0);
    if (Property32(c, w, motif) == hints) {
        return;
    }
    SetProperty32(c, w, motif, motif, hints);
    xcb_flush(c);
}

} // namespace platform::x11
