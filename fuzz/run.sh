#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time, side by side, each from its committed
# seeds (read only) and a working corpus in the build folder:
#
#   fuzz/run.sh BUILD_DIR SECONDS [NAME...]
#
# Prints the executions per fuzzer; a crash, a hang (10 s on one input), a leak or a sanitizer
# report fails the run and leaves the input under BUILD_DIR/fuzz/artifacts/NAME/.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
shift 2
list="$build/fuzz/fuzzers.txt"
if [[ ! -f $list ]]; then
    echo "fuzz/run.sh: $list is missing (configure with -DSORA_FUZZ=ON)" >&2
    exit 2
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0}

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

failed=0
printf '%-16s %14s %10s %8s\n' fuzzer executions "exec/s" result
for i in "${!names[@]}"; do
    name=${names[$i]}
    log="$build/fuzz/$name.log"
    result=ok
    if ! wait "${pids[$i]}"; then
        result=FAILED
        failed=1
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
    printf '%-16s %14s %10s %8s\n' "$name" "${execs:-?}" "${rate:-?}" "$result"
done
for i in "${!names[@]}"; do
    log="$build/fuzz/${names[$i]}.log"
    if grep -qE '^(==[0-9]+==ERROR|SUMMARY: |.*runtime error:|==[0-9]+== ERROR: libFuzzer)' "$log"; then
        echo "---- ${names[$i]}: $log"
        grep -nE 'ERROR|SUMMARY|runtime error|Test unit written|#[0-9]+ 0x' "$log" | head -n 40
        failed=1
    fi
done
exit "$failed"
