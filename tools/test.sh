#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer first, then the whole suite (unit, gui, system) in the normal build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
jobs=$(nproc)

"$root/tools/build.sh" "$root/build/asan" -DSORA_SANITIZE=ON -DSORA_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build/asan" && ctest -L unit --output-on-failure -j "$jobs")
unset ASAN_OPTIONS UBSAN_OPTIONS

"$root/tools/build.sh" "$root/build/test"
cd "$root/build/test"
ctest --output-on-failure -j "$jobs"
