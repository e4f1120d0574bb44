#!/usr/bin/env bash
# The calendar under a real window manager (openbox, xfwm4) or none: the way back from the
# tray brings the window back mapped and normal every time, the windows carry the Motif hints
# of their design, and a window manager's close of a window without a close box is that
# window's own "閉じる". Usage: window_managers.sh WM PATH-TO-soravintheque
set -euo pipefail
wm=${1:?window manager: openbox, xfwm4 or none}
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$@"

wm_running() {
    local check
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') &&
        [[ -n $check ]]
}

start_wm() {
    case $wm in
    openbox) openbox --sm-disable >"$WORK/wm.log" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$WORK/wm.log" 2>&1 & ;;
    none) return 0 ;;
    *) fail "unknown window manager $wm" ;;
    esac
    PIDS+=($!)
    wait_for 100 wm_running || fail "$wm did not start: $(cat "$WORK/wm.log")"
    # A window manager names itself on the root before it has finished starting, and under
    # load a window mapped in that time was seen never to appear (neither the tray host nor
    # the program's window). The test's clients start once a probe window has been mapped by
    # it; a probe that does not appear is tried again.
    local probe
    for _ in 1 2 3 4 5; do
        xmessage -name sora-probe -geometry +0+0 probe >/dev/null 2>&1 &
        probe=$!
        if wait_for 30 probe_shown; then
            kill "$probe" 2>/dev/null || true
            wait "$probe" 2>/dev/null || true
            return 0
        fi
        kill "$probe" 2>/dev/null || true
        wait "$probe" 2>/dev/null || true
    done
    fail "$wm mapped no window: $(cat "$WORK/wm.log")"
}

probe_shown() {
    local w
    for w in $(xdotool search --classname sora-probe 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}

# The window's state as the window manager keeps it: Normal, Iconic, or empty (none set).
wm_state() {
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'
}

viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Mapped and normal: viewable, not hidden, and (with a window manager) in its normal state.
shown_normal() {
    viewable "$1" || return 1
    if xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; then
        return 1
    fi
    [[ $wm == none || $(wm_state "$1") == Normal ]]
}

describe() {
    echo "map: $(xwininfo -id "$1" | sed -n 's/.*Map State: //p'); WM_STATE: $(wm_state "$1");" \
        "$(xprop -id "$1" _NET_WM_STATE)"
}

motif_hints() {
    xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = //p'
}

# The actions the window manager allows must leave out every one given.
check_actions() {
    local w=$1 name=$2 actions action
    shift 2
    [[ $wm == none ]] && return 0
    wait_for 50 bash -c "xprop -id $w _NET_WM_ALLOWED_ACTIONS | grep -q ' = '" ||
        fail "$wm set no allowed actions on the $name"
    actions=$(xprop -id "$w" _NET_WM_ALLOWED_ACTIONS)
    for action in "$@"; do
        if [[ $actions == *"_NET_WM_ACTION_$action"* ]]; then
            fail "$wm allows $action on the $name: $actions"
        fi
    done
}

# Asks the window manager to close the window, as its close box or Alt+F4 does.
wm_close() {
    wmctrl -i -c "$(printf '0x%x' "$1")"
}

start_x
start_session
start_wm
start_tray
put_event "$(day_key 0)" "Today"
printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
start_app
wait_for 150 main_window_visible || fail "the event window did not appear"
wait_for 100 tray_icon || fail "no tray icon"
w=$(main_window_visible | head -1)
wait_for 50 shown_normal "$w" || fail "the event window did not open normal: $(describe "$w")"

# Fixed border, close box, no minimise or maximise: move and close; border, title and menu.
[[ $(motif_hints "$w") == "0x3, 0x24, 0x1a, 0x0, 0x0" ]] ||
    fail "the event window's Motif hints: $(motif_hints "$w")"
no_min=()
[[ $wm == xfwm4 ]] && no_min=(MINIMIZE) # openbox keeps minimise for every normal window
check_actions "$w" "event window" MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE "${no_min[@]}"

# Round trips tray -> window, with the icon clicked at once, soon and later after the window
# went into the tray, so the window manager's answers to the minimise and hide meet the show
# at every stage.
gaps=(0 0.05 0.2 0.5)
for trip in $(seq 20); do
    height=$(xwininfo -id "$w" | sed -n 's/.*Height: *//p')
    # "ﾀｽｸﾄﾚｲへ": twips 1440, 4680 of the client area (96, 312 pixels, 81 x 33), below the
    # menu bar.
    xdotool mousemove --window "$w" 136 $((height - 353 + 328)) click 1
    wait_for 50 bash -c "! xwininfo -id $w | grep -q IsViewable" ||
        fail "trip $trip: \"ﾀｽｸﾄﾚｲへ\" left the window shown: $(describe "$w")"
    sleep "${gaps[trip % ${#gaps[@]}]}"
    xdotool mousemove --window "$(tray_icon)" 4 4 click 1
    wait_for 50 shown_normal "$w" || fail "trip $trip: the window is not back: $(describe "$w")"
    # A late answer of the window manager must not take it away again.
    sleep 0.3
    shown_normal "$w" || fail "trip $trip: the window went away again: $(describe "$w")"
done

# The about and the registration window: no close box, no minimise or maximise; a close the
# window manager offers anyway is the window's "閉じる", which for the registration window
# saves the settings.
boxless() {
    local name=$1 win
    shift
    win=$(open_from_menu "$w" "$@")
    [[ $(motif_hints "$win") == "0x3, 0x4, 0xa, 0x0, 0x0" ]] ||
        fail "the $name's Motif hints: $(motif_hints "$win")"
    check_actions "$win" "$name" MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE "${no_min[@]}"
    [[ $wm == none ]] && return 0
    wm_close "$win"
    wait_for 50 bash -c "! xwininfo -id $win 2>/dev/null | grep -q IsViewable" ||
        fail "the window manager's close of the $name did nothing"
}
boxless "about window" a Return 'Soravinthequeについて'
if [[ $wm != none ]]; then
    rm "$EVENT_DIR/Soravintheque.Ini"
    boxless "registration window" f i 'ｲﾍﾞﾝﾄ登録画面'
    [[ $(cat "$EVENT_DIR/Soravintheque.Ini" 2>/dev/null) == $'CHECK:0\r\nSTART:0\r' ]] ||
        fail "the registration window's close saved no settings"
fi
app_alive || fail "the program ended"

# The event window has a close box: the window manager's close ends the program.
if [[ $wm != none ]]; then
    wm_close "$w"
    wait_for 100 app_gone || fail "the window manager's close of the event window did not end the program"
else
    kill -TERM "$APP_PID"
    wait_for 100 app_gone || fail "the program did not end"
fi
echo "PASS: $wm"
