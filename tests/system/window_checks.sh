# Checks of the program's windows under whatever X window manager or desktop shell runs, each
# a function a test calls once the program runs (source harness.sh and this file; APP_PID,
# APP_DIR and WORK as harness.sh sets them; W the event window's id, shown):
#
#   check_owned_windows W      the registration and about windows are dialogs transient for the
#                              event window, with no task bar or pager entry of their own
#   check_modal_in_front W     with the registration window open, a request to show the event
#                              window brings the modal one to the front (also after it was
#                              minimised), no window becomes transient for its own child, and
#                              the program keeps answering
#   check_end_with_modal W HOW with the registration window open, a request to show the event
#                              window and a line typed, the program ends: HOW is TERM (the
#                              signal; the line is saved) or menu (the tray menu's
#                              "Soravinthequeの終了(&X)", through END_REQUEST or, by default,
#                              the icon in the XEmbed tray of harness.sh)
#   check_round_trips W N      N trips into the tray and back bring the window back exactly
#                              where it was
#   check_activation W         a request to show the window while another program's window has
#                              the focus gives the window the focus
#   check_launch_activation W  the same request from a start launched with a startup id (as
#                              a desktop's launcher gives it) gives the focus and ends the
#                              launch's startup notification
#
#   private_system_bus         a system bus of the test's own (gnome-shell will not start
#                              without one), which starts nothing
#
# What asks the program to show its window: a second start, as the menu entry does, unless
# SHOW_REQUEST names a command of the caller's (a click on the tray icon of its shell).

show_request() {
    if [[ -n ${SHOW_REQUEST:-} ]]; then
        $SHOW_REQUEST
    else
        (cd "$WORK" && "$APP_DIR/soravintheque") >>"$WORK/second.log" 2>&1
    fi
}

# The focused window as the window manager announces it, in decimal; 0 for none.
active_window() {
    local hex
    hex=$(xprop -root -notype _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*' | head -1)
    echo $((${hex:-0}))
}

is_active() {
    [[ $(active_window) == "$1" ]]
}

# Normal, Iconic, or empty: the state the window manager keeps for the window.
window_state() {
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'
}

# Where the window's client area is on the screen: "x y".
client_place() {
    xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' '
}

is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The window the window's WM_TRANSIENT_FOR names, in decimal; empty without one.
transient_for() {
    local hex
    hex=$(xprop -id "$1" -notype WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*' | head -1)
    [[ -n $hex ]] && echo $((hex))
    return 0
}

# Clicks at the pixel (x, y) of the event window's client area below its menu bar, given in
# twips of the window's design (15 twips a pixel); the menu bar's height comes from the
# window's height, whose client area is 353 pixels high.
click_event_window() {
    local w=$1 x=$2 y=$3 height
    height=$(xwininfo -id "$w" | sed -n 's/.*Height: *//p')
    xdotool mousemove --window "$w" $((x / 15)) $((height - 353 + y / 15)) click 1
}

# Opens a window of the event window's menus as the user does: a click into the window for the
# focus (a real click carries a real time, unlike a bare activation), then Alt+$2 and $3.
# Prints the id of the window titled $4.
open_by_menu() {
    local w=$1
    # The date line: a label, a click there does nothing.
    click_event_window "$w" 2100 500
    xdotool key --window "$w" "alt+$2"
    sleep 0.3
    xdotool key "$3"
    wait_for 100 window_titled "$4" || fail "the window $4 did not open"
    window_titled "$4"
}

# A click on the window's own "閉じる" (the window managers that honour its design offer no
# close of their own).
close_owned() {
    case $2 in
    registration) xdotool mousemove --window "$1" 296 296 click 1 ;;
    about) xdotool mousemove --window "$1" 328 192 click 1 ;;
    esac
}

check_owned_windows() {
    local w=$1 name keys title win type state
    [[ -z $(transient_for "$w") ]] || fail "the event window is transient for a window"
    for name in registration about; do
        case $name in
        registration) keys=(f i) title='ｲﾍﾞﾝﾄ登録画面' ;;
        about) keys=(a Return) title='Soravinthequeについて' ;;
        esac
        win=$(open_by_menu "$w" "${keys[@]}" "$title")
        [[ $(transient_for "$win") == "$w" ]] ||
            fail "the $name window is not transient for the event window: $(xprop -id "$win" WM_TRANSIENT_FOR)"
        type=$(xprop -id "$win" -notype _NET_WM_WINDOW_TYPE | sed 's/.* = //')
        [[ $type == _NET_WM_WINDOW_TYPE_DIALOG* ]] || fail "the $name window's type: $type"
        state=$(xprop -id "$win" -notype _NET_WM_STATE)
        [[ $state == *_NET_WM_STATE_SKIP_TASKBAR* && $state == *_NET_WM_STATE_SKIP_PAGER* ]] ||
            fail "the $name window has a task bar or pager entry of its own: $state"
        [[ -z $(transient_for "$w") ]] ||
            fail "the event window became transient with the $name window open"
        wait_for 30 bash -c "xprop -id $win _NET_WM_ICON | grep -q ' = '" ||
            fail "the $name window has no icon"
        close_owned "$win" "$name"
        wait_for 50 bash -c "! xwininfo -id $win 2>/dev/null | grep -q IsViewable" ||
            fail "the $name window did not close"
    done
}

# The registration window in front: normal, focused, and the event window transient for none.
modal_in_front() {
    local w=$1 r=$2
    [[ $(window_state "$r") == Normal ]] && is_viewable "$r" && is_active "$r" &&
        [[ -z $(transient_for "$w") ]]
}

check_modal_in_front() {
    local w=$1 r
    r=$(open_by_menu "$w" f i 'ｲﾍﾞﾝﾄ登録画面')
    show_request
    wait_for 50 modal_in_front "$w" "$r" ||
        fail "a request to show left the registration window behind: state $(window_state "$r"), active $(active_window), event window transient for $(transient_for "$w")"
    # Minimised (where the window manager lets a modal window be minimised, it takes the
    # event window along): the next request brings it back in front.
    xdotool windowminimize "$r" 2>/dev/null || true
    sleep 0.5
    show_request
    wait_for 50 modal_in_front "$w" "$r" ||
        fail "a request to show left the minimised registration window behind: state $(window_state "$r"), event window $(window_state "$w"), active $(active_window)"
    [[ $(window_state "$w") == Normal ]] || fail "the event window stayed $(window_state "$w")"
    # The program still answers: its window closes.
    close_owned "$r" registration
    wait_for 50 bash -c "! xwininfo -id $r 2>/dev/null | grep -q IsViewable" ||
        fail "the registration window no longer closes"
}

# The tray menu's exit: a right click on the icon, then its access key.
end_from_tray_menu() {
    local icon
    icon=$(tray_icon) || fail "no tray icon to click"
    xdotool mousemove --window "$icon" 4 4 click 3
    sleep 0.5
    xdotool key x
}

check_end_with_modal() {
    local w=$1 how=$2 r key=0102
    rm -f "$EVENT_DIR/$key.edt"
    r=$(open_by_menu "$w" f i 'ｲﾍﾞﾝﾄ登録画面')
    show_request
    wait_for 50 modal_in_front "$w" "$r" || fail "the registration window is not in front"
    # January, the 2nd: each list opened with a click and the entry picked by its key.
    xdotool mousemove --window "$r" 44 36 click 1
    sleep 0.3
    xdotool key Home Return
    xdotool mousemove --window "$r" 108 36 click 1
    sleep 0.3
    xdotool key Home Down Return
    # "ｲﾍﾞﾝﾄ１", then a line typed and left open.
    xdotool mousemove --window "$r" 44 68 click 1
    sleep 0.3
    xdotool type --delay 50 'open line'
    sleep 0.3
    case $how in
    TERM) kill -TERM "$APP_PID" ;;
    menu) ${END_REQUEST:-end_from_tray_menu} ;;
    esac
    wait_for 100 app_gone || fail "$how did not end the program with the registration window open"
    [[ -f $EVENT_DIR/$key.edt ]] || fail "the line typed was not saved: $(ls "$EVENT_DIR")"
    [[ $(head -1 "$EVENT_DIR/$key.edt" | tr -d '\r') == 'open line' ]] ||
        fail "the day file holds: $(head -1 "$EVENT_DIR/$key.edt")"
}

check_round_trips() {
    local w=$1 trips=$2 start now trip
    start=$(client_place "$w")
    for trip in $(seq "$trips"); do
        # "ﾀｽｸﾄﾚｲへ".
        click_event_window "$w" 2040 4927
        wait_for 50 bash -c "! xwininfo -id $w | grep -q IsViewable" ||
            fail "trip $trip: \"ﾀｽｸﾄﾚｲへ\" left the window shown"
        show_request
        wait_for 50 bash -c "xwininfo -id $w | grep -q IsViewable" ||
            fail "trip $trip: the window did not come back"
        # Placed once the window manager has framed it, and moved back there if need be.
        wait_for 30 bash -c "[[ \"\$(xwininfo -id $w | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')\" == '$start' ]]" ||
            fail "trip $trip: the window came back at $(client_place "$w"), not at $start"
    done
    now=$(client_place "$w")
    sleep 0.5
    [[ $(client_place "$w") == "$now" ]] || fail "the window moved on after the last trip"
}

check_activation() {
    local w=$1 other
    xmessage -name sora-other -geometry 200x80+20+400 other >/dev/null 2>&1 &
    other=$!
    PIDS+=("$other")
    local ow=""
    wait_for 50 bash -c "xdotool search --classname sora-other | grep -q ." ||
        fail "the other program's window did not appear"
    ow=$(xdotool search --classname sora-other | head -1)
    wait_for 50 is_viewable "$ow" || fail "the other window was not mapped"
    # The user works in the other window: a real click there.
    xdotool mousemove --window "$ow" 100 20 click 1
    wait_for 30 bash -c "[[ \$(xprop -root -notype _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -1) != '$(printf '0x%x' "$w")' ]]" ||
        fail "the other window did not take the focus"
    show_request
    wait_for 50 is_active "$w" || fail "a request to show did not give the window the focus (active: $(active_window))"
    kill "$other" 2>/dev/null || true
}

# The X server's time now, as a property change on the root window reports it in the log of
# xev watching the root ($1).
server_time() {
    local log=$1 before
    before=$(grep -c '_SORA_PROBE' "$log" || true)
    xprop -root -f _SORA_PROBE 8s -set _SORA_PROBE "$RANDOM"
    wait_for 30 bash -c "(( \$(grep -c '_SORA_PROBE' '$log') > $before ))" ||
        fail "no property change seen on the root window"
    grep -A1 '_SORA_PROBE' "$log" | grep -o 'time [0-9]*' | tail -1 | cut -d' ' -f2
}

check_launch_activation() {
    local w=$1 other ow log="$WORK/root-events.log" time id
    xev -root -event property >"$log" 2>&1 &
    PIDS+=($!)
    xmessage -name sora-launcher -geometry 200x80+20+400 other >/dev/null 2>&1 &
    other=$!
    PIDS+=("$other")
    wait_for 50 bash -c "xdotool search --classname sora-launcher | grep -q ." ||
        fail "the other program's window did not appear"
    ow=$(xdotool search --classname sora-launcher | head -1)
    wait_for 50 is_viewable "$ow" || fail "the other window was not mapped"
    xdotool mousemove --window "$ow" 100 20 click 1
    wait_for 30 bash -c "[[ \$(xprop -root -notype _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -1) != '$(printf '0x%x' "$w")' ]]" ||
        fail "the other window did not take the focus"
    # Launched now, after the user's last click: the launcher's startup id carries the time.
    time=$(server_time "$log")
    [[ -n $time ]] || fail "no server time"
    id="sora-check-$$-${RANDOM}_TIME$time"
    (cd "$WORK" && DESKTOP_STARTUP_ID=$id "$APP_DIR/soravintheque") >>"$WORK/second.log" 2>&1
    wait_for 50 is_active "$w" ||
        fail "a launch with a startup id did not give the window the focus (active: $(active_window))"
    wait_for 30 grep -q '_NET_STARTUP_INFO_BEGIN' "$log" ||
        fail "the launch's startup notification was not ended"
    kill "$other" 2>/dev/null || true
}

