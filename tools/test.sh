#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer first, then the fuzzers (clang, libFuzzer, a few seconds each),
# then the whole suite (unit, gui, system, the desktop shells among them) in the normal build.
# Ends with ctest's summary and fails when any step failed.
#
#   tools/test.sh --desktops   only the installed program under the real desktop shells
#                              (ctest label desktop, tests/system/desktop_shells.sh), the
#                              checks of faults not yet mended (label open_fault) among them
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" --test
jobs=$(nproc)

if [[ ${1:-} == --desktops ]]; then
    "$root/tools/build.sh" "$root/build/test"
    cd "$root/build/test"
    exec ctest -L desktop --output-on-failure -j "$jobs"
elif [[ -n ${1:-} ]]; then
    echo "usage: $0 [--desktops]" >&2
    exit 2
fi
fuzz_seconds=${SORA_FUZZ_SECONDS:-5}

"$root/tools/build.sh" "$root/build/asan" -DSORA_SANITIZE=ON -DSORA_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build/asan" && ctest -L unit --output-on-failure -j "$jobs")
unset ASAN_OPTIONS UBSAN_OPTIONS

"$root/tools/build.sh" "$root/build/test"

# The fuzzers: their own clang build, only the fuzz targets, each run for a bounded time.
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DSORA_WERROR=ON -DSORA_FUZZ=ON -DSORA_TESTS=OFF -DSORA_BENCH=OFF >/dev/null
cmake --build "$root/build/fuzz" --parallel "$jobs" --target fuzzers
fuzz_failed=0
if ! "$root/fuzz/run.sh" "$root/build/fuzz" "$fuzz_seconds"; then
    echo "fuzzers FAILED: inputs under build/fuzz/fuzz/artifacts/, logs in build/fuzz/fuzz/*.log"
    fuzz_failed=1
fi

cd "$root/build/test"
# The desktop checks of faults not yet mended run with --desktops only.
ctest --output-on-failure -j "$jobs" -LE open_fault
exit "$fuzz_failed"
