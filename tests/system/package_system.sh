#!/usr/bin/env bash
# The Debian package as a machine's users meet it, run as root inside a fresh Debian chroot:
#   package_system.sh PATH-TO-soravintheque_*.deb
# Installs the package with apt (the menu's and the icon theme's caches refreshed by their
# triggers), then two users with empty homes each start it under Xvfb with trayer as the tray
# host at the same time: the tray icon appears, a registered line lands in the user's own
# ~/.local/share/soravintheque/Event/, the start-up entry names the installed program, a second
# start of the same user shows the running one. apt remove and apt purge leave both users'
# homes exactly as they were. The user steps run through this same script (--step).
set -euo pipefail
self=$(readlink -f "$0")
PROGRAM=/usr/lib/soravintheque/soravintheque
# shellcheck source=x_checks.sh
source "${self%/*}/x_checks.sh"
TRAY_HOST=trayer
# The event window's title names the installed version (the package's, less its revision).
title() {
    local version
    version=$(dpkg-query -W -f='${Version}' soravintheque)
    echo "Soravintheque  - Version ${version%-*}"
}



# ---- The steps one user takes, run as that user; their state lives in $STATE. ----




# The state of a user's session: display, bus, and the processes started for it.
load_state() {
    # shellcheck disable=SC1091
    source "$STATE/env"
    export DISPLAY DBUS_SESSION_BUS_ADDRESS
}

step_start() {
    rm -rf "$STATE"
    mkdir -p "$STATE"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$STATE/display" \
        >"$STATE/xvfb.log" 2>&1 &
    echo "XVFB_PID=$!" >>"$STATE/env"
    wait_for 100 grep -q . "$STATE/display" || fail "Xvfb did not start: $(cat "$STATE/xvfb.log")"
    DISPLAY=":$(head -1 "$STATE/display")"
    export DISPLAY
    wait_for 100 xprop -root _XVFB_PROBE || fail "no X server on $DISPLAY"
    local out
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
    export DBUS_SESSION_BUS_ADDRESS
    {
        echo "DISPLAY=$DISPLAY"
        echo "DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS'"
        echo "DBUS_PID=$(sed -n 2p <<<"$out")"
    } >>"$STATE/env"
    trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel \
        --height 32 --SetDockType false --transparent false >"$STATE/trayer.log" 2>&1 &
    echo "TRAYER_PID=$!" >>"$STATE/env"
    wait_for 100 bash -c 'xdotool search --classname trayer | grep -q .' ||
        fail "trayer did not take the tray selection"
    # Started by its command on the path, as the menu entry's launcher would.
    (cd "$HOME" && exec soravintheque) >"$STATE/app.log" 2>&1 &
    APP_PID=$!
    echo "APP_PID=$APP_PID" >>"$STATE/env"
    wait_for 150 tray_icon || fail "$USER: no tray icon; program output: $(cat "$STATE/app.log")"
}

# Registers the line $1 for today through the registration window, ticks the start-up option
# and closes the window, which writes the settings and the start-up entry.
step_register() {
    load_state
    local icon w reg
    icon=$(tray_icon) || fail "$USER: no tray icon"
    xdotool mousemove --window "$icon" 4 4 click 1
    wait_for 100 window_titled "$(title)" || fail "$USER: a click on the icon showed no window"
    w=$(window_titled "$(title)")
    xdotool windowfocus --sync "$w" 2>/dev/null || true
    xdotool key --window "$w" alt+f
    sleep 0.3
    xdotool key i
    wait_for 100 window_titled 'ｲﾍﾞﾝﾄ登録画面' || fail "$USER: the registration window did not open"
    reg=$(window_titled 'ｲﾍﾞﾝﾄ登録画面')
    pick_day "$reg" "$((10#$(date +%m)))" "$((10#$(date +%d)))"
    # "ｲﾍﾞﾝﾄ１" (16, 56 pixels), type, and Enter saves the line.
    xdotool mousemove --window "$reg" 44 68 click 1
    sleep 0.3
    xdotool type --delay 20 "$1"
    xdotool key Return
    local file="$HOME/.local/share/soravintheque/Event/$(date +%m%d).edt"
    wait_for 50 test -f "$file" || fail "$USER: no day file $file was written"
    printf '%s\r\n' "$1" | cmp -s -n $((${#1} + 2)) - "$file" ||
        fail "$USER: the day file does not start with the typed line: $(od -c "$file" | head -3)"
    # "ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを登録" (24, 280 pixels), then "閉じる" (256, 280 pixels).
    xdotool mousemove --window "$reg" 32 288 click 1
    sleep 0.3
    xdotool mousemove --window "$reg" 296 296 click 1
    wait_for 50 grep -q 'START:1' "$HOME/.local/share/soravintheque/Event/Soravintheque.Ini" ||
        fail "$USER: the settings were not written to the user's Event folder"
    local entry="$HOME/.config/autostart/Soravintheque.desktop"
    wait_for 50 test -f "$entry" || fail "$USER: no start-up entry $entry"
    grep -qxE "Exec=\"?$PROGRAM\"?" "$entry" ||
        fail "$USER: the start-up entry does not name $PROGRAM: $(grep Exec "$entry")"
}

# A second start of the same user shows the running program's window and ends with 0.
step_second() {
    load_state
    local rc=0
    (cd "$HOME" && timeout 20 soravintheque) >>"$STATE/app.log" 2>&1 || rc=$?
    [[ $rc == 0 ]] || fail "$USER: the second start ended with $rc"
    wait_for 100 window_titled "$(title)" || fail "$USER: the second start did not show the window"
    n=$(pgrep -u "$USER" -c -x soravintheque) || true
    [[ $n == 1 ]] || fail "$USER: $n instances: $(ps -u "$USER" -o pid,comm,args)"
}

step_stop() {
    load_state
    local icon
    icon=$(tray_icon) || fail "$USER: no tray icon at the end"
    xdotool mousemove --window "$icon" 4 4 click 3
    sleep 0.5
    xdotool key x
    wait_for 100 app_gone || fail "$USER: the program did not end through the tray menu"
    kill "$TRAYER_PID" "$XVFB_PID" "$DBUS_PID" 2>/dev/null || true
}

if [[ ${1:-} == --step ]]; then
    STATE=/tmp/sora-package-$USER
    "step_$2" "${@:3}"
    exit 0
fi

# ---- As root: install, the users' sessions, removal and purge. ----

deb=$(readlink -f "${1:?usage: $0 PATH-TO-soravintheque_*.deb}")
export DEBIAN_FRONTEND=noninteractive
apt_get() {
    apt-get -o DPkg::Lock::Timeout=600 -qq -y --no-install-recommends "$@"
}

# What a desktop brings along: the tray host, the caches' tools with their triggers, and the
# icon theme they index. Installed before the package, so its files fire their triggers.
apt_get update
apt_get install xvfb xauth trayer xdotool x11-utils dbus-daemon desktop-file-utils \
    gtk-update-icon-cache hicolor-icon-theme procps >/dev/null

icon_cache=/usr/share/icons/hicolor/icon-theme.cache
# As a user installs it: apt install ./FILE.deb.
out=$(cd "${deb%/*}" && apt -o DPkg::Lock::Timeout=600 -y --no-install-recommends \
    install "./${deb##*/}" 2>&1) || fail "apt install $deb: $out"
grep -q 'Processing triggers for desktop-file-utils' <<<"$out" ||
    fail "installing did not trigger the menu's cache: $out"
grep -q soravintheque "$icon_cache" || fail "the icon theme's cache does not hold the icon"
desktop-file-validate /usr/share/applications/soravintheque.desktop ||
    fail "the menu entry does not validate"
[[ $(readlink -f /usr/bin/soravintheque) == "$PROGRAM" ]] || fail "/usr/bin/soravintheque"

# Two users with empty homes, each in a session of their own at the same time. The X servers'
# socket folder is made by root at boot on a real system.
install -d -m 1777 /tmp/.X11-unix
for user in sora-a sora-b; do
    useradd -M -d "/home/$user" -s /bin/bash "$user"
    install -d -o "$user" -g "$user" -m 700 "/home/$user"
    install -d -o "$user" -g "$user" -m 700 "/tmp/sora-run-$user"
done
# The users run the steps from a copy they may read (the checkout may lie in root's home).
steps=$(mktemp -d /tmp/sora-package-steps-XXXXXX)
cp "$self" "${self%/*}/x_checks.sh" "$steps/"
chmod -R a+rX "$steps"
as() {
    local user=$1
    shift
    runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" PATH=/usr/bin:/bin \
        LANG=C.UTF-8 TZ=UTC XDG_RUNTIME_DIR="/tmp/sora-run-$user" \
        bash "$steps/${self##*/}" --step "$@"
}
# Whatever a failed step left running ends with the test, by the ids the steps recorded.
end_sessions() {
    local user pid
    for user in sora-a sora-b; do
        [[ -f /tmp/sora-package-$user/env ]] || continue
        for pid in $(sed -n 's/^[A-Z]*_PID=//p' "/tmp/sora-package-$user/env"); do
            kill "$pid" 2>/dev/null || true
        done
    done
}
trap end_sessions EXIT
as sora-a start
as sora-a register "Alpha day"
as sora-a second
as sora-b start
as sora-b register "Beta day"
key=$(TZ=UTC date +%m%d)
for user in sora-a sora-b; do
    events="/home/$user/.local/share/soravintheque/Event"
    [[ -f $events/$key.edt && -f $events/Soravintheque.Ini ]] || fail "$user's events are missing"
done
head -c 9 "/home/sora-a/.local/share/soravintheque/Event/$key.edt" | grep -qx "Alpha day" ||
    fail "sora-a's day file holds another user's line"
head -c 8 "/home/sora-b/.local/share/soravintheque/Event/$key.edt" | grep -qx "Beta day" ||
    fail "sora-b's day file holds another user's line"
[[ ! -e /usr/lib/soravintheque/Event ]] || fail "an Event folder was made beside the program"
as sora-a stop
as sora-b stop

# Removal and purge: the package's files go, every home stays byte for byte.
homes() {
    find /home -printf '%p %s %T@ %m %u\n' | sort
    find /home -type f -exec md5sum {} + | sort
}
before=$(homes)
apt_get remove soravintheque >/dev/null
[[ ! -e $PROGRAM && ! -e /usr/share/applications/soravintheque.desktop ]] ||
    fail "apt remove left the package's files"
if grep -qs soravintheque "$icon_cache"; then
    fail "the icon theme's cache still holds the icon after removal"
fi
[[ $(homes) == "$before" ]] || fail "apt remove changed a home: $(diff <(echo "$before") <(homes))"
apt-get -o DPkg::Lock::Timeout=600 -qq -y --no-install-recommends install "$deb" >/dev/null
apt_get purge soravintheque >/dev/null
[[ $(homes) == "$before" ]] || fail "apt purge changed a home: $(diff <(echo "$before") <(homes))"
echo "package test passed on $(. /etc/os-release && echo "$PRETTY_NAME")"
