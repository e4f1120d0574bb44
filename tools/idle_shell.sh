#!/usr/bin/env bash
# The program left idle for 10 s under one real desktop shell (tests/system/shells.sh), on an
# X server, session bus and XDG folders of its own, with no events:
#
#   tools/idle_shell.sh SHELL PROGRAM
#
# SHELL is xfce, xfce-xembed, lxqt, plasma, gnome or gnome-appindicator. Once the program's
# icon is in the shell's tray (its StatusNotifier item registered with the shell's watcher, or
# its XEmbed icon docked in the panel; under gnome-shell without a tray, its window out on the
# desktop) and three seconds have passed, one line: the wake-ups of every thread of the
# program in 10 s (voluntary and involuntary context switches, from /proc) and its system
# calls in the next 10 s (strace -c -f). Exit status 77 when the shell is not installed.
set -euo pipefail
shell=${1:?usage: tools/idle_shell.sh SHELL PROGRAM}
program=${2:?usage: tools/idle_shell.sh SHELL PROGRAM}
system="$(cd "$(dirname "$0")/.." && pwd)/tests/system"
# shellcheck source=../tests/system/harness.sh
source "$system/harness.sh" "$program"
# shellcheck source=../tests/system/shells.sh
source "$system/shells.sh"
if ! shell_installed "$shell"; then
    echo "idle under $shell: not installed (needs $(shell_programs "$shell"))"
    trap - EXIT
    rm -rf "$WORK"
    exit 77
fi

start_x
start_session
start_shell "$shell"
(cd "$WORK" && DBUS_SESSION_BUS_ADDRESS=$APP_BUS exec "$APP_DIR/soravintheque") \
    >"$WORK/app.log" 2>&1 &
APP_PID=$!
PIDS+=("$APP_PID")

# The program's StatusNotifier item is among those the shell's watcher holds.
item_registered() {
    local entries entry service pid
    entries=$(gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null) || return 1
    for entry in $(grep -o "'[^']*'" <<<"$entries" | tr -d "'"); do
        service=${entry%%[/@]*}
        pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$service" 2>/dev/null |
            grep -o '[0-9]\+' | tail -1)
        [[ $pid == "$APP_PID" ]] && return 0
    done
    return 1
}
# A viewable window of the program that is some other window's child, outside the window
# manager's care: its icon in the panel's XEmbed tray.
icon_docked() {
    local w info
    for w in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
        info=$(xwininfo -id "$w" 2>/dev/null) || continue
        if [[ $info == *'Map State: IsViewable'* && $info != *'(the root window)'* &&
            -z $(xprop -id "$w" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p') ]]; then
            return 0
        fi
    done
    return 1
}
case $SHELL_TRAY in
sni) wait_for 150 item_registered || fail "$shell: the program's item did not register" ;;
xembed) wait_for 150 icon_docked || fail "$shell: the program's icon did not dock" ;;
none) wait_for 150 main_window_visible || fail "$shell: without a tray the window did not come out" ;;
esac
where="in the $SHELL_TRAY tray"
[[ $SHELL_TRAY == none ]] && where="with no tray, its window out"
sleep 3 # the start done, the shell's first questions to the icon answered

switches() { # -> "voluntary involuntary threads", summed over every thread
    cat /proc/"$APP_PID"/task/*/status 2>/dev/null | awk '
        /^voluntary_ctxt_switches/ {v += $2; t++} /^nonvoluntary_ctxt_switches/ {n += $2}
        END {print v + 0, n + 0, t + 0}'
}
app_alive || fail "$shell: the program ended"
read -r v0 n0 threads < <(switches)
sleep 10
read -r v1 n1 _ < <(switches)
wake=$(((v1 - v0) + (n1 - n0)))
strace_rc=0
timeout -s INT 10 strace -c -f -qq -p "$APP_PID" -o "$WORK/strace.txt" 2>"$WORK/strace.err" ||
    strace_rc=$?
((strace_rc == 124)) || fail "strace could not attach: $(cat "$WORK/strace.err")"
calls=$(awk '$NF == "total" {print $4}' "$WORK/strace.txt")
calls=${calls:-0}
verdict=met
((wake == 0 && calls == 0)) || verdict=MISSED
printf 'idle under %-18s %-32s threads %d, wake-ups in 10 s %d (voluntary %d, involuntary %d), system calls in 10 s %d (goal 0: %s)\n' \
    "$shell" "($where):" "$threads" "$wake" $((v1 - v0)) $((n1 - n0)) "$calls" "$verdict"
if ((calls != 0)); then
    sed -n '1,20p' "$WORK/strace.txt"
fi
