#!/usr/bin/env bash
# The program as a desktop installs and starts it: without a display, and installed with
# cmake --install into a temporary prefix, started from its menu entry, then uninstalled.
# Usage: desktop_system.sh SCENARIO PATH-TO-soravintheque BUILD-DIR SOURCE-DIR
set -euo pipefail
scenario=${1:?scenario}
build_dir=${3:?build dir}
source_dir=${4:?source dir}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$2"

# Runs the program with the environment given before it; its status and output in RC, OUT.
run_program() {
    RC=0
    OUT=$(cd "$WORK" && env "$@" timeout 20 "$APP_DIR/soravintheque" 2>&1) || RC=$?
}

expect_no_display() {
    local what=$1
    [[ $RC == 1 ]] || fail "$what: status $RC, not 1 (output: $OUT)"
    [[ $(grep -c . <<<"$OUT") == 1 ]] || fail "$what: not one line: $OUT"
    grep -q "no display" <<<"$OUT" || fail "$what: the line does not name the problem: $OUT"
}

case $scenario in
no_display)
    start_session
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET
    run_program -u QT_QPA_PLATFORM
    expect_no_display "no display at all"
    run_program QT_QPA_PLATFORM=xcb
    expect_no_display "the X platform chosen, no display"
    # A display that refuses us: an X server that admits only holders of its cookie.
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    : >"$WORK/server.auth"
    Xvfb -displayfd 3 -auth "$WORK/server.auth" -nolisten tcp -noreset 3>"$WORK/display" \
        >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 grep -q . "$WORK/display" || fail "Xvfb did not start"
    display=":$(head -1 "$WORK/display")"
    xauth -f "$WORK/server.auth" add "$display" . "$cookie"
    : >"$WORK/empty.auth"
    run_program DISPLAY="$display" XAUTHORITY="$WORK/empty.auth"
    expect_no_display "a display refusing the connection"
    grep -qF "DISPLAY=$display" <<<"$OUT" || fail "the line does not name the display: $OUT"
    ;;

install)
    # A prefix with a space and a dollar: the menu entry's Exec line must quote them.
    start_x
    start_session
    start_tray
    prefix="$WORK/pre fix\$1"
    program_dir="$prefix/opt/soravintheque"
    export XDG_DATA_HOME="$prefix/share"
    cmake --install "$build_dir" --prefix "$prefix" --component Program >"$WORK/install.log" ||
        fail "cmake --install failed: $(cat "$WORK/install.log")"
    entry="$XDG_DATA_HOME/applications/soravintheque.desktop"
    for f in "$program_dir/soravintheque" "$entry" \
        "$XDG_DATA_HOME/icons/hicolor/scalable/apps/soravintheque.svg"; do
        [[ -f $f ]] || fail "not installed: $f"
    done
    for size in 16 22 24 32 48 64 128 256; do
        icon="$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/soravintheque.png"
        [[ $(identify -format '%wx%h' "$icon" 2>/dev/null) == "${size}x${size}" ]] ||
            fail "no ${size} px icon: $icon"
    done
    if readelf -S "$program_dir/soravintheque" | grep -q '\.symtab'; then
        fail "the program is not stripped"
    fi
    desktop-file-validate "$entry" || fail "the menu entry is not valid"
    # Start it as the menu does: the Exec line, its quoting undone.
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    exe=$(sed -e 's/^"//' -e 's/"$//' -e 's/\\\\/\\/g' -e 's/\\\([$`"\\]\)/\1/g' <<<"$exec_line")
    [[ $exe == "$program_dir/soravintheque" ]] || fail "Exec names $exe"
    EVENT_DIR="$program_dir/Event"
    mkdir -p "$EVENT_DIR"
    put_event "$(day_key 1)" "Birthday"
    printf 'CHECK:1\r\nSTART:0\r\n' >"$program_dir/Event/Soravintheque.Ini"
    (cd "$WORK" && exec "$exe") >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
    wait_for 150 main_window_visible || fail "the installed program showed no window"
    w=$(main_window_visible | head -1)
    class=$(xprop -id "$w" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p')
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [[ -n $class && $class == "$wm_class" ]] ||
        fail "the window's class $class is not the menu entry's $wm_class"
    wait_for 100 tray_icon || fail "no tray icon"
    # The autostart entry the registration window writes for this program.
    mkdir -p "$XDG_CONFIG_HOME/autostart"
    printf '[Desktop Entry]\nType=Application\nName=Soravintheque\nExec=%s\n' "$exec_line" \
        >"$XDG_CONFIG_HOME/autostart/Soravintheque.desktop"
    xdotool mousemove --window "$(tray_icon)" 4 4 click 3
    sleep 0.5
    xdotool key x
    wait_for 100 app_gone || fail "the program did not end"
    SORA_PROGRAM_DIR="$program_dir" bash "$source_dir/tools/uninstall.sh" </dev/null \
        >"$WORK/uninstall.log" 2>&1 || fail "uninstall failed: $(cat "$WORK/uninstall.log")"
    left=$(cd "$prefix" && find . \( -type f -o -type l \) | sort)
    expected=$(printf '%s\n' "./opt/soravintheque/Event/$(day_key 1).edt" \
        ./opt/soravintheque/Event/Soravintheque.Ini | sort)
    [[ $left == "$expected" ]] || fail "uninstall left: $left"
    [[ ! -e $XDG_CONFIG_HOME/autostart/Soravintheque.desktop ]] || fail "the autostart entry is left"
    SORA_PROGRAM_DIR="$program_dir" bash "$source_dir/tools/uninstall.sh" --purge --yes \
        </dev/null >>"$WORK/uninstall.log" 2>&1 || fail "uninstall --purge failed"
    [[ ! -e $program_dir ]] || fail "--purge left $program_dir"
    ;;

uninstall_stand_in)
    # A program folder whose path holds a space and Japanese: the autostart entry the
    # registration window writes starts the program through a symlink under
    # $XDG_DATA_HOME/shell-links. Uninstalling another copy leaves both; uninstalling this
    # one removes both, and nothing else the user has there.
    APP_DIR="$WORK/my programs/日本語のﾌｫﾙﾀﾞ"
    EVENT_DIR="$APP_DIR/Event"
    start_x
    start_session
    start_tray
    printf 'CHECK:0\r\nSTART:1\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    start_app
    close_registration
    entry="$XDG_CONFIG_HOME/autostart/Soravintheque.desktop"
    wait_for 50 test -f "$entry" || fail "no autostart entry was written"
    kill -TERM "$APP_PID"
    wait_for 100 app_gone || fail "the program did not end on SIGTERM"
    links="$XDG_DATA_HOME/shell-links"
    stand_in=$(sed -n -e 's/^Exec="\(.*\)"$/\1/p' -e 's/^Exec=\([^"].*\)$/\1/p' "$entry")
    [[ ${stand_in%/*} == "$links" && -L $stand_in ]] ||
        fail "the entry's Exec is no stand-in: $(cat "$entry")"
    [[ $(readlink -f "$stand_in") == "$APP_DIR/soravintheque" ]] ||
        fail "the stand-in leads to $(readlink -f "$stand_in")"
    # The user's own: another program's link there, and another entry starting it.
    ln -s /usr/bin/true "$links/Other-0123456789abcdef"
    printf '[Desktop Entry]\nType=Application\nName=Other\nExec=%s\n' \
        "$links/Other-0123456789abcdef" >"$XDG_CONFIG_HOME/autostart/Other.desktop"
    other="$WORK/another copy"
    mkdir -p "$other"
    cp "$SORA_EXE" "$other/soravintheque"
    SORA_PROGRAM_DIR="$other" bash "$source_dir/tools/uninstall.sh" </dev/null \
        >"$WORK/uninstall.log" 2>&1 || fail "uninstall failed: $(cat "$WORK/uninstall.log")"
    [[ -f $entry && -L $stand_in ]] || fail "uninstalling another copy took this one's entry"
    SORA_PROGRAM_DIR="$APP_DIR" bash "$source_dir/tools/uninstall.sh" </dev/null \
        >>"$WORK/uninstall.log" 2>&1 || fail "uninstall failed: $(cat "$WORK/uninstall.log")"
    [[ ! -e $entry ]] || fail "the autostart entry is left: $(cat "$entry")"
    [[ ! -L $stand_in ]] || fail "the stand-in $stand_in is left"
    [[ -L $links/Other-0123456789abcdef && -f $XDG_CONFIG_HOME/autostart/Other.desktop ]] ||
        fail "uninstall removed the user's other link or entry"
    [[ -f $EVENT_DIR/Soravintheque.Ini ]] || fail "uninstall removed the settings"
    ;;

*)
    fail "unknown scenario $scenario"
    ;;
esac
