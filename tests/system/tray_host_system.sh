#!/usr/bin/env bash
# The installed calendar's tray icon under a real StatusNotifier host that starts with the
# session (shells.sh), the program started before its tray as the session's autostart starts
# it: once the host's watcher has taken the item, the item announces its picture again (a host
# still starting may have read it before it could draw it), it exports its menu, and under
# gnome-shell's tray extension the top bar draws the icon, not a placeholder.
# Usage: tray_host_system.sh SHELL PATH-TO-soravintheque BUILD-DIR
set -euo pipefail
shell=${1:?shell: xfce, lxqt, plasma or gnome-appindicator}
build_dir=${3:?build dir}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$2"
# shellcheck source=shells.sh
source "$here/shells.sh"
shell_skip_unless_installed "$shell"

start_program() {
    (cd "$WORK" && DBUS_SESSION_BUS_ADDRESS=$APP_BUS exec "$APP_DIR/soravintheque") \
        >>"$WORK/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
}

pid_of() { # bus name
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null |
        grep -o '[0-9]\+' | tail -1
}

# The signals seen on the bus, in their order: "taken NAME" for the watcher's word that it took
# an item (NAME its bus name, the object path cut off), "picture SENDER" for an item's NewIcon.
bus_events() {
    awk '/member=StatusNotifierItemRegistered/ { taken = 1; next }
        taken && /string "/ { s = $0; sub(/^[^"]*"/, "", s); sub(/[@\/].*$/, "", s); sub(/".*$/, "", s)
            print "taken " s; taken = 0; next }
        /member=NewIcon/ { s = $0; sub(/.*sender=/, "", s); sub(/ .*/, "", s); print "picture " s }' \
        "$WORK/bus.log"
}

# The program's item was taken by the watcher, and its picture was announced after that:
# prints the item's bus name.
picture_after_taken() {
    local kind name item=
    while read -r kind name; do
        if [[ $kind == taken && -z $item && $(pid_of "$name") == "$APP_PID" ]]; then
            item=$name
        elif [[ $kind == picture && -n $item && $(pid_of "$name") == "$APP_PID" ]]; then
            echo "$item"
            return 0
        fi
    done < <(bus_events)
    return 1
}

start_x
start_session
prefix="$WORK/prefix"
cmake --install "$build_dir" --prefix "$prefix" --component Program >"$WORK/install.log" ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"
APP_DIR="$prefix/opt/soravintheque"
mkdir -p "$APP_DIR/Event"
# No event in the look-ahead: the program goes straight into the tray.
printf 'CHECK:0\r\nSTART:0\r\n' >"$APP_DIR/Event/Soravintheque.Ini"
dbus-monitor --session "type='signal',member='StatusNotifierItemRegistered'" \
    "type='signal',member='NewIcon'" >"$WORK/bus.log" 2>&1 &
PIDS+=($!)
# As at log-on: the program starts once the window manager runs, before the panel or the tray
# extension is there.
shell_after_wm() { start_program; }
start_shell "$shell"

wait_for 300 picture_after_taken ||
    fail "the item did not announce its picture after the watcher took it: $(bus_events | tr '\n' ';')"
item=$(picture_after_taken)
path=/StatusNotifierItem
menu=$(gdbus call --session --dest "$item" --object-path "$path" \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu |
    grep -o "'[^']*'" | tr -d "'")
[[ -n $menu && $menu != /NO_DBUSMENU ]] || fail "the item exports no menu: Menu is '$menu'"
gdbus call --session --dest "$item" --object-path "$menu" \
    --method com.canonical.dbusmenu.GetLayout 0 'int32 -1' '[]' | grep -q 'Soravinthequeの終了' ||
    fail "the exported menu lacks the program's items"
if [[ $shell == gnome-appindicator ]]; then
    # The icon's red top at the top bar's right end; the extension's placeholder has no colour.
    sleep 1 # the host draws the picture it read
    width=$(xdpyinfo | awk '/dimensions:/ {print $2}' | cut -dx -f1)
    red=$(import -window root -crop "240x32+$((width - 240))+0" txt:- |
        grep -c 'srgb(\(1[6-9][0-9]\|2[0-9][0-9]\),[0-8]\?[0-9],[0-8]\?[0-9])')
    ((red >= 8)) || fail "the top bar does not show the icon ($red red pixels)"
fi
kill -TERM "$APP_PID"
wait_for 100 bash -c "! kill -0 $APP_PID" || fail "the program did not end on SIGTERM"
echo "PASS: $shell"
