#!/usr/bin/env bash
# Screenshots of the calendar's windows, taken from the real program under Xvfb with trayer as
# the tray host (the same private session as the system tests):
#
#   tools/screenshots.sh [OUTPUT-DIR]     (default build/screenshots)
#
# event_window.png          the event window with events (today + 1)
# event_window_empty.png    the event window opened from the tray, "本日のイベントはありません"
# registration_editing.png  the registration window while a line is being edited
# about_window.png          the about window
# tray_menu.png             the tray menu, popped up from the icon
# If the toolkit's gallery (tools/gallery.sh) is there, it runs first into the same folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshots}")
mkdir -p "$out"
"$root/tools/setup.sh" --test
"$root/tools/build.sh" "$root/build/screenshots-build" -DSORA_TESTS=OFF -DSORA_BENCH=OFF
exe="$root/build/screenshots-build/app/soravintheque"
if [[ -x $root/tools/gallery.sh ]]; then
    "$root/tools/gallery.sh" "$out" || echo "screenshots: the toolkit gallery failed" >&2
fi

shoot() { # window file
    import -display "$DISPLAY" -window "$1" "$out/$2"
    echo "saved $out/$2"
}

run_session() { # a function run in a private session
    (
        # shellcheck source=../tests/system/harness.sh
        source "$root/tests/system/harness.sh" "$exe"
        start_x
        start_session
        start_tray
        "$@"
    )
}

with_events() {
    put_event "$(day_key 1)" "結婚記念日" "未登録" "ﾊﾟｰﾃｨｰ 19:00"
    printf 'CHECK:3\r\nSTART:1\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    start_app
    wait_for 150 main_window_visible || fail "no event window"
    sleep 1
    shoot "$(main_window_visible | head -1)" event_window.png
}

from_tray() {
    start_app
    wait_for 150 tray_icon || fail "no tray icon"
    xdotool mousemove --window "$(tray_icon)" 4 4 click 1
    wait_for 100 main_window_visible || fail "no event window"
    sleep 1
    shoot "$(main_window_visible | head -1)" event_window_empty.png
    xdotool mousemove --window "$(tray_icon)" 4 4 click 3
    sleep 1
    import -display "$DISPLAY" -window root "$out/tray_menu_screen.png"
    local menu
    menu=$(xdotool search --all --onlyvisible --pid "$APP_PID" 2>/dev/null |
        while read -r w; do
            if [[ $w != $(tray_icon) && $w != $(main_window_visible | head -1) ]]; then echo "$w"; fi
        done | tail -1)
    [[ -n $menu ]] || fail "no tray menu"
    shoot "$menu" tray_menu.png
    rm -f "$out/tray_menu_screen.png"
    xdotool key Escape
}

registration() {
    put_event "$(day_key 0)" "今日の予定"
    start_app
    wait_for 150 main_window_visible || fail "no event window"
    local w reg
    w=$(main_window_visible | head -1)
    xdotool windowfocus --sync "$w" || true
    xdotool key --window "$w" alt+f
    sleep 0.3
    xdotool key i
    wait_for 100 xdotool search --all --onlyvisible --pid "$APP_PID" --name '^ｲﾍﾞﾝﾄ登録画面$' ||
        fail "no registration window"
    reg=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^ｲﾍﾞﾝﾄ登録画面$' | head -1)
    xdotool mousemove --window "$reg" 44 36 click 1
    sleep 0.4
    xdotool key Home
    for _ in $(seq $((10#$(date +%m) - 1))); do xdotool key Down; done
    xdotool key Return
    sleep 0.3
    xdotool mousemove --window "$reg" 108 36 click 1
    sleep 0.4
    xdotool key Home
    for _ in $(seq $((10#$(date +%d) - 1))); do xdotool key Down; done
    xdotool key Return
    sleep 0.3
    xdotool mousemove --window "$reg" 44 100 click 1
    sleep 0.3
    xdotool type --delay 30 "Meeting at 10"
    sleep 0.5
    shoot "$reg" registration_editing.png
}

about() {
    put_event "$(day_key 0)" "x"
    start_app
    wait_for 150 main_window_visible || fail "no event window"
    local w
    w=$(main_window_visible | head -1)
    xdotool windowfocus --sync "$w" || true
    xdotool key --window "$w" alt+a
    sleep 0.3
    xdotool key Return
    wait_for 100 xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Soravinthequeについて$' ||
        fail "no about window"
    sleep 0.5
    shoot "$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Soravinthequeについて$' | head -1)" \
        about_window.png
}

run_session with_events
run_session from_tray
run_session registration
run_session about
echo "screenshots in $out"
