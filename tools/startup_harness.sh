#!/usr/bin/env bash
# Start-up, memory and idle cost of the program against the floor (a bare Qt tray program), in
# one run under Xvfb with trayer as the tray host, followed by the library benchmark:
#
#   tools/startup_harness.sh [--record] [--shells[=SHELL,...]] [RUNS]
#                                               (RUNS per case, at least 30; default 30)
#
# - start-up: the time from the fork to the first paint, program and floor alternating, for the
#   event window (an event at today + 1) and for the tray icon (no events); medians, min, max
#   and the ratio program / floor, from a measuring build whose start-up probe reports the paint
#   and ends the process (the program itself takes no arguments);
# - own start-up work: from the application object to the first paint, program less floor;
# - the clicks on the tray icon of a program started in the tray, each delivered through the X
#   server to the icon in trayer and timed to the window's first paint, program and floor
#   alternating: the first click (the window never shown before) and a later one (after the
#   window's "ﾀｽｸﾄﾚｲへ" put it back into the tray); medians, ratios and the own work, program
#   less floor, in wall-clock time and in the processor time from the press to the paint;
# - peak resident memory of both (/usr/bin/time -v);
# - the normal build left in the tray for 10 s: wake-ups (voluntary and involuntary context
#   switches of every thread, from /proc) and system calls (strace -c -f);
# - with --shells, the same idle case under each real desktop shell (tools/idle_shell.sh;
#   all of them, or those named: xfce, xfce-xembed, lxqt, plasma, gnome, gnome-appindicator),
#   each on a display and session bus of its own;
# - a second start of the program waiting in the tray: the time to hand over and end;
# - the library benchmark with its ratios against the naive references.
# Set SORA_HARNESS_SKIP_BENCH=1 to leave the library benchmark out. With --record the whole
# output, with the machine it ran on, is written to docs/performance.md as well.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
record=0
shells=()
all_shells=(xfce xfce-xembed lxqt plasma gnome gnome-appindicator)
while [[ ${1:-} == --* ]]; do
    case $1 in
    --record) record=1 ;;
    --shells) shells=("${all_shells[@]}") ;;
    --shells=*) IFS=, read -ra shells <<<"${1#--shells=}" ;;
    *)
        echo "usage: tools/startup_harness.sh [--record] [--shells[=SHELL,...]] [RUNS]" >&2
        exit 2
        ;;
    esac
    shift
done
runs=${1:-30}
if ((runs < 30)); then
    echo "startup_harness: at least 30 runs per case" >&2
    exit 2
fi

"$root/tools/setup.sh" --test
probe_dir="$root/build/harness-probe"
plain_dir="$root/build/harness"
echo "== building the measuring build (probe) and the normal build"
cmake -S "$root" -B "$probe_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORA_WERROR=ON -DSORA_TESTS=OFF \
    -DSORA_BENCH=ON -DSORA_STARTUP_PROBE=ON >/dev/null
cmake --build "$probe_dir" --parallel "${SORA_JOBS:-$(nproc)}" --target soravintheque floor launch_timer library_bench
cmake -S "$root" -B "$plain_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORA_WERROR=ON -DSORA_TESTS=OFF \
    -DSORA_BENCH=OFF >/dev/null
cmake --build "$plain_dir" --parallel "${SORA_JOBS:-$(nproc)}" --target soravintheque

work=$(mktemp -d /tmp/sora-harness.XXXXXX)
# On a busy machine the other processes' load shows in every start: run the display, the tray
# host and the measured programs at a raised priority where that is allowed.
prio=()
if nice -n -10 true 2>/dev/null; then
    prio=(nice -n -10)
fi
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if ((record)); then
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    exec 4>&1
    exec > >(tee "$work/output.txt" >&4)
    tee_pid=$!
fi

# A display, a session bus and a tray host of our own; XDG folders inside the work folder.
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
"${prio[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=
for _ in $(seq 200); do
    display=$(tr -dc 0-9 <"$work/display")
    [[ -n $display ]] && break
    sleep 0.05
done
if [[ -z $display ]]; then
    echo "startup_harness: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
"${prio[@]}" trayer --edge top --align right --widthtype request --height 24 --transparent false \
    >"$work/trayer.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -qi trayer && break
    sleep 0.05
done
echo "== display $DISPLAY, tray host trayer, session bus $DBUS_SESSION_BUS_ADDRESS"

# Two copies of each program, each in a folder of its own: one with an event at today + 1 and
# a look-ahead of one day, one with no events.
crlf() { printf '%s\r\n' "$@"; }
tomorrow=$(date -d tomorrow +%m%d)
for kind in window tray; do
    for build in probe plain; do
        d="$work/$kind-$build"
        mkdir -p "$d/Event"
        src="$probe_dir/app/soravintheque"
        [[ $build == plain ]] && src="$plain_dir/app/soravintheque"
        cp "$src" "$d/soravintheque"
        crlf "CHECK:1" "START:0" | iconv -f UTF-8 -t CP932 >"$d/Event/Soravintheque.Ini"
    done
done
cp "$probe_dir/bench/floor/floor" "$work/floor"
for build in probe plain; do
    crlf "誕生日" "未登録" "未登録" "未登録" "未登録" | iconv -f UTF-8 -t CP932 \
        >"$work/window-$build/Event/$tomorrow.edt"
done
timer="$probe_dir/bench/floor/launch_timer"

measure() { # label program [args...] -> appends "label line" to results
    local label=$1
    shift
    local line
    if ! line=$("${prio[@]}" "$timer" 20 "$@" 2>>"$work/stderr.log"); then
        echo "startup_harness: $label gave no start-up report (see the probe build)" >&2
        tail -n 20 "$work/stderr.log" >&2
        exit 1
    fi
    echo "$label $line" >>"$work/results"
}

measure_clicks() { # label program [args...] -> appends "label line" to results
    local label=$1
    shift
    local line
    if ! line=$("${prio[@]}" "$timer" --clicks 20 "$@" 2>>"$work/stderr.log"); then
        echo "startup_harness: $label: the clicks were not timed" >&2
        tail -n 20 "$work/stderr.log" >&2
        exit 1
    fi
    echo "$label $line" >>"$work/results"
}

echo "== start-up: $runs runs per case, alternating (after 3 warm-up runs each)"
for _ in 1 2 3; do
    for c in window tray; do
        "$timer" 20 "$work/$c-probe/soravintheque" >/dev/null 2>&1 || true
    done
    "$timer" 20 "$work/floor" >/dev/null 2>&1 || true
    "$timer" 20 "$work/floor" --tray >/dev/null 2>&1 || true
done
: >"$work/results"
for _ in $(seq "$runs"); do
    measure program-window "$work/window-probe/soravintheque"
    measure floor-window "$work/floor"
    measure program-tray "$work/tray-probe/soravintheque"
    measure floor-tray "$work/floor" --tray
done
echo "== clicks on the tray icon: $runs runs per case, alternating"
for _ in $(seq "$runs"); do
    measure_clicks program-clicks "$work/tray-probe/soravintheque"
    measure_clicks floor-clicks "$work/floor" --tray
done
if grep -q '^program-window kind=tray' "$work/results"; then
    echo "startup_harness: the program with an event at today + 1 showed no window" >&2
    exit 1
fi

# stats LABEL FIELD -> "median min max" in the field's unit
stats() {
    grep "^$1 " "$work/results" | sed -n "s/.* $2=\([0-9-]*\).*/\1/p" | sort -n |
        awk '{v[NR]=$1} END {if (NR==0) {print "0 0 0"; exit}
             m = (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; print m, v[1], v[NR]}'
}
ms() { awk -v a="$1" 'BEGIN {printf "%.2f", a / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", (b > 0) ? a / b : 0}'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g) ? "met" : "MISSED"}'; }

printf '\n%-26s %10s %10s %10s\n' "start-up to first paint" "median ms" "min ms" "max ms"
for label in program-window floor-window program-tray floor-tray; do
    read -r med lo hi < <(stats "$label" total_us)
    printf '%-26s %10s %10s %10s\n' "$label" "$(ms "$med")" "$(ms "$lo")" "$(ms "$hi")"
done
printf '%-26s %10s\n' "processor time to paint" "median ms"
for label in program-window floor-window program-tray floor-tray; do
    read -r med _ < <(stats "$label" cpu_us)
    printf '%-26s %10s\n' "$label" "$(ms "$med")"
done
read -r pw _ < <(stats program-window total_us)
read -r fw _ < <(stats floor-window total_us)
read -r pt _ < <(stats program-tray total_us)
read -r ft _ < <(stats floor-tray total_us)
rw=$(ratio "$pw" "$fw")
rt=$(ratio "$pt" "$ft")
echo "ratio program / floor, event window: $rw (goal <= 1.05: $(verdict "$rw" 1.05))"
echo "ratio program / floor, tray icon:    $rt (goal <= 1.05: $(verdict "$rt" 1.05))"

read -r paw _ < <(stats program-window app_us)
read -r faw _ < <(stats floor-window app_us)
read -r pat _ < <(stats program-tray app_us)
read -r fat _ < <(stats floor-tray app_us)
read -r plw _ < <(stats program-window load_us)
read -r flw _ < <(stats floor-window load_us)
own_w=$(awk -v a="$paw" -v b="$faw" 'BEGIN {print a - b}')
own_t=$(awk -v a="$pat" -v b="$fat" 'BEGIN {print a - b}')
echo "application object to first paint (median): program $(ms "$paw") ms, floor $(ms "$faw") ms (window);" \
    "program $(ms "$pat") ms, floor $(ms "$fat") ms (tray)"
echo "loading to static initialisation (median): program $(ms "$plw") ms, floor $(ms "$flw") ms"
read -r pcw _ < <(stats program-window cpu_us)
read -r fcw _ < <(stats floor-window cpu_us)
read -r pct _ < <(stats program-tray cpu_us)
read -r fct _ < <(stats floor-tray cpu_us)
echo "own processor time, program less floor (less sensitive to the machine's load):" \
    "$(ms "$(awk -v a="$pcw" -v b="$fcw" 'BEGIN {print a - b}')") ms (window)," \
    "$(ms "$(awk -v a="$pct" -v b="$fct" 'BEGIN {print a - b}')") ms (tray)"
echo "own start-up work, program less floor: $(ms "$own_w") ms (window), $(ms "$own_t") ms (tray)" \
    "(goal < 3 ms: $(verdict "$(awk -v a="$own_w" -v b="$own_t" 'BEGIN {print (a > b) ? a : b}')" 2999))"


printf '\n%-26s %10s %10s %10s\n' "click to first paint" "median ms" "min ms" "max ms"
for label in program-clicks floor-clicks; do
    for field in first later; do
        read -r med lo hi < <(stats "$label" "${field}_us")
        printf '%-26s %10s %10s %10s\n' "$label, $field" "$(ms "$med")" "$(ms "$lo")" "$(ms "$hi")"
    done
done
read -r pf _ < <(stats program-clicks first_us)
read -r ff _ < <(stats floor-clicks first_us)
read -r pl _ < <(stats program-clicks later_us)
read -r fl _ < <(stats floor-clicks later_us)
read -r pcf _ < <(stats program-clicks first_cpu_us)
read -r fcf _ < <(stats floor-clicks first_cpu_us)
read -r pcl _ < <(stats program-clicks later_cpu_us)
read -r fcl _ < <(stats floor-clicks later_cpu_us)
read -r pdf _ < <(stats program-clicks first_deliver_us)
read -r fdf _ < <(stats floor-clicks first_deliver_us)
rf=$(ratio "$pf" "$ff")
rl=$(ratio "$pl" "$fl")
own_f=$(awk -v a="$pf" -v b="$ff" 'BEGIN {print a - b}')
own_l=$(awk -v a="$pl" -v b="$fl" 'BEGIN {print a - b}')
echo "ratio program / floor, first click: $rf (goal <= 1.05: $(verdict "$rf" 1.05))"
echo "ratio program / floor, later click: $rl (goal <= 1.05: $(verdict "$rl" 1.05))"
echo "own work, program less floor: $(ms "$own_f") ms (first click), $(ms "$own_l") ms (later click)" \
    "(goal < 3 ms: $(verdict "$(awk -v a="$own_f" -v b="$own_l" 'BEGIN {print (a > b) ? a : b}')" 2999))"
echo "processor time from the press to the paint (median): program $(ms "$pcf") ms, floor $(ms "$fcf") ms" \
    "(first click); program $(ms "$pcl") ms, floor $(ms "$fcl") ms (later click)"
echo "own processor time, program less floor: $(ms "$(awk -v a="$pcf" -v b="$fcf" 'BEGIN {print a - b}')") ms" \
    "(first click), $(ms "$(awk -v a="$pcl" -v b="$fcl" 'BEGIN {print a - b}')") ms (later click)"
# The work the first click costs is the program's processor time from the press to the paint
# (the floor's share in it included); the wall-clock time adds the X server's and the tray
# host's turns, which the floor waits for as long.
echo "the first click's work, the program's processor time from the press to the paint: $(ms "$pcf") ms" \
    "(goal < one frame, 16 ms: $(verdict "$pcf" 15999)); click to paint $(ms "$pf") ms, floor $(ms "$ff") ms"
echo "the press's way through the X server to the program (median): $(ms "$pdf") ms, floor $(ms "$fdf") ms"

echo
echo "== peak resident memory (/usr/bin/time -v, median of 5)"
peak() { # program [args...] -> median kB
    local i
    for i in 1 2 3 4 5; do
        "${prio[@]}" /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
    done | sort -n | sed -n 3p
}
rss_pw=$(peak "$work/window-probe/soravintheque")
rss_fw=$(peak "$work/floor")
rss_pt=$(peak "$work/tray-probe/soravintheque")
rss_ft=$(peak "$work/floor" --tray)
echo "event window: program $rss_pw kB, floor $rss_fw kB, ratio $(ratio "$rss_pw" "$rss_fw")" \
    "(goal <= 1.05: $(verdict "$(ratio "$rss_pw" "$rss_fw")" 1.05))"
echo "tray icon:    program $rss_pt kB, floor $rss_ft kB, ratio $(ratio "$rss_pt" "$rss_ft")" \
    "(goal <= 1.05: $(verdict "$(ratio "$rss_pt" "$rss_ft")" 1.05))"

echo
echo "== idle: the normal build in the tray (no events), 10 s"
"$work/tray-plain/soravintheque" >/dev/null 2>>"$work/stderr.log" &
app=$!
pids+=("$app")
sleep 3 # start-up done, icon docked
switches() { # pid -> "voluntary involuntary threads", summed over every thread
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '
        /^voluntary_ctxt_switches/ {v += $2; t++} /^nonvoluntary_ctxt_switches/ {n += $2}
        END {print v + 0, n + 0, t + 0}'
}
if ! kill -0 "$app" 2>/dev/null; then
    echo "startup_harness: the program ended before idling" >&2
    exit 1
fi
read -r v0 n0 threads < <(switches "$app")
sleep 10
read -r v1 n1 _ < <(switches "$app")
wake=$(((v1 - v0) + (n1 - n0)))
echo "threads $threads; wake-ups in 10 s: voluntary $((v1 - v0)), involuntary $((n1 - n0))" \
    "(goal 0: $([[ $wake -eq 0 ]] && echo met || echo MISSED))"
# strace -c writes nothing at all when it saw no call; it ends early only when it could not
# attach.
strace_rc=0
timeout -s INT 10 strace -c -f -qq -p "$app" -o "$work/strace.txt" 2>"$work/strace.err" ||
    strace_rc=$?
if ((strace_rc != 124)); then
    echo "startup_harness: strace could not attach:" >&2
    cat "$work/strace.err" >&2
    exit 1
fi
calls=$(awk '$NF == "total" {print $4}' "$work/strace.txt")
calls=${calls:-0}
echo "system calls in 10 s (strace -c -f): $calls (goal 0: $([[ $calls -eq 0 ]] && echo met || echo MISSED))"
if [[ $calls -ne 0 ]]; then
    sed -n '1,25p' "$work/strace.txt"
fi

if ((${#shells[@]} > 0)); then
    echo
    echo "== idle under the desktop shells: the normal build with no events, 10 s each"
    for shell in "${shells[@]}"; do
        shell_rc=0
        "$root/tools/idle_shell.sh" "$shell" "$plain_dir/app/soravintheque" 2>"$work/shell.err" ||
            shell_rc=$?
        if ((shell_rc != 0 && shell_rc != 77)); then
            echo "idle under $shell: the shell's run failed (goal 0: MISSED)"
            sed 's/^/    /' "$work/shell.err"
        fi
    done
fi

echo
echo "== one instance per program folder: a second start while the program waits in the tray"
# Each one hands over (the window shows, as a left click on the icon does) and ends; the
# check a first start makes is BM_InstanceCheck_NothingRunning in the library benchmark.
: >"$work/second.txt"
for _ in $(seq 20); do
    t0=$(date +%s%N)
    "$work/tray-plain/soravintheque" >/dev/null 2>>"$work/stderr.log" ||
        echo "startup_harness: a second start failed" >&2
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000)) >>"$work/second.txt"
done
kill -0 "$app" 2>/dev/null || echo "startup_harness: the running program ended" >&2
read -r med lo hi < <(sort -n "$work/second.txt" |
    awk '{v[NR]=$1} END {m = (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; print m, v[1], v[NR]}')
echo "second start, fork to end (20 runs): median $(ms "$med") ms, min $(ms "$lo") ms, max $(ms "$hi") ms"
kill "$app" 2>/dev/null || true

if [[ ${SORA_HARNESS_SKIP_BENCH:-0} != 1 ]]; then
    echo
    echo "== library benchmark against the naive references"
    "$probe_dir/bench/library_bench" --benchmark_min_time=0.05 --benchmark_format=csv \
        2>/dev/null >"$work/bench.csv"
    # A reference is named after the routine's benchmark with a suffix (BM_ByteLen and
    # BM_ByteLen_NaiveIconv, BM_RePlase/12 and BM_RePlase_LiteralScan/12); the ratio is the
    # reference's processor time over ours.
    awk -F, 'NR > 1 && $1 ~ /^"BM_/ {
            name = $1; gsub(/"/, "", name); cpu[name] = $4; order[++n] = name }
        END {
            printf "%-44s %14s %14s %9s\n", "routine", "ours ns", "reference ns", "ratio"
            for (i = 1; i <= n; i++) {
                ref = order[i]
                if (!match(ref, /_(Naive|Literal)[A-Za-z]*/)) continue
                base = substr(ref, 1, RSTART - 1) substr(ref, RSTART + RLENGTH)
                if (!(base in cpu) || cpu[base] <= 0) continue
                printf "%-44s %14.0f %14.0f %8.1fx\n", base " vs " substr(ref, RSTART + 1, RLENGTH - 1),
                    cpu[base], cpu[ref], cpu[ref] / cpu[base]
            }
            for (i = 1; i <= n; i++) {
                name = order[i]
                if (name ~ /_(Naive|Literal)/ || name ~ /_(BigO|RMS)$/) continue
                has = 0
                for (j = 1; j <= n; j++) {
                    if (order[j] ~ /_(Naive|Literal)/) {
                        r = order[j]; match(r, /_(Naive|Literal)[A-Za-z]*/)
                        if (substr(r, 1, RSTART - 1) substr(r, RSTART + RLENGTH) == name) has = 1
                    }
                }
                if (!has) printf "%-44s %14.0f %14s %9s\n", name, cpu[name], "-", "-"
            }
        }' "$work/bench.csv"
fi

if ((record)); then
    load_after=$(cut -d' ' -f1-3 /proc/loadavg)
    exec >&4 4>&-
    wait "$tee_pid" 2>/dev/null || true
    doc="$root/docs/performance.md"
    mkdir -p "$root/docs"
    # The soak's section (tools/soak.sh --record) stays, and so does the start-up's weighing
    # in instruction counts, which no harness measures.
    soak_section=
    where_section=
    if [[ -f $doc ]]; then
        soak_section=$(sed -n '/^## Soak/,$p' "$doc")
        where_section=$(sed -n '/^## Where the start-up goes/,/^## /{/^## Where/p;/^## /!p}' "$doc")
    fi
    {
        echo "# Performance"
        echo
        echo "Written by \`tools/startup_harness.sh --record $runs\`" \
            "(${SORA_HARNESS_SKIP_BENCH:+SORA_HARNESS_SKIP_BENCH=1, }$runs runs per case) on" \
            "$(date -u '+%Y-%m-%d %H:%M UTC'): $(nproc) cores," \
            "load average $load_before before and $load_after after," \
            "$(. /etc/os-release && echo "$PRETTY_NAME"), Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo '?')."
        echo "The program is measured against the floor (\`bench/floor/\`), a bare Qt Widgets tray"
        echo "program of the event window's size with the same number of child widgets in the Japanese"
        echo "font, whose tray icon's left click shows its window and whose \"ﾀｽｸﾄﾚｲへ\" hides it."
        echo "Wall-clock figures move with the machine's load; the processor-time lines less so."
        echo
        echo "## Goals"
        echo
        grep -- '(goal' "$work/output.txt" | sed 's/^/- /'
        echo
        echo "## The run"
        echo
        echo '```'
        sed -n '/^== start-up/,$p' "$work/output.txt"
        echo '```'
        if [[ -n $where_section ]]; then
            echo
            echo "$where_section"
        fi
        if [[ -n $soak_section ]]; then
            echo
            echo "$soak_section"
        fi
    } >"$doc"
    echo "startup_harness: recorded in $doc" >&2
fi
