#!/usr/bin/env bash
# The desktop session ends while a line is being edited: the real program under Xvfb with
# trayer, a line typed into the registration window and not yet left, then SIGTERM or SIGHUP.
# The line is saved (five CR LF lines, the typed one first), the process ends, the tray icon
# goes with it, and the settings file is byte for byte what it was.
# Usage: session_end_system.sh TERM|HUP PATH-TO-soravintheque
set -euo pipefail
signal=${1:?signal}
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../system/harness.sh
source "$here/../system/harness.sh" "$@"

start_x
start_session
start_tray
put_event "$(day_key 1)" "Tomorrow"
printf 'CHECK:1\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
cp "$EVENT_DIR/Soravintheque.Ini" "$WORK/settings.before"
start_app
wait_for 150 main_window_visible || fail "the event window did not appear"
wait_for 100 tray_icon || fail "no tray icon"
w=$(main_window_visible | head -1)
xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
xdotool key --window "$w" alt+f
sleep 0.3
xdotool key i
wait_for 100 window_titled 'ｲﾍﾞﾝﾄ登録画面' || fail "the registration window did not open"
reg=$(window_titled 'ｲﾍﾞﾝﾄ登録画面')
sleep 0.5
pick_day "$reg" "$((10#$(date +%m)))" "$((10#$(date +%d)))"
# "ｲﾍﾞﾝﾄ１" enables the first line; type into it and stay there.
xdotool mousemove --window "$reg" 44 68 click 1
sleep 0.3
xdotool type --delay 20 "Edited when the session ended"
sleep 0.5
key=$(day_key 0)
[[ ! -e $EVENT_DIR/$key.edt ]] || fail "the line was saved before the session ended"

kill -"$signal" "$APP_PID"
wait_for 100 app_gone || fail "SIG$signal did not end the program"
wait "$APP_PID" 2>/dev/null || true

[[ -f $EVENT_DIR/$key.edt ]] || fail "the edited line was lost: no $key.edt"
if ! printf 'Edited when the session ended\r\n' | cmp -s -n 31 - "$EVENT_DIR/$key.edt"; then
    fail "the day file does not start with the edited line: $(od -c "$EVENT_DIR/$key.edt" | head -3)"
fi
[[ $(grep -c $'\r$' "$EVENT_DIR/$key.edt") == 5 ]] || fail "the day file has not five CR LF lines"
cmp -s "$WORK/settings.before" "$EVENT_DIR/Soravintheque.Ini" ||
    fail "the settings file changed: $(od -c "$EVENT_DIR/Soravintheque.Ini" | head -3)"
if [[ -n $(xdotool search --pid "$APP_PID" 2>/dev/null) ]]; then
    fail "a window of the program is left"
fi
echo "PASS: SIG$signal while editing"
