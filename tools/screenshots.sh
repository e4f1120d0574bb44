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
#
#   tools/screenshots.sh --desktops [OUTPUT-DIR]
#
# instead takes the three windows of the installed program under each real desktop shell
# (tests/system/shells.sh), with the shell's frame, into OUTPUT-DIR/desktops/SHELL/:
# event_window.png, registration.png, about_window.png, and screen.png (the whole screen
# with the event window, the shell's panel and the tray icon).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
desktops=0
if [[ ${1:-} == --desktops ]]; then
    desktops=1
    shift
fi
out=$(realpath -m "${1:-$root/build/screenshots}")
mkdir -p "$out"
"$root/tools/setup.sh" --test
"$root/tools/build.sh" "$root/build/screenshots-build" -DSORA_TESTS=OFF -DSORA_BENCH=OFF
exe="$root/build/screenshots-build/app/soravintheque"

# The window $1 with the frame the shell drew around it, cut from the screen, into $2.
shoot_framed() {
    local x y width height extents left right top bottom
    read -r x y width height < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF}
        /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
        END {print x, y, w, h}')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    import -display "$DISPLAY" -window root \
        -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$2"
    echo "saved $2"
}

desktop_session() { # shell
    (
        set -e
        # shellcheck source=../tests/system/harness.sh
        source "$root/tests/system/harness.sh" "$exe"
        # shellcheck source=../tests/system/shells.sh
        source "$root/tests/system/shells.sh"
        if ! shell_installed "$1"; then
            echo "screenshots: $1 is not installed, skipped" >&2
            exit 0
        fi
        local dir="$out/desktops/$1" w win
        mkdir -p "$dir"
        start_x
        start_session
        cmake --install "$root/build/screenshots-build" --prefix "$WORK/prefix" \
            --component Program >"$WORK/install.log"
        APP_DIR="$WORK/prefix/opt/soravintheque"
        EVENT_DIR="$APP_DIR/Event"
        mkdir -p "$EVENT_DIR"
        start_shell "$1"
        put_event "$(day_key 1)" "結婚記念日" "未登録" "ﾊﾟｰﾃｨｰ 19:00"
        printf 'CHECK:3\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
        (cd "$WORK" && DBUS_SESSION_BUS_ADDRESS=$APP_BUS exec "$APP_DIR/soravintheque") \
            >"$WORK/app.log" 2>&1 &
        APP_PID=$!
        PIDS+=("$APP_PID")
        wait_for 150 main_window_visible || fail "$1: no event window"
        sleep 2
        w=$(main_window_visible | head -1)
        shoot_framed "$w" "$dir/event_window.png"
        import -display "$DISPLAY" -window root "$dir/screen.png"
        echo "saved $dir/screen.png"
        # Through the mouse, as the desktop checks do: the event window's menu "About(A)" and
        # its item, then the about window's "閉じる"; then the button "ｲﾍﾞﾝﾄ登録".
        for _ in 1 2; do # gnome-shell may keep the first click from a new window
            xdotool mousemove --window "$w" 80 8 click 1
            sleep 0.8
            xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qv "^$w\$" && break
        done
        xdotool mousemove --window "$w" 150 30 click 1
        wait_for 100 window_titled 'Soravinthequeについて' || fail "$1: no about window"
        win=$(window_titled 'Soravinthequeについて')
        sleep 1
        shoot_framed "$win" "$dir/about_window.png"
        xdotool mousemove --window "$win" 328 192 click 1
        sleep 0.5
        xdotool mousemove --window "$w" 48 \
            $(($(xwininfo -id "$w" | sed -n 's/.*Height: *//p') - 25)) click 1
        wait_for 100 window_titled 'ｲﾍﾞﾝﾄ登録画面' || fail "$1: no registration window"
        win=$(window_titled 'ｲﾍﾞﾝﾄ登録画面')
        sleep 1
        shoot_framed "$win" "$dir/registration.png"
    )
}

if ((desktops)); then
    # A shell that fails is named at the end; the others are taken all the same.
    failed=()
    for shell in xfce lxqt plasma gnome gnome-appindicator; do
        set +e # (the session sets -e again inside: a || here would switch it off there)
        desktop_session "$shell"
        status=$?
        set -e
        ((status == 0)) || failed+=("$shell")
    done
    echo "screenshots in $out/desktops"
    if ((${#failed[@]} > 0)); then
        echo "screenshots FAILED under: ${failed[*]}" >&2
        exit 1
    fi
    exit 0
fi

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
