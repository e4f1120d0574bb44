#!/usr/bin/env bash
# The start-up shortcut as the launchers that really run autostart entries read it: for program
# folders whose names hold blanks, Japanese, quotes, $, `, % and ;&, the real program writes its
# entry when the registration window closes with the box ticked, and the launcher (GLib's gio,
# systemd's xdg-autostart generator, or dex) starts the program from that folder. Unticked, the
# entry and its symlink go. Usage: autostart_launchers.sh LAUNCHER PATH-TO-soravintheque
set -euo pipefail
launcher=${1:?launcher: gio, systemd or dex}
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$@"

GENERATOR=/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator
ENTRY_NAME=Soravintheque.desktop

# The pid of a running program whose resolved file is $1.
program_running_from() {
    local p
    for p in /proc/[0-9]*; do
        if [[ $(readlink "$p/exe" 2>/dev/null) == "$1" ]]; then
            echo "${p#/proc/}"
            return 0
        fi
    done
    return 1
}

end_program() {
    kill -TERM "$1"
    wait_for 100 bash -c "! kill -0 $1 2>/dev/null" || fail "the program did not end on SIGTERM"
}

launch() {
    local entry=$1
    case $launcher in
    gio)
        gio launch "$entry" >>"$WORK/launcher.log" 2>&1 ||
            fail "gio refused the entry: $(cat "$entry" "$WORK/launcher.log")"
        ;;
    dex) dex "$entry" >>"$WORK/launcher.log" 2>&1 & ;;
    systemd)
        local units="$WORK/units" exec
        rm -rf "$units"
        mkdir -p "$units"
        XDG_CONFIG_DIRS="$WORK/no-system-autostart" "$GENERATOR" "$units" "$units" "$units" \
            >>"$WORK/launcher.log" 2>&1 || fail "the generator failed: $(cat "$WORK/launcher.log")"
        [[ -f $units/app-Soravintheque@autostart.service ]] ||
            fail "the generator made no unit: $(cat "$WORK/launcher.log")"
        exec=$(sed -n 's/^ExecStart=//p' "$units/app-Soravintheque@autostart.service")
        exec=${exec#:}
        # A plain path, so the command below is exactly the one systemd would run.
        [[ $exec =~ ^[A-Za-z0-9/._+-]+$ ]] || fail "ExecStart is not a plain path: $exec"
        [[ $(readlink -f "$exec") == "$APP_DIR/soravintheque" ]] ||
            fail "ExecStart $exec does not lead to the program"
        "$exec" >>"$WORK/launcher.log" 2>&1 &
        ;;
    *) fail "unknown launcher $launcher" ;;
    esac
}

start_x
start_session
start_tray
entry="$XDG_CONFIG_HOME/autostart/$ENTRY_NAME"
folders=("my apps" "日本語のﾌｫﾙﾀﾞ" "it's" 'say "hi"' 'cost $HOME' 'a`b`' "100%" "x;y&z")
for folder in "${folders[@]}"; do
    APP_DIR="$WORK/programs/$folder"
    EVENT_DIR="$APP_DIR/Event"
    mkdir -p "$EVENT_DIR"
    cp "$SORA_EXE" "$APP_DIR/soravintheque"
    printf 'CHECK:0\r\nSTART:1\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    start_app
    close_registration
    wait_for 50 test -f "$entry" || fail "[$folder] no autostart entry was written"
    end_program "$APP_PID"

    launch "$entry"
    wait_for 100 program_running_from "$APP_DIR/soravintheque" ||
        fail "[$folder] $launcher did not start the program: $(cat "$entry"; cat "$WORK/launcher.log")"
    APP_PID=$(program_running_from "$APP_DIR/soravintheque")
    PIDS+=("$APP_PID")
    # Started in full: its icon is in the tray.
    wait_for 150 tray_icon || fail "[$folder] the started program shows no tray icon"

    # Unticked and closed again: the entry and the symlink it named are gone.
    link=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$entry")
    end_program "$APP_PID"
    printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    start_app
    close_registration
    wait_for 50 bash -c "[[ ! -e '$entry' ]]" || fail "[$folder] the entry was not removed"
    [[ ! -L $link ]] || fail "[$folder] the symlink $link was left"
    end_program "$APP_PID"
    echo "ok: $folder"
done
echo "PASS: $launcher"
