#!/usr/bin/env bash
# The calendar's windows under a real X window manager: openbox, xfwm4, kwin_x11, or mutter as
# gnome-shell --x11 runs it (with a private system bus and settings). The owned windows are
# dialogs of the event window; a request to show while the registration window is open brings
# that window to the front and ends nothing in a loop; SIGTERM ends the program then; twenty
# round trips through the tray end where they started; a request gives the window the focus.
# Usage: owned_windows.sh WM PATH-TO-soravintheque
set -euo pipefail
wm=${1:?window manager: openbox, xfwm4, kwin or gnome}
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$@"
# shellcheck source=window_checks.sh
source "$here/window_checks.sh"

wm_running() {
    xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '0x[0-9a-f]'
}

gnome_shell() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell "$@"
}

overview_closed() {
    gnome_shell --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive |
        grep -q false
}

probe_shown() {
    local p
    for p in $(xdotool search --classname sora-probe 2>/dev/null); do
        xwininfo -id "$p" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}

start_wm() {
    case $wm in
    openbox) openbox --sm-disable >"$WORK/wm.log" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$WORK/wm.log" 2>&1 & ;;
    kwin) KWIN_COMPOSE=N kwin_x11 --replace >"$WORK/wm.log" 2>&1 & ;;
    gnome)
        private_system_bus
        gnome-shell --x11 --replace >"$WORK/wm.log" 2>&1 &
        ;;
    *) fail "unknown window manager $wm" ;;
    esac
    PIDS+=($!)
    wait_for 300 wm_running || fail "$wm did not start: $(tail -5 "$WORK/wm.log")"
    # A window manager names itself on the root before it has finished starting; a window
    # mapped in that time may never appear. Clients start once a probe window has been shown.
    local probe shown=""
    for _ in 1 2 3 4 5; do
        xmessage -name sora-probe -geometry +0+0 probe >/dev/null 2>&1 &
        probe=$!
        if wait_for 30 probe_shown; then
            shown=1
        fi
        kill "$probe" 2>/dev/null || true
        wait "$probe" 2>/dev/null || true
        [[ -n $shown ]] && break
    done
    [[ -n $shown ]] || fail "$wm mapped no window: $(tail -5 "$WORK/wm.log")"
    if [[ $wm == gnome ]]; then
        wait_for 300 gnome_shell --method org.freedesktop.DBus.Properties.Get org.gnome.Shell \
            ShellVersion || fail "gnome-shell did not come up: $(tail -5 "$WORK/wm.log")"
        # It opens in its overview (and may open it again once its start has settled); a user
        # at the desktop has left it.
        local _
        for _ in $(seq 20); do
            gnome_shell --method org.freedesktop.DBus.Properties.Set org.gnome.Shell \
                OverviewActive '<false>' >/dev/null 2>&1 || true
            sleep 0.5
            overview_closed && sleep 1 && overview_closed && return 0
        done
        fail "the overview did not close"
    fi
}

case $wm in
openbox | xfwm4) command -v "$wm" >/dev/null || fail "$wm is not installed" ;;
kwin) command -v kwin_x11 >/dev/null || fail "kwin_x11 is not installed" ;;
gnome) command -v gnome-shell >/dev/null || fail "gnome-shell is not installed" ;;
esac

start_x
start_session
start_wm
start_tray
put_event "$(day_key 0)" "Today"
printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"

run() {
    start_app
    wait_for 150 main_window_visible || fail "the event window did not appear"
    w=$(main_window_visible | head -1)
    wait_for 50 bash -c "xprop -id $w WM_STATE | grep -q Normal" || fail "the event window is not framed"
}

# A left click on the program's icon in the XEmbed tray.
tray_click() {
    xdotool mousemove --window "$(tray_icon)" 4 4 click 1
}

run
check_owned_windows "$w"
# Asked by a second start, then by the tray icon, which a modal window does not block.
check_modal_in_front "$w"
SHOW_REQUEST=tray_click check_modal_in_front "$w"
SHOW_REQUEST=tray_click check_round_trips "$w" 20
check_activation "$w"
check_launch_activation "$w"
check_end_with_modal "$w" TERM
run
check_end_with_modal "$w" menu
if [[ $wm == gnome ]] && grep -q "timestamp of 0 for $(printf '0x%x' "$w")" "$WORK/wm.log"; then
    fail "an activation was asked with the time 0: $(grep 'timestamp of 0' "$WORK/wm.log")"
fi
echo "PASS: $wm"
