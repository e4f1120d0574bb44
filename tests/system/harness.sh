#!/usr/bin/env bash
# Shared set-up of the calendar's system tests: a private X server (Xvfb on a free display), a
# private session bus, temporary HOME and XDG folders, and the real program copied into a
# folder of its own. Every process started here is ended on exit, and every wait is bounded.
set -euo pipefail

# The day a check starts on is the day it ends on: the clock the program and the checks read
# is put near midday, in a time zone of the run's own as far east or west of UTC as that takes
# (the program, date(1) and libfaketime all follow TZ), so a run crossing midnight in UTC never
# finds the event it wrote for a day already past.
export TZ="SORA$((10#$(date -u +%H) - 12))"

SORA_EXE=${1:?usage: $0 PATH-TO-soravintheque [PATH-TO-fake_sni_watcher]}
SORA_SNI_WATCHER=${2:-}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/sora-system-XXXXXX")
APP_DIR="$WORK/app"
EVENT_DIR="$APP_DIR/Event"
PIDS=()

# What a failure leaves to read in the test's output (the folder itself is gone on a CI
# machine): the program's end or its windows, the window manager, and every helper's log.
report_failure() {
    local rc w log
    echo "state at failure:" >&2
    if [[ -n ${APP_PID:-} ]]; then
        if kill -0 "$APP_PID" 2>/dev/null; then
            echo "  the program runs" >&2
            if [[ -n ${DISPLAY:-} ]]; then
                for w in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
                    echo "  window $w \"$(xdotool getwindowname "$w" 2>/dev/null)\":" \
                        "$(xwininfo -id "$w" 2>/dev/null | sed -n 's/.*Map State: //p')," \
                        "WM_STATE $(xprop -id "$w" WM_STATE 2>/dev/null |
                            sed -n 's/.*window state: //p')" >&2
                done
            fi
        else
            rc=0
            wait "$APP_PID" 2>/dev/null || rc=$?
            echo "  the program ended, exit status $rc" >&2
        fi
    fi
    if ((${#PIDS[@]} > 0)); then
        echo "  still running of those started here:" \
            "$(ps -o comm= -p "$(IFS=,; echo "${PIDS[*]}")" 2>/dev/null | tr '\n' ' ')" >&2
    fi
    if [[ -n ${DISPLAY:-} ]]; then
        echo "  window manager check: $(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1)" >&2
    fi
    # (The install's log is left out: a failed install says so in its own failure.)
    for log in "$WORK"/*.log; do
        [[ -s $log && $log != "$WORK/app.log" && $log != "$WORK/install.log" ]] || continue
        echo "  $(basename "$log"):" >&2
        tail -n 20 "$log" | sed 's/^/    /' >&2
    done
}

cleanup() {
    local status=$?
    if ((status != 0)); then
        report_failure
        if [[ -n ${DISPLAY:-} ]] &&
            import -display "$DISPLAY" -window root "$WORK/failure.png" 2>/dev/null; then
            echo "screen at failure: $WORK/failure.png" >&2
            WORK_KEEP=1
        fi
    fi
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null || true
    done
    for pid in "${PIDS[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    done
    if [[ -n ${DBUS_PID:-} ]]; then
        kill "$DBUS_PID" 2>/dev/null || true
    fi
    if ((status != 0)) && [[ -s $WORK/app.log ]]; then
        echo "program output:" >&2
        tail -n 40 "$WORK/app.log" >&2
    fi
    [[ -n ${WORK_KEEP:-} ]] || rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT

# shellcheck source=x_checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_checks.sh"

start_x() {
    # The server picks a free display itself and tells which, so tests running side by side
    # never meet on one display. Without -noreset the server resets whenever its last client
    # leaves (the probe below), and a program connecting during the reset is refused.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 grep -q . "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -1 "$WORK/display")"
    wait_for 100 xprop -root _XVFB_PROBE || fail "no X server on $DISPLAY"
}

start_session() {
    mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/runtime" "$EVENT_DIR"
    chmod 700 "$WORK/runtime"
    export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
    unset SESSION_MANAGER
    # A bus of our own, so no tray host of the real session is seen.
    local out
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
    DBUS_PID=$(sed -n 2p <<<"$out")
    cp "$SORA_EXE" "$APP_DIR/soravintheque"
}

# The tray host: trayer, or stalonetray in a release that has no trayer. Either is a plain
# window (no dock) at the screen's top right, 120 by 32 pixels.
if command -v trayer >/dev/null; then
    TRAY_HOST=trayer
else
    TRAY_HOST=stalonetray
fi

start_tray() {
    case $TRAY_HOST in
    trayer)
        trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel \
            --height 32 --SetDockType false --transparent false >"$WORK/trayer.log" 2>&1 &
        ;;
    stalonetray)
        stalonetray --geometry 5x1-0+0 --icon-size 24 --window-type normal \
            --no-shrink >"$WORK/stalonetray.log" 2>&1 &
        ;;
    esac
    TRAYER_PID=$!
    PIDS+=("$TRAYER_PID")
    wait_for 100 tray_owner || fail "$TRAY_HOST did not take the tray selection"
}

tray_owner() {
    xdotool search --classname "$TRAY_HOST" | grep -q .
}

start_app() {
    (cd "$WORK" && exec "$APP_DIR/soravintheque") >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
}

# Starts the program with its clock faked to start at the local time $1 ("2026-12-31 23:59:50")
# and run on from there; only the program's own clock is faked.
start_app_at() {
    local lib
    lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
    [[ -n $lib ]] || fail "libfaketime is not installed"
    (cd "$WORK" && LD_PRELOAD=$lib FAKETIME="@$1" exec "$APP_DIR/soravintheque") \
        >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
}

# Opens a menu of the event window $1 by its access key (Alt+$2), typed to the focused window
# as a user types it (XTEST); where no menu pops up, sent to the window instead, which the
# Xwayland of Debian 12 and 13 needs (typed keys reach no X client there before it has been
# clicked). Qt 6.11 takes no modifier from a key event sent to a window, so not that first.
open_menu() {
    local w=$1 before
    before=$(visible_count)
    xdotool key "alt+$2"
    if ! wait_for 20 more_visible_than "$before"; then
        xdotool key --window "$w" "alt+$2"
    fi
}

# Opens a window from a menu of the event window $1 by access keys (Alt+$2, then $3) and
# prints the id of the window titled $4 that it opened.
open_from_menu() {
    local w=$1
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
    open_menu "$w" "$2"
    sleep 0.3
    xdotool key "$3"
    wait_for 100 window_titled "$4" || fail "the window $4 did not open"
    window_titled "$4"
}

# Opens the registration window from the tray-only program and closes it with "閉じる".
close_registration() {
    wait_for 150 tray_icon || fail "no tray icon"
    xdotool mousemove --window "$(tray_icon)" 4 4 click 1
    wait_for 100 main_window_visible || fail "the icon did not show the window"
    local reg
    reg=$(open_from_menu "$(main_window_visible | head -1)" f i 'ｲﾍﾞﾝﾄ登録画面')
    # "閉じる" at twips 3840, 4200 (256, 280 pixels, 81 x 33).
    xdotool mousemove --window "$reg" 296 296 click 1
}

# A system bus of our own, for gnome-shell, which will not start without one: nothing on it is
# started on demand, so no service of the machine is reached.
private_system_bus() {
    cat >"$WORK/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$WORK/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
EOF
    local out
    out=$(dbus-daemon --config-file="$WORK/system-bus.conf" --fork --print-address=1 --print-pid=1)
    export DBUS_SYSTEM_BUS_ADDRESS=$(sed -n 1p <<<"$out")
    PIDS+=("$(sed -n 2p <<<"$out")")
}

# A day key (MMDD) of today + $1 days.
day_key() {
    date -d "+$1 day" +%m%d
}

# A day file MMDD.edt with the given lines, in code page 932 with CR LF line ends.
put_event() {
    local key=$1
    shift
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"$EVENT_DIR/$key.edt"
}

TITLE='^Soravintheque  - Version 1\.00$'

main_window_visible() {
    xdotool search --all --onlyvisible --pid "$APP_PID" --name "$TITLE"
}

