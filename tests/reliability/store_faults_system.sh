#!/usr/bin/env bash
# Faults injected under the installed program's feet: the real program under Xvfb with trayer,
# a line typed into the registration window and left with Enter, while the Event folder is on
# a full or read-only file system, or has been removed; a day file that cannot be read, a day
# file that is a symlink, another writer saving the same day, and a program folder whose name
# holds a newline. Each ends as the store promises: nothing the user typed or kept is lost.
# Usage: store_faults_system.sh SCENARIO PATH-TO-soravintheque
#   disk_full, read_only  the error box, the program runs on, the next leave saves the line
#   event_removed         the Event folder is made again and the line saved, no box
#   unreadable            a folder where today's day file is: the box, the end, the folder kept
#   symlinked             the line saved into the file the link names; the link stays
#   other_writer          a line another writer saved meanwhile stays in the file
#   two_instances         two programs (two folders, one Event folder through a link) edit
#                         the same day: each one's line is in the file
#   newline_folder        ticking the start-up box says it cannot be done and saves START:0
# Exits 77 (skipped) where a scenario needs root (mounting) and does not have it.
set -euo pipefail
scenario=${1:?scenario}
shift
if [[ $scenario == disk_full || $scenario == read_only ]] && [[ $(id -u) != 0 ]]; then
    echo "SKIP: mounting a file system for $scenario needs root"
    exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../system/harness.sh
source "$here/../system/harness.sh" "$@"

MOUNTED=""
unmount_event() {
    if [[ -n $MOUNTED ]]; then
        umount "$MOUNTED" 2>/dev/null || umount -l "$MOUNTED" 2>/dev/null || true
        MOUNTED=""
    fi
}
# The file system goes first, then the harness's clean-up with the script's status.
trap 'status=$?; set +e; unmount_event; (exit $status); cleanup' EXIT

if [[ $scenario == newline_folder ]]; then
    APP_DIR="$WORK/new"$'\n'"line"
    EVENT_DIR="$APP_DIR/Event"
fi

start_x
start_session
start_tray
key=$(day_key 0)
printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"

# The program's message box: a visible window titled after the program, not its tray icon.
box_titled() {
    local w icon
    icon=$(tray_icon 2>/dev/null || true)
    for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        if [[ $w != "$icon" && $(xdotool getwindowname "$w" 2>/dev/null) == soravintheque ]]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}
# Answers the program's message box with its default button and waits for it to go.
answer_box() {
    local box
    wait_for 100 box_titled || fail "no message box: $1"
    box=$(box_titled)
    xdotool windowactivate --sync "$box" 2>/dev/null ||
        xdotool windowfocus --sync "$box" 2>/dev/null || true
    sleep 0.3
    # The OK button has the focus: Enter through the keyboard, to the focused window.
    xdotool key Return
    wait_for 50 eval '! box_titled' || fail "the message box did not close"
}

# Opens the registration window on today's date and prints nothing; sets $reg.
open_registration() {
    local w
    wait_for 150 tray_icon || fail "no tray icon"
    xdotool mousemove --window "$(tray_icon)" 5 5 click 1
    wait_for 100 main_window_visible || fail "the event window did not open from the tray"
    w=$(main_window_visible | head -1)
    reg=$(open_from_menu "$w" f i 'ｲﾍﾞﾝﾄ登録画面')
    sleep 0.5
    pick_day "$reg" "$((10#$(date +%m)))" "$((10#$(date +%d)))"
}
# Line $1 (0 to 4): its button, the typed text $2, Enter to leave it.
edit_line() {
    # Above any other program's windows at the same place, and with the keyboard.
    xdotool windowraise "$reg"
    xdotool windowactivate --sync "$reg" 2>/dev/null || xdotool windowfocus --sync "$reg" || true
    sleep 0.2
    xdotool mousemove --window "$reg" 44 $((68 + 32 * $1)) click 1
    sleep 0.3
    xdotool type --delay 20 "$2"
    sleep 0.2
    xdotool key Return
    sleep 0.5
}
day_bytes() {
    od -An -c "${1:-$EVENT_DIR/$key.edt}" | tr -s ' ' | head -4
}
expect_line() {
    # Line $1 (from 1) of the day file $3 (today's by default) is $2.
    local got
    got=$(tr -d '\r' <"${3:-$EVENT_DIR/$key.edt}" | sed -n "$1p")
    [[ $got == "$2" ]] || fail "line $1 is '$got', not '$2': $(day_bytes "${3:-}")"
}
placeholder=$(printf '未登録' | iconv -f UTF-8 -t CP932)

case $scenario in
disk_full | read_only)
    mount -t tmpfs -o size=64k tmpfs "$EVENT_DIR"
    MOUNTED=$EVENT_DIR
    printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    put_event "$key" "Kept"
    start_app
    open_registration
    if [[ $scenario == disk_full ]]; then
        dd if=/dev/zero of="$EVENT_DIR/filler" bs=4k 2>/dev/null || true
    else
        mount -o remount,ro "$EVENT_DIR"
    fi
    cp "$EVENT_DIR/$key.edt" "$WORK/day.before"
    edit_line 1 "Typed while failing"
    answer_box "the failed save was not told"
    app_alive || fail "the program ended after the failed save"
    cmp -s "$WORK/day.before" "$EVENT_DIR/$key.edt" || fail "the day file changed: $(day_bytes)"
    if [[ $scenario == disk_full ]]; then
        rm -f "$EVENT_DIR/filler"
    else
        mount -o remount,rw "$EVENT_DIR"
    fi
    # The next leave (another line, left as it stands) saves the kept one.
    edit_line 2 ""
    expect_line 1 "Kept"
    expect_line 2 "Typed while failing"
    [[ $(ls -A "$EVENT_DIR" | grep -c sora-save) == 0 ]] || fail "a temporary file is left"
    ;;
event_removed)
    put_event "$key" "Kept"
    start_app
    open_registration
    rm -rf "$EVENT_DIR"
    edit_line 0 "Saved anew"
    ! box_titled || fail "a box for a folder that could be made again"
    expect_line 1 "Saved anew"
    expect_line 2 "$placeholder"
    ;;
unreadable)
    mkdir "$EVENT_DIR/$key.edt"
    start_app
    answer_box "an unreadable day file was not told"
    wait_for 100 app_gone || fail "the program runs on over an unreadable day file"
    rc=0
    wait "$APP_PID" 2>/dev/null || rc=$?
    [[ $rc == 1 ]] || fail "exit status $rc, not 1"
    [[ -d $EVENT_DIR/$key.edt ]] || fail "the unreadable day file was replaced"
    ;;
symlinked)
    mkdir -p "$WORK/elsewhere"
    printf 'First\r\nSecond\r\n' >"$WORK/elsewhere/day.edt"
    ln -s ../../elsewhere/day.edt "$EVENT_DIR/$key.edt"
    start_app
    wait_for 150 main_window_visible || fail "the event window did not open on the linked day"
    open_registration
    edit_line 1 "Through the link"
    [[ -L $EVENT_DIR/$key.edt ]] || fail "the link was replaced by a file"
    expect_line 1 "First" "$WORK/elsewhere/day.edt"
    expect_line 2 "Through the link" "$WORK/elsewhere/day.edt"
    ;;
other_writer)
    put_event "$key" "Mine" "Theirs old"
    start_app
    wait_for 150 main_window_visible || fail "the event window did not open"
    open_registration
    put_event "$key" "Mine" "Theirs new"
    edit_line 2 "Mine too"
    expect_line 2 "Theirs new"
    expect_line 3 "Mine too"
    ;;
two_instances)
    put_event "$key" "Mine" "Theirs old"
    mkdir -p "$WORK/app2"
    cp "$APP_DIR/soravintheque" "$WORK/app2/soravintheque"
    ln -s "$EVENT_DIR" "$WORK/app2/Event"
    start_app
    first=$APP_PID
    wait_for 150 main_window_visible || fail "the first program's window did not open"
    open_registration
    first_reg=$reg
    (cd "$WORK" && exec "$WORK/app2/soravintheque") >"$WORK/app2.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
    second=$APP_PID
    wait_for 150 main_window_visible || fail "the second program's window did not open"
    open_registration
    edit_line 1 "Theirs new"
    # The second program's windows lie where the first's do: the first's go on top.
    APP_PID=$first
    reg=$first_reg
    edit_line 2 "Mine too"
    expect_line 1 "Mine"
    expect_line 2 "Theirs new"
    expect_line 3 "Mine too"
    kill -0 "$second" 2>/dev/null || fail "the second program ended"
    ;;
newline_folder)
    start_app
    open_registration
    # "ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを登録", then "閉じる".
    xdotool mousemove --window "$reg" 32 288 click 1
    sleep 0.3
    xdotool mousemove --window "$reg" 296 296 click 1
    answer_box "the shortcut that cannot be made was not told"
    wait_for 50 eval '! window_titled "ｲﾍﾞﾝﾄ登録画面"' || fail "the window did not close"
    [[ $(tr -d '\r' <"$EVENT_DIR/Soravintheque.Ini") == $'CHECK:0\nSTART:0' ]] ||
        fail "settings: $(od -c "$EVENT_DIR/Soravintheque.Ini" | head -2)"
    [[ ! -e $XDG_CONFIG_HOME/autostart/Soravintheque.desktop ]] || fail "an autostart entry"
    ;;
*)
    fail "unknown scenario $scenario"
    ;;
esac
if [[ $scenario != unreadable ]]; then
    app_alive || fail "the program ended"
fi
echo "PASS: $scenario"
