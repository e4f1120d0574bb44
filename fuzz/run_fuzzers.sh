#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time, side by side, each from its committed
# seeds (read only) and a working corpus in the build folder:
#
#   fuzz/run_fuzzers.sh [--record] BUILD_DIR SECONDS [NAME...]
#
# Prints the executions, the rate and the coverage per fuzzer; a crash, a hang (10 s on one
# input), a leak or a sanitizer report fails the run and leaves the input under
# BUILD_DIR/fuzz/artifacts/NAME/. With --record the table, with the machine it ran on, is
# written to docs/fuzzing.md, which the README links.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
record=0
if [[ ${1:-} == --record ]]; then
    record=1
    shift
fi
if (($# < 2)); then
    echo "usage: fuzz/run_fuzzers.sh [--record] BUILD_DIR SECONDS [NAME...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
list="$build/fuzz/fuzzers.txt"
if [[ ! -f $list ]]; then
    echo "fuzz/run_fuzzers.sh: $list is missing (configure with -DSORA_FUZZ=ON)" >&2
    exit 2
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

names=()
pids=()
while read -r name exe seeds; do
    [[ -z $name ]] && continue
    if (($# > 0)) && [[ " $* " != *" $name "* ]]; then
        continue
    fi
    work="$build/fuzz/work/$name"
    artifacts="$build/fuzz/artifacts/$name"
    mkdir -p "$work" "$artifacts"
    (cd "$work/.." && "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds" \
        >"$build/fuzz/$name.log" 2>&1) &
    names+=("$name")
    pids+=($!)
done <"$list"

# A report in a log fails its fuzzer even where the process ended well.
reported() {
    grep -qE '^(==[0-9]+==ERROR|SUMMARY: |.*runtime error:|==[0-9]+== ERROR: libFuzzer)' "$1"
}
# A count with thousands separators, for the document.
grouped() {
    LC_ALL=C.UTF-8 awk -v n="$1" 'BEGIN {
        if (n !~ /^[0-9]+$/) { print n; exit }
        s = ""; while (length(n) > 3) { s = "," substr(n, length(n) - 2) s; n = substr(n, 1, length(n) - 3) }
        print n s }'
}

failed=0
rows=()
printf '%-16s %14s %10s %8s %9s %8s\n' fuzzer executions "exec/s" edges features result
for i in "${!names[@]}"; do
    name=${names[$i]}
    log="$build/fuzz/$name.log"
    result=ok
    if ! wait "${pids[$i]}" || reported "$log"; then
        result=FAILED
        failed=1
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
    # The coverage at the end: libFuzzer's last status line, "cov: EDGES ft: FEATURES".
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n1)
    edges=$(awk '{print $2}' <<<"$cov")
    features=$(awk '{print $4}' <<<"$cov")
    printf '%-16s %14s %10s %8s %9s %8s\n' "$name" "${execs:-?}" "${rate:-?}" "${edges:-?}" \
        "${features:-?}" "$result"
    findings=none
    [[ $result == ok ]] || findings="FAILED: see BUILD_DIR/fuzz/$name.log"
    rows+=("| $name | $(grouped "${execs:-?}") | $(grouped "${rate:-?}") |\
 $(grouped "${edges:-?}") / $(grouped "${features:-?}") | $findings |")
done
for i in "${!names[@]}"; do
    log="$build/fuzz/${names[$i]}.log"
    if reported "$log"; then
        echo "---- ${names[$i]}: $log"
        grep -nE 'ERROR|SUMMARY|runtime error|Test unit written|#[0-9]+ 0x' "$log" | head -n 40
    fi
done

if ((record)); then
    load_after=$(cut -d' ' -f1-3 /proc/loadavg)
    doc="$root/docs/fuzzing.md"
    allowed=$(nproc)
    cores=$(nproc --all)
    on="the machine's $cores cores"
    ((allowed == cores)) || on="$allowed of the machine's $cores cores"
    {
        echo "# Fuzzing"
        echo
        echo "Written by \`fuzz/run_fuzzers.sh --record BUILD_DIR $seconds${*:+ $*}\` on" \
            "$(date -u '+%Y-%m-%d %H:%M UTC'): every target for $seconds s, all ${#names[@]} at" \
            "once on $on, load average $load_before before and $load_after after;" \
            "clang $(clang++ -dumpversion 2>/dev/null || echo '?')."
        echo "Every figure is measured by the run; nothing here is typed by hand. What each target"
        echo "checks: the README's reliability section."
        echo
        echo "| target | executions | executions per second | coverage (edges / features) | findings |"
        echo "|---|---:|---:|---|---|"
        printf '%s\n' "${rows[@]}"
        echo
        echo "A finding is a crash, a hang (10 s on one input), a leak, a sanitizer report or a"
        echo "difference from the target's reference."
    } >"$doc"
    echo "run_fuzzers: recorded in $doc" >&2
fi
exit "$failed"
