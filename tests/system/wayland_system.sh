#!/usr/bin/env bash
# The calendar on a Wayland compositor (weston, headless), QT_QPA_PLATFORM left to the program:
# with Xwayland it takes X11 and is driven through X, its window shown with the day's events and
# the program ended from its file menu; without Xwayland it falls back to native Wayland, its
# window shown with its events (seen in the client's Wayland protocol log), and it ends on
# SIGTERM as at the session's end (no input can be sent into a headless compositor). On native
# Wayland (weston, and gnome-shell's mutter headless in mode gnome, neither of which draws
# decorations) the window is framed by the program's own title bar alone, at its fixed size;
# under gnome-shell a second start launched with an activation token hands it on, and the
# window is activated with it.
# Usage: wayland_system.sh xwayland|native|gnome PATH-TO-soravintheque
set -euo pipefail
mode=${1:?xwayland or native}
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$@"
# shellcheck source=window_checks.sh
source "$here/window_checks.sh"

start_session
unset QT_QPA_PLATFORM DISPLAY
# As a Wayland session has it; Qt would then take native Wayland by itself.
export XDG_SESSION_TYPE=wayland
socket="sora-wayland-$$"
if [[ $mode == gnome ]]; then
    command -v gnome-shell >/dev/null || fail "gnome-shell is not installed"
    options=$(gnome-shell --help 2>&1)
    if [[ $options != *--headless* || $options != *--virtual-monitor* ]]; then
        echo "SKIP: this gnome-shell cannot run headless"
        exit 77
    fi
    args=(--wayland --headless --virtual-monitor 1024x768 --wayland-display="$socket")
    [[ $options == *--no-x11* ]] && args+=(--no-x11)
    private_system_bus
    gnome-shell "${args[@]}" >"$WORK/compositor.log" 2>&1 &
else
    args=(--backend=headless-backend.so --socket="$socket" --idle-time=0)
    [[ $mode == xwayland ]] && args+=(--xwayland)
    weston "${args[@]}" >"$WORK/compositor.log" 2>&1 &
fi
PIDS+=($!)
wait_for 300 test -S "$XDG_RUNTIME_DIR/$socket" ||
    fail "the compositor did not start: $(tail -5 "$WORK/compositor.log")"
export WAYLAND_DISPLAY=$socket
if [[ $mode == xwayland ]]; then
    wait_for 100 grep -q 'xserver listening on display' "$WORK/compositor.log" ||
        fail "no Xwayland: $(cat "$WORK/compositor.log")"
    export DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/compositor.log" | head -1)
fi
put_event "$(day_key 0)" "Today's event"
printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"

if [[ $mode == xwayland ]]; then
    start_app
    wait_for 300 main_window_visible || fail "the event window did not appear under Xwayland"
    w=$(main_window_visible | head -1)
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
    # "終了(X)": its X is no access key; it is the menu's last item, below the separator.
    open_menu "$w" f
    sleep 0.3
    xdotool key Up Return
    wait_for 100 app_gone || fail "the program did not end from its file menu"
else
    (cd "$WORK" && WAYLAND_DEBUG=1 exec "$APP_DIR/soravintheque") >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
    wait_for 300 grep -q 'set_title("Soravintheque  - Version 1.00")' "$WORK/app.log" ||
        fail "no event window on native Wayland"
    # Shown: the compositor configured the window and the program drew into it (an object is
    # written wl_surface@N up to libwayland 1.22, wl_surface#N from 1.23).
    wait_for 100 grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer' "$WORK/app.log" ||
        fail "the event window was never drawn"
    if grep -q 'qt.qpa.xcb' "$WORK/app.log"; then
        fail "the refused X connection was reported on a Wayland session"
    fi
    # Framed by its own title bar alone: the surface's window geometry is the window's fixed
    # size (Qt's frame would add its borders and bar around it), and that size cannot change.
    min=$(grep -o 'set_min_size([0-9]*, [0-9]*)' "$WORK/app.log" | head -1 | grep -o '[0-9]*, [0-9]*')
    max=$(grep -o 'set_max_size([0-9]*, [0-9]*)' "$WORK/app.log" | head -1 | grep -o '[0-9]*, [0-9]*')
    geometry=$(grep -o 'set_window_geometry(0, 0, [0-9]*, [0-9]*)' "$WORK/app.log" | tail -1 |
        grep -o '[0-9]*, [0-9]*)$' | tr -d ')')
    [[ -n $min && $min == "$max" ]] || fail "the window's size is not fixed: min $min, max $max"
    [[ $geometry == "$min" ]] ||
        fail "the window is framed by more than its own title bar: geometry $geometry, size $min"
    if [[ $mode == gnome ]]; then
        # A second start, launched as a Wayland launcher does, hands its token on.
        token="sora-check-$$"
        (cd "$WORK" && XDG_ACTIVATION_TOKEN=$token "$APP_DIR/soravintheque") >>"$WORK/second.log" 2>&1 ||
            fail "the second start failed: $(cat "$WORK/second.log")"
        wait_for 100 grep -q "xdg_activation_v1[@#][0-9]*\.activate(\"$token\", wl_surface" "$WORK/app.log" ||
            fail "the window was not activated with the launch's token: $(grep -o 'xdg_activation.*' "$WORK/app.log" | tail -3)"
    fi
    kill -TERM "$APP_PID"
    wait_for 100 app_gone || fail "the program did not end on SIGTERM"
    rc=0
    wait "$APP_PID" || rc=$?
    [[ $rc == 0 ]] || fail "the program ended with $rc"
fi
echo "PASS: $mode"
