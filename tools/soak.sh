#!/usr/bin/env bash
# Memory, descriptors and threads of the real program over a long run of what a user does all
# day, under Xvfb with trayer as the tray host, every action through X:
#
#   tools/soak.sh [--record] MINUTES [PROGRAM]
#
# One round: a left click on the tray icon shows the event window; the day buttons step to the
# last day of the look-ahead and back; "ｲﾍﾞﾝﾄ登録" opens the registration window, where the
# month and day lists pick tomorrow and the first line gets a text that Enter saves; "閉じる"
# closes it and "ﾀｽｸﾄﾚｲへ" puts the window back into the tray. Every minute one line: rounds so
# far, resident and peak resident memory (VmRSS, VmHWM), open descriptors, threads, and the
# resident memory's anonymous and file-backed parts (RssAnon, RssFile). At the
# end the slope of each over the minutes after the first (least squares) and the peak against
# its value after the first round.
#
# PROGRAM defaults to a RelWithDebInfo build in build/soak. SORA_SOAK_WRAP runs the program
# under a tool ("heaptrack -o /tmp/soak" or "valgrind --tool=massif ..."): the figures are then
# the tool's process's. With --record the output becomes the soak section of
# docs/performance.md (the start-up harness writes the rest of it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
record=0
if [[ ${1:-} == --record ]]; then
    record=1
    shift
fi
minutes=${1:?usage: tools/soak.sh [--record] MINUTES [PROGRAM]}
program=${2:-}
if [[ -z $program ]]; then
    cmake -S "$root" -B "$root/build/soak" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSORA_WERROR=ON -DSORA_TESTS=OFF -DSORA_BENCH=OFF >/dev/null
    cmake --build "$root/build/soak" --parallel "${SORA_JOBS:-8}" --target soravintheque >/dev/null
    program="$root/build/soak/app/soravintheque"
fi

work=$(mktemp -d /tmp/sora-soak.XXXXXX)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    [[ -n ${DBUS_SESSION_BUS_PID:-} ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../tests/system/x_checks.sh
source "$root/tests/system/x_checks.sh"
TRAY_HOST=trayer

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$work/app/Event"
chmod 700 "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 100 grep -q . "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
eval "$(dbus-launch --sh-syntax)"
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --SetDockType false --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 100 bash -c 'xdotool search --classname trayer | grep -q .' || fail "no tray host"

# Events tomorrow and in three days, three days of look-ahead: the window opens at the start
# and the day buttons have days to step through.
crlf() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932; }
crlf "CHECK:3" "START:0" >"$work/app/Event/Soravintheque.Ini"
crlf "誕生日" "未登録" "未登録" "未登録" "未登録" >"$work/app/Event/$(date -d '+1 day' +%m%d).edt"
crlf "記念日" "未登録" "未登録" "未登録" "未登録" >"$work/app/Event/$(date -d '+3 day' +%m%d).edt"
cp "$program" "$work/app/soravintheque"
read -ra wrap <<<"${SORA_SOAK_WRAP:-}"
(cd "$work" && exec "${wrap[@]}" "$work/app/soravintheque") >"$work/app.log" 2>&1 &
launched=$!
pids+=("$launched")
# The measured process: the one whose windows are the program's (under a wrapping tool, the
# tool's process that runs it, not the tool's launching script).
app=
for _ in $(seq 300); do
    for p in $(pgrep -f "$work/app/soravintheque" || true); do
        if xdotool search --pid "$p" >/dev/null 2>&1; then
            app=$p
        fi
    done
    [[ -n $app ]] && break
    sleep 0.1
done
[[ -n $app ]] || fail "the program did not start"
APP_PID=$app
pids+=("$app")

title='Soravintheque  - Version 1.00'
# A click at the client-area pixel (x, y) of the event window $1: its client area of 353 pixels
# lies below the menu bar.
click_client() {
    local h
    h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
    xdotool mousemove --window "$1" "$2" $((h - 353 + $3)) click 1
}

wait_for 300 window_titled "$title" || fail "the event window did not open"
w=$(window_titled "$title")
# "ﾀｽｸﾄﾚｲへ" (twips 1440, 4680: pixels 96, 312, 81 x 33).
click_client "$w" 136 328
wait_for 100 no_window_titled "$title" || fail "the window did not go into the tray"

month=$((10#$(date -d '+1 day' +%m)))
day=$((10#$(date -d '+1 day' +%d)))
round() {
    local icon w reg
    wait_for 100 tray_icon || fail "no tray icon"
    icon=$(tray_icon)
    xdotool mousemove --window "$icon" 4 4 click 1
    wait_for 100 window_titled "$title" || fail "a click on the icon did not show the window"
    w=$(window_titled "$title")
    sleep 0.2
    # "翌日 >>" (twips 3000, 1080: pixels 200, 72, 65 x 33) three times, "<< 前日" (128, 72) back.
    for _ in 1 2 3; do
        click_client "$w" 232 88
        sleep 0.1
    done
    for _ in 1 2 3; do
        click_client "$w" 160 88
        sleep 0.1
    done
    # "ｲﾍﾞﾝﾄ登録" (twips 120, 4680: pixels 8, 312).
    click_client "$w" 48 328
    wait_for 100 window_titled 'ｲﾍﾞﾝﾄ登録画面' || fail "the registration window did not open"
    reg=$(window_titled 'ｲﾍﾞﾝﾄ登録画面')
    pick_day "$reg" "$month" "$day"
    # The first line's button ("ｲﾍﾞﾝﾄ１", pixels 16, 56), a text, Enter saves it.
    xdotool mousemove --window "$reg" 44 68 click 1
    sleep 0.2
    xdotool type --delay 10 "Soak"
    xdotool key Return
    sleep 0.2
    # "閉じる" (pixels 256, 280, 81 x 33).
    xdotool mousemove --window "$reg" 296 296 click 1
    wait_for 100 no_window_titled 'ｲﾍﾞﾝﾄ登録画面' || fail "the registration window did not close"
    click_client "$w" 136 328
    wait_for 100 no_window_titled "$title" || fail "the window did not go into the tray"
}

figures() { # -> "rss_kb hwm_kb fds threads anon_kb file_kb" of the measured process
    local fds
    fds=$(ls "/proc/$app/fd" | wc -l)
    awk -v fds="$fds" '$1 == "VmRSS:" {r = $2} $1 == "VmHWM:" {h = $2} $1 == "Threads:" {t = $2}
        $1 == "RssAnon:" {a = $2} $1 == "RssFile:" {f = $2} END {print r, h, fds, t, a, f}' \
        "/proc/$app/status"
}

if ((record)); then
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    exec 4>&1
    exec > >(tee "$work/output.txt" >&4)
    tee_pid=$!
fi
echo "== soak: $minutes minutes, program $program${SORA_SOAK_WRAP:+ under $SORA_SOAK_WRAP}"
printf '%6s %7s %10s %10s %6s %8s %10s %10s\n' minute rounds "rss kB" "peak kB" fds threads \
    "anon kB" "file kB"
round
rounds=1
read -r rss1 hwm1 fds1 thr1 anon1 file1 < <(figures)
printf '%6s %7d %10d %10d %6d %8d %10d %10d\n' "round1" 1 "$rss1" "$hwm1" "$fds1" "$thr1" \
    "$anon1" "$file1"
: >"$work/series"
start=$(date +%s)
for ((m = 1; m <= minutes; m++)); do
    while (($(date +%s) < start + 60 * m)); do
        round
        rounds=$((rounds + 1))
    done
    kill -0 "$app" 2>/dev/null || fail "the program ended"
    read -r rss hwm fds thr anon file < <(figures)
    printf '%6d %7d %10d %10d %6d %8d %10d %10d\n' "$m" "$rounds" "$rss" "$hwm" "$fds" "$thr" \
        "$anon" "$file"
    echo "$m $rss $hwm $fds $thr $anon $file" >>"$work/series"
done

# Least-squares slope per minute of a column over the minutes after the first (or from $2 on).
slope() {
    awk -v c="$1" -v from="${2:-2}" '$1 >= from {x = $1; y = $c; n++; sx += x; sy += y; sxx += x * x; sxy += x * y}
        END {d = n * sxx - sx * sx; printf "%.2f", (n > 1 && d != 0) ? (n * sxy - sx * sy) / d : 0}' \
        "$work/series"
}
read -r _ rssN hwmN fdsN thrN _ < <(tail -n 1 "$work/series")
echo "rounds: $rounds in $minutes minutes"
echo "slope over minutes 2 to $minutes: resident $(slope 2) kB/min, peak $(slope 3) kB/min," \
    "descriptors $(slope 4)/min, threads $(slope 5)/min; of the resident: anonymous $(slope 6) kB/min," \
    "file pages $(slope 7) kB/min"
if ((minutes >= 10)); then
    half=$((minutes / 2 + 1))
    echo "slope over minutes $half to $minutes: resident $(slope 2 "$half") kB/min," \
        "peak $(slope 3 "$half") kB/min, anonymous $(slope 6 "$half") kB/min"
fi
ratio=$(awk -v a="$hwmN" -v b="$hwm1" 'BEGIN {printf "%.3f", a / b}')
echo "peak after round one $hwm1 kB, at the end $hwmN kB: ratio $ratio" \
    "(goal <= 1.10: $(awk -v r="$ratio" 'BEGIN {print (r <= 1.10) ? "met" : "MISSED"}'))"
echo "descriptors $fds1 -> $fdsN, threads $thr1 -> $thrN"

if ((record)); then
    load_after=$(cut -d' ' -f1-3 /proc/loadavg)
    exec >&4 4>&-
    wait "$tee_pid" 2>/dev/null || true
    doc="$root/docs/performance.md"
    mkdir -p "$root/docs"
    [[ -f $doc ]] || printf '# Performance\n' >"$doc"
    # Everything before this section stays as the start-up harness wrote it.
    sed -i '/^## Soak/,$d' "$doc"
    # (without the blank lines it ended with: the section follows after one)
    printf '%s\n' "$(cat "$doc")" >"$doc.new" && mv "$doc.new" "$doc"
    {
        echo
        echo "## Soak"
        echo
        echo "Written by \`tools/soak.sh --record $minutes\` on $(date -u '+%Y-%m-%d %H:%M UTC'):" \
            "$(nproc) cores, load average $load_before before and $load_after after. Each round, through X:"
        echo "a left click on the tray icon, the day buttons to the last day of the look-ahead and back,"
        echo "the registration window with tomorrow picked and a line saved, closed, and \"ﾀｽｸﾄﾚｲへ\"."
        echo
        echo '```'
        cat "$work/output.txt"
        echo '```'
    } >>"$doc"
    echo "soak: recorded in $doc" >&2
fi
