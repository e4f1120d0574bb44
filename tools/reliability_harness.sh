#!/usr/bin/env bash
# Measures the event store's reliability and prints the table: 1,000 SIGKILLs at random moments
# of repeated saves (day files and the settings file old or new, never torn; the temporary
# files the kills leave, and what the store's clean-up leaves of them), the registration
# window's faults, the faults injected under the installed program's feet, the descriptors the
# one-instance guard holds under a flood of idle connections, and the store's read-then-save
# fuzzer for a bounded time. With --record the table is written to
# docs/reliability.md, which the README links.
#
#   tools/reliability_harness.sh [--record] [BUILD_DIR [FUZZ_BUILD_DIR [FUZZ_SECONDS]]]
#
# BUILD_DIR defaults to build/test (a normal build with the tests), FUZZ_BUILD_DIR to build/fuzz
# (configured with -DSORA_FUZZ=ON; left out when it has no fuzz_day_save), FUZZ_SECONDS to 60.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
record=0
if [[ ${1:-} == --record ]]; then
    record=1
    shift
fi
build=$(cd "${1:-$root/build/test}" && pwd)
fuzz_build=${2:-$root/build/fuzz}
fuzz_seconds=${3:-60}
out=$(mktemp -d "${TMPDIR:-/tmp}/sora-reliability-XXXXXX")
trap 'rm -rf "$out"' EXIT

rows=()
row() { rows+=("| $1 | $2 |"); }

# 1. The kill run.
"$build/tests/reliability/store_faults_test" --gtest_filter='*KilledAtRandomMoments*' \
    >"$out/kills.log" 2>&1 || { cat "$out/kills.log" >&2; echo "kill run FAILED" >&2; exit 1; }
line=$(grep -m1 '^killed saves:' "$out/kills.log")
num() { sed -n "s/.*$1 \([0-9]*\).*/\1/p" <<<"$line"; }
row "SIGKILL at random moments of repeated saves (a day file, a new day file, the settings)" \
    "$(num 'killed saves:') kills, every file old or new, torn 0"
row "day file after the kill: old / new" \
    "$(sed -n 's/.*day file old \([0-9]*\), new \([0-9]*\);.*/\1 \/ \2/p' <<<"$line")"
row "settings file after the kill: old / new" \
    "$(sed -n 's/.*settings old \([0-9]*\), new \([0-9]*\).*/\1 \/ \2/p' <<<"$line")"
row "store temporary files the kills left / after the store's clean-up (aged past 60 s)" \
    "$(num 'left by the kills') / $(num 'after the clean-up')"
row "user files named like temporaries (\`0124.edt.backup\`, \`Soravintheque.Ini.before\`, \`0124.edt.aB3xYz\`)" \
    "untouched"

# 2. The registration window's write faults (child processes, real widgets).
"$build/tests/reliability/registration_faults_test" >"$out/registration.log" 2>&1 || true
passed=$(grep -c '^\[       OK \]' "$out/registration.log" || true)
failed=$(grep -c '^\[  FAILED  \].*ms)$' "$out/registration.log" || true)
row "failed saves from the registration window (disk full, read-only, Event gone; day file and settings): box with the file, text kept, saved on the next try" \
    "$passed passed, $failed failed"

# 3. Faults under the installed program (Xvfb, trayer, the real executable).
(cd "$build" && ctest -R '^reliability_store_faults_' --output-on-failure) >"$out/system.log" 2>&1 || true
for s in disk_full read_only event_removed unreadable symlinked other_writer two_instances \
    newline_folder; do
    r=$(grep -E "reliability_store_faults_$s( |\.)" "$out/system.log" | grep -oE 'Passed|Failed|Not Run|Skipped|Timeout' | head -1)
    row "installed program: $s" "${r:-not run}"
done

# 4. The one-instance guard under a flood of connections that never speak, with a desktop's
# descriptor limit (the real program; the system test prints what the instance held).
(cd "$build" && ctest -R '^single_instance_system_flooded_instance$' -V) >"$out/flood.log" 2>&1 || true
held=$(sed -n 's/.*under the flood the instance holds \([0-9]*\) more descriptors.*/\1/p' "$out/flood.log" | tail -n1)
flood_result=$(grep -oE 'flooded_instance \.+ *(Passed|\*+Failed|Not Run|\*+Timeout)' "$out/flood.log" |
    grep -oE 'Passed|Failed|Not Run|Timeout' | head -1)
row "one-instance guard, 1,100 connections that never speak against the desktop's limit of 1,024 descriptors: descriptors held under the flood beyond the idle instance's (the test allows 10, then the next start must show the window)" \
    "${held:-not measured} more; ${flood_result:-not run}"

# 5. The store's read-then-save fuzzer.
if [[ -x $fuzz_build/fuzz/fuzz_day_save ]]; then
    mkdir -p "$out/fuzz"
    if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0" \
        "$fuzz_build/fuzz/fuzz_day_save" -max_total_time="$fuzz_seconds" -timeout=10 \
        -artifact_prefix="$out/fuzz/" "$out/fuzz" "$root/fuzz/corpus/day_save" >"$out/fuzz.log" 2>&1; then
        runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$out/fuzz.log")
        row "read-then-save fuzzer against its plain reference, ${fuzz_seconds} s" "$runs inputs, no difference"
    else
        row "read-then-save fuzzer against its plain reference, ${fuzz_seconds} s" "FOUND a difference"
    fi
fi

table=$(printf '%s\n' "| measured | result |" "|---|---|" "${rows[@]}")
load=$(cut -d' ' -f1-3 /proc/loadavg)
echo "$table"
if ((record)); then
    mkdir -p "$root/docs"
    {
        echo "# Reliability of the event store and the one-instance guard"
        echo
        echo "Written by \`tools/reliability_harness.sh --record\` on $(date -u +%Y-%m-%d) ($(nproc) cores, load $load)."
        echo "Every figure is measured by the run; nothing here is typed by hand."
        echo
        echo "$table"
        echo
        echo "A kill between a save's temporary file and its rename leaves that file (a hidden"
        echo "\".<name>.sora-save-\" plus six characters) beside the day file; the store removes its own"
        echo "temporaries once a minute old, at start and at every save, and no other file."
    } >"$root/docs/reliability.md"
    echo "written: docs/reliability.md"
fi
