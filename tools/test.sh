#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer first, then the fuzzers (clang, libFuzzer, a few seconds each),
# then the whole suite (unit, gui, system) in the normal build, and last the checks under the
# real desktop shells (label desktop), a few at a time.
# A failing step does not stop
# the next ones (a build goes on past a file that fails to compile), so one run shows every
# error; it ends with ctest's summary and the steps that failed, and fails when any did.
#
#   tools/test.sh [--no-system]     # --no-system: the normal build, the unit and the gui tests
#                                   # only (no sanitized build, no fuzzers, no system tests)
#   tools/test.sh --desktops        # only the installed program under the real desktop shells
#                                   # (label desktop, tests/system/desktop_shells.sh), the
#                                   # checks of faults not yet mended (open_fault) among them
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
system=1
desktops=0
case ${1:-} in
--no-system) system=0 ;;
--desktops) desktops=1 ;;
'') ;;
*)
    echo "usage: $0 [--no-system|--desktops]" >&2
    exit 2
    ;;
esac
"$root/tools/setup.sh" --test || exit 1
jobs=${SORA_JOBS:-$(nproc)}
fuzz_seconds=${SORA_FUZZ_SECONDS:-5}
failed=()

# Each step's output also goes to a log of its own, from which the run's recap is drawn.
logs="$root/build/logs"
recap="$root/build/test-recap.txt"
mkdir -p "$logs"
rm -f "$recap" "$logs"/*.log

# Runs one step; a failure is noted and the run goes on.
step() {
    local name=$1 status
    shift
    echo "== $name"
    "$@" 2>&1 | tee "$logs/${name// /-}.log"
    status=${PIPESTATUS[0]}
    if ((status != 0)); then
        echo "== $name FAILED"
        failed+=("$name")
    fi
}

# What a failed step left in its log, in short: for a test run, each failed test's line and
# the start and the end of its output (ctest prints a failed test's output in one piece right
# after its line); for anything else, its error lines, or else its last lines.
step_recap() {
    local name=$1 log="$logs/${1// /-}.log"
    echo "== $name FAILED"
    if grep -qE '^The following tests FAILED' "$log"; then
        awk '
            function flush() {
                for (i = 1; i <= n; i++) {
                    if (n > 40 && i == 16) { print "    [" n - 40 " lines left out]"; i = n - 24 }
                    print "    " buf[i]
                }
                n = 0
            }
            /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*\*\*\*/ { flush(); print; grab = 1; next }
            /^ *[0-9]+\/[0-9]+ Test +#|^ +Start +[0-9]+: |^[0-9]+% tests passed/ { flush(); grab = 0 }
            grab { buf[++n] = $0 }
            END { flush() }' "$log"
        sed -n '/^The following tests FAILED/,/^$/p' "$log"
    elif grep -qE 'error:|^FAILED:' "$log"; then
        grep -E 'error:|^FAILED:' "$log" | head -n 40
    else
        tail -n 20 "$log"
    fi
}

# Configures and builds one configuration (the targets named after --target, else all), every
# target that can be built: build DIR [cmake options...] [--target NAME...]
build() {
    local dir=$1 options=() targets=()
    shift
    while (($# > 0)) && [[ $1 != --target ]]; do
        options+=("$1")
        shift
    done
    targets=("$@")
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORA_WERROR=ON \
        "${options[@]}" >/dev/null &&
        cmake --build "$dir" --parallel "$jobs" "${targets[@]}" -- -k 0
}

sanitized_units() {
    (cd "$root/build/asan" &&
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest -L unit --output-on-failure -j "$jobs")
}

fuzzers() {
    if ! "$root/fuzz/run_fuzzers.sh" "$root/build/fuzz" "$fuzz_seconds"; then
        echo "fuzzers FAILED: inputs under build/fuzz/fuzz/artifacts/, logs in build/fuzz/fuzz/*.log"
        return 1
    fi
}

suite() {
    local skip=(-LE 'desktop|open_fault')
    ((system)) || skip=(-LE 'system|open_fault')
    (cd "$root/build/test" && ctest --output-on-failure -j "$jobs" "${skip[@]}")
}

# The checks under the desktop shells, on their own after the rest and at most six processors'
# worth at once (each shell check counts two): a panel, a window manager and the program on
# every X server, with the machine's other tests besides, were seen to miss the waits of the
# checks. The desktop checks of faults not yet mended (open_fault) run with --desktops only.
desktop_jobs=$((jobs < 6 ? jobs : 6))
desktop_suite() {
    (cd "$root/build/test" &&
        ctest -L desktop -LE open_fault --output-on-failure -j "$desktop_jobs")
}

if ((desktops)); then
    build "$root/build/test" || exit 1
    cd "$root/build/test" && exec ctest -L desktop --output-on-failure -j "$desktop_jobs"
fi

if ((system)); then
    step "sanitized build" build "$root/build/asan" -DSORA_SANITIZE=ON -DSORA_BENCH=OFF
    step "sanitized unit tests" sanitized_units
fi
step "build" build "$root/build/test"
if ((system)); then
    # The fuzzers: their own clang build, only the fuzz targets, each run for a bounded time.
    step "fuzz build" build "$root/build/fuzz" -DCMAKE_CXX_COMPILER=clang++ -DSORA_FUZZ=ON \
        -DSORA_TESTS=OFF -DSORA_BENCH=OFF --target fuzzers
    step fuzzers fuzzers
fi
step tests suite
if ((system)); then
    step "desktop shells" desktop_suite
fi

if ((${#failed[@]} > 0)); then
    for name in "${failed[@]}"; do
        step_recap "$name"
    done >"$recap"
    echo
    cat "$recap"
    echo "FAILED steps: $(printf '%s; ' "${failed[@]}")"
    exit 1
fi
echo "every step passed"
