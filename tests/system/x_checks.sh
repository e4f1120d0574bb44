# Functions the system tests and the harnesses share to drive the real program through X,
# sourced by each (it defines functions only and starts nothing, so a script inside a fresh
# chroot or a harness with its own X server can take it as well as harness.sh). They read
# APP_PID, the program's process, and TRAY_HOST, the tray host's window class.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to $1 tenths of a second for the command to succeed.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The program's visible window with exactly this title (a name pattern of xdotool does not
# tell the Japanese titles apart reliably).
window_titled() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$w" 2>/dev/null) == "$1" ]]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

no_window_titled() {
    ! window_titled "$1"
}

# The program's tray icon: a viewable window of the program inside the tray host's window.
tray_icon() {
    local tw w hex inside=""
    for tw in $( (xdotool search --class "$TRAY_HOST"; xdotool search --classname "$TRAY_HOST") 2>/dev/null); do
        inside+=" $(xwininfo -id "$tw" -tree 2>/dev/null | grep -o '0x[0-9a-f]\+' | tr '\n' ' ')"
    done
    for w in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
        hex=$(printf '0x%x' "$w")
        if [[ " $inside " == *" $hex "* ]] &&
            xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

app_alive() {
    kill -0 "$APP_PID" 2>/dev/null
}

app_gone() {
    ! app_alive
}

# The number of the program's visible windows (a list or a menu that pops up is one more).
visible_count() {
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | wc -l
}

more_visible_than() {
    (($(visible_count) > $1))
}

# Picks entry $3 (1-based) of the drop-down list at pixel x $2 of the registration window $1
# with the keys, as a user does: the list is awaited open and closed again.
pick_entry() {
    local before
    before=$(visible_count)
    xdotool mousemove --window "$1" "$2" 36 click 1
    wait_for 50 more_visible_than "$before" || fail "the list did not open"
    sleep 0.2
    xdotool key Home
    for _ in $(seq $(($3 - 1))); do xdotool key Down; done
    xdotool key Return
    wait_for 50 eval "! more_visible_than $before" || fail "the list did not close"
    sleep 0.3
}

# Picks the month $2 and the day $3 in the registration window $1 (the month list at twips
# 240, 360, the day list at 1200, 360: pixels 16 and 80, 24), which loads that day.
pick_day() {
    pick_entry "$1" 44 "$2"
    pick_entry "$1" 108 "$3"
}
