#!/usr/bin/env bash
# The calendar as a user meets it: the real program under Xvfb with trayer as the tray host,
# driven with xdotool. Usage: calendar_system.sh SCENARIO PATH-TO-soravintheque
set -euo pipefail
scenario=${1:?scenario}
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$@"

# Right-clicks the tray icon and chooses the menu's exit item by its access key.
exit_through_tray_menu() {
    local icon=$1
    xdotool mousemove --window "$icon" 4 4 click 3
    sleep 0.5
    xdotool key x
    wait_for 100 app_gone || fail "the program did not end through the tray menu"
    # The icon left the tray with the program.
    if [[ -n $(xdotool search --pid "$APP_PID" 2>/dev/null) ]]; then
        fail "a window of the program is left"
    fi
}

# Nothing the program made so far has loaded an image plugin (each menu bar's extension button
# asks for its icon, and the icon's pictures are read, by name, with no guessing).
no_image_plugins() { # what has started
    local plugins
    if plugins=$(grep -oE '[^ ]*/(imageformats/[^ ]*|libjpeg[^ ]*)' "/proc/$APP_PID/maps"); then
        fail "$1 loaded image plugins: $(sort -u <<<"$plugins" | tr '\n' ' ')"
    fi
}

# From the shown event window: opens the registration window from the file menu, picks today,
# enables "ｲﾍﾞﾝﾄ１" and types $1 into it, leaving the line being edited. Sets reg to the
# registration window.
type_first_line_of_today() {
    local w
    w=$(main_window_visible | head -1)
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
    open_menu "$w" f
    sleep 0.3
    xdotool key i
    wait_for 100 window_titled 'ｲﾍﾞﾝﾄ登録画面' ||
        fail "the registration window did not open"
    reg=$(window_titled 'ｲﾍﾞﾝﾄ登録画面')
    pick_day "$reg" "$((10#$(date +%m)))" "$((10#$(date +%d)))"
    # "ｲﾍﾞﾝﾄ１" (twips 240, 840: 16, 56 pixels), then the text.
    xdotool mousemove --window "$reg" 44 68 click 1
    sleep 0.3
    xdotool type --delay 20 "$1"
}

case $scenario in
window_with_events)
    # Events tomorrow and a look-ahead of one day: the window opens, and the tray holds the icon.
    start_x
    start_session
    start_tray
    put_event "$(day_key 1)" "Birthday"
    printf 'CHECK:1\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    start_app
    wait_for 150 main_window_visible || fail "the event window did not appear"
    wait_for 100 tray_icon || fail "no tray icon"
    no_image_plugins "the window start"
    exit_through_tray_menu "$(tray_icon)"
    ;;

tray_only)
    # No events: nothing but the icon; a left click on it shows the window.
    start_x
    start_session
    start_tray
    start_app
    wait_for 150 tray_icon || fail "no tray icon"
    sleep 0.5
    if main_window_visible; then
        fail "the event window is shown without events"
    fi
    no_image_plugins "the tray start"
    xdotool mousemove --window "$(tray_icon)" 4 4 click 1
    wait_for 100 main_window_visible || fail "a left click on the icon did not show the window"
    app_alive || fail "the program ended"
    exit_through_tray_menu "$(tray_icon)"
    ;;

register_and_restart)
    # Register an event for today through the registration window; the next start opens on it.
    start_x
    start_session
    start_tray
    put_event "$(day_key 1)" "Tomorrow"
    printf 'CHECK:1\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    start_app
    wait_for 150 main_window_visible || fail "the event window did not appear"
    type_first_line_of_today "Registered"
    # Enter leaves the line, which saves it.
    xdotool key Return
    key=$(day_key 0)
    wait_for 50 test -f "$EVENT_DIR/$key.edt" || fail "no day file $key.edt was written"
    if ! printf 'Registered\r\n' | cmp -s -n 12 - "$EVENT_DIR/$key.edt"; then
        fail "the day file does not start with the typed line: $(od -c "$EVENT_DIR/$key.edt" | head -3)"
    fi
    [[ $(grep -c $'\r$' "$EVENT_DIR/$key.edt") == 5 ]] || fail "the day file has not five CR LF lines"
    # "閉じる" (twips 3840, 4200: 256, 280 pixels, 81 x 33) writes the settings.
    xdotool mousemove --window "$reg" 296 296 click 1
    wait_for 50 grep -q 'CHECK:1' "$EVENT_DIR/Soravintheque.Ini" || fail "settings not written"
    exit_through_tray_menu "$(tray_icon)"

    rm "$EVENT_DIR/$(day_key 1).edt"
    start_app
    wait_for 150 main_window_visible || fail "the next start did not open on the registered day"
    exit_through_tray_menu "$(tray_icon)"
    ;;

late_tray)
    # No tray at start: the window waits minimised on the task bar. When the tray appears the
    # icon is added, by events, and the window goes into the tray.
    start_x
    start_session
    start_app
    wait_for 150 main_window_visible || fail "without a tray the window must stay reachable"
    sleep 1
    main_window_visible >/dev/null || fail "the window was hidden without a tray"
    start_tray
    wait_for 100 tray_icon || fail "the icon was not added when the tray appeared"
    wait_for 50 bash -c "! xdotool search --all --onlyvisible --pid $APP_PID --name '$TITLE'" ||
        fail "the window did not go into the tray"
    xdotool mousemove --window "$(tray_icon)" 4 4 click 1
    wait_for 100 main_window_visible || fail "a left click on the late icon did not show the window"
    exit_through_tray_menu "$(tray_icon)"
    ;;

late_tray_from_window)
    # With events and no tray, "ﾀｽｸﾄﾚｲへ" leaves the window on the task bar; a tray that
    # appears later gets the icon and the window.
    start_x
    start_session
    put_event "$(day_key 0)" "Today"
    start_app
    wait_for 150 main_window_visible || fail "the event window did not appear"
    w=$(main_window_visible | head -1)
    # "ﾀｽｸﾄﾚｲへ" at twips 1440, 4680 (96, 312 pixels, 81 x 33) of the client area, below the
    # menu bar: the window's height less the client's 5295 twips (353 pixels).
    height=$(xwininfo -id "$w" | sed -n 's/.*Height: *//p')
    xdotool mousemove --window "$w" 136 $((height - 353 + 328)) click 1
    sleep 1
    main_window_visible >/dev/null || fail "the window was hidden without a tray"
    start_tray
    wait_for 100 tray_icon || fail "the icon was not added when the tray appeared"
    wait_for 50 bash -c "! xdotool search --all --onlyvisible --pid $APP_PID --name '$TITLE'" ||
        fail "the window did not go into the tray"
    exit_through_tray_menu "$(tray_icon)"
    ;;

late_status_notifier)
    # No tray at start; then a panel's StatusNotifierWatcher with its host registers on the
    # session bus: the icon is registered with it and the window goes into the tray. The
    # item's activation shows the window; SIGTERM ends the program cleanly.
    [[ -x $SORA_SNI_WATCHER ]] || fail "no fake StatusNotifierWatcher given"
    start_x
    start_session
    start_app
    wait_for 150 main_window_visible || fail "without a tray the window must stay reachable"
    "$SORA_SNI_WATCHER" >"$WORK/sni.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 grep -q '^item ' "$WORK/sni.log" || fail "no item registered: $(cat "$WORK/sni.log")"
    wait_for 50 bash -c "! xdotool search --all --onlyvisible --pid $APP_PID --name '$TITLE'" ||
        fail "the window did not go into the tray"
    item=$(sed -n 's/^item //p' "$WORK/sni.log" | head -1)
    service=${item%%/*}
    dbus-send --session --type=method_call --dest="$service" /StatusNotifierItem \
        org.kde.StatusNotifierItem.Activate int32:0 int32:0
    wait_for 100 main_window_visible || fail "the item's activation did not show the window"
    kill -TERM "$APP_PID"
    wait_for 100 app_gone || fail "the program did not end on SIGTERM"
    rc=0
    wait "$APP_PID" || rc=$?
    [[ $rc == 0 ]] || fail "the program ended with $rc on SIGTERM"
    ;;

late_tray_both_kinds)
    # No tray at start; then a desktop that offers both kinds of tray brings its XEmbed tray a
    # moment before its StatusNotifierWatcher (gnome-shell's tray extension may, at log-on):
    # the icon goes to the watcher, whose host shows more of it (the window's menu, sharp
    # pictures), and not into the XEmbed tray.
    [[ -x $SORA_SNI_WATCHER ]] || fail "no fake StatusNotifierWatcher given"
    start_x
    start_session
    start_app
    wait_for 150 main_window_visible || fail "without a tray the window must stay reachable"
    start_tray
    sleep 0.3
    "$SORA_SNI_WATCHER" >"$WORK/sni.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 grep -q '^item ' "$WORK/sni.log" ||
        fail "the icon did not go to the watcher that came after the XEmbed tray"
    wait_for 50 bash -c "! xdotool search --all --onlyvisible --pid $APP_PID --name '$TITLE'" ||
        fail "the window did not go into the tray"
    ! tray_icon >/dev/null || fail "the icon is in the XEmbed tray as well"
    kill -TERM "$APP_PID"
    wait_for 100 app_gone || fail "the program did not end on SIGTERM"
    ;;

second_start)
    # The running instance: tray only. A second start of the same folder shows its window as a
    # left click on the icon does and ends with 0, adding no icon; a copy in another folder is
    # another program and runs beside it. A killed instance's socket does not block the next.
    start_x
    start_session
    start_tray
    start_app
    wait_for 150 tray_icon || fail "no tray icon"
    first=$APP_PID
    rc=0
    (cd "$WORK" && timeout 20 "$APP_DIR/soravintheque") >>"$WORK/app.log" 2>&1 || rc=$?
    [[ $rc == 0 ]] || fail "the second start ended with $rc"
    wait_for 100 main_window_visible || fail "the second start did not show the window"
    mkdir -p "$WORK/other/Event"
    cp "$APP_DIR/soravintheque" "$WORK/other/soravintheque"
    (cd "$WORK" && exec "$WORK/other/soravintheque") >>"$WORK/app.log" 2>&1 &
    other=$!
    PIDS+=("$other")
    APP_PID=$other wait_for 150 tray_icon || fail "a copy in another folder did not start beside it"
    kill -0 "$first" || fail "the first instance ended"
    kill -9 "$first"
    wait_for 50 bash -c "! kill -0 $first" || fail "the instance did not die"
    start_app
    wait_for 150 tray_icon || fail "a killed instance's socket blocked the next start"
    (cd "$WORK" && timeout 20 "$APP_DIR/soravintheque") >>"$WORK/app.log" 2>&1 ||
        fail "the second start after the restart failed"
    wait_for 100 main_window_visible || fail "the restarted instance did not show its window"
    exit_through_tray_menu "$(tray_icon)"
    APP_PID=$other exit_through_tray_menu "$(APP_PID=$other tray_icon)"
    ;;

reminds_after_midnight)
    # Started ten seconds before the year's last midnight with an event on 1 January and no
    # look-ahead: only the icon at first; past midnight the event window opens by itself.
    start_x
    start_session
    start_tray
    put_event 0101 "New year"
    printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    start_app_at "2026-12-31 23:59:50"
    wait_for 80 tray_icon || fail "no tray icon"
    if main_window_visible; then
        fail "the event window is shown before midnight"
    fi
    wait_for 200 main_window_visible || fail "the event window did not open after midnight"
    # The today line now reads 1 January 2027, a Friday: kept for a look in the work folder.
    import -display "$DISPLAY" -window "$(main_window_visible | head -1)" "$WORK/after_midnight.png" ||
        true
    app_alive || fail "the program ended"
    exit_through_tray_menu "$(tray_icon)"
    ;;

reads_each_file_once)
    # One start opens each day file it looks at, and the settings file, once: events today and
    # in two days with a look-ahead of three; the window shows today, and the registration
    # window opened from it loads the settings and the day again from what was read.
    strace -qq -o /dev/null true 2>/dev/null || {
        echo "SKIP: strace cannot trace here"
        exit 77
    }
    start_x
    start_session
    start_tray
    put_event "$(day_key 0)" "Today"
    put_event "$(day_key 2)" "In two days"
    printf 'CHECK:3\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    # Files written a moment ago are read again to be sure (their time cannot yet tell a later
    # change apart); files of an hour ago are what a start at log-on meets.
    touch -d '-1 hour' "$EVENT_DIR"/*
    (cd "$WORK" && exec strace -f -qq -e trace=open,openat,openat2 -o "$WORK/opens" \
        "$APP_DIR/soravintheque") >"$WORK/app.log" 2>&1 &
    tracer=$!
    PIDS+=("$tracer")
    wait_for 100 pgrep -P "$tracer" || fail "the program did not start under strace"
    APP_PID=$(pgrep -P "$tracer")
    wait_for 150 main_window_visible || fail "the event window did not appear"
    open_from_menu "$(main_window_visible | head -1)" f i 'ｲﾍﾞﾝﾄ登録画面' >/dev/null
    sleep 0.5
    opens_of() {
        grep -F "\"$EVENT_DIR/$1\"" "$WORK/opens" | grep -vc ENOENT || true
    }
    for file in "$(day_key 0).edt" "$(day_key 2).edt" Soravintheque.Ini; do
        n=$(opens_of "$file")
        echo "$file opened $n times"
        [[ $n == 1 ]] || fail "$file was opened $n times: $(grep -F "/$file" "$WORK/opens")"
    done
    ;;

display_lost_mid_edit)
    # The X server goes away while a line is being typed: the program ends (status 1, as the
    # toolkit ends it), and the typed line is in the day file.
    start_x
    xvfb=${PIDS[0]}
    start_session
    start_tray
    put_event "$(day_key 1)" "Tomorrow"
    printf 'CHECK:1\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    start_app
    wait_for 150 main_window_visible || fail "the event window did not appear"
    type_first_line_of_today "Typed when X died"
    sleep 0.5
    key=$(day_key 0)
    [[ ! -e $EVENT_DIR/$key.edt ]] || fail "the line was saved before the display went away"
    kill -KILL "$xvfb"
    wait_for 100 app_gone || fail "the program outlived its display"
    rc=0
    wait "$APP_PID" || rc=$?
    [[ $rc == 1 ]] || fail "the program ended with $rc when the display went away"
    [[ -f $EVENT_DIR/$key.edt ]] || fail "the line being typed was lost with the display"
    if ! printf 'Typed when X died\r\n' | cmp -s -n 19 - "$EVENT_DIR/$key.edt"; then
        fail "the day file does not start with the typed line: $(od -c "$EVENT_DIR/$key.edt" | head -3)"
    fi
    unset DISPLAY
    ;;

*)
    fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
