#!/usr/bin/env bash
# The house style, as CI checks it: every C++ file as clang-format writes it, and clang-tidy's
# checks (.clang-tidy) on the C++ files changed since BASE, through a build's compile commands.
#   tools/check_style.sh [BASE]
# BASE defaults to the newest commit at least twelve hours older than HEAD, so a run checks
# what one working session changed. `cmake --build BUILD --target format` writes the format.
# clang-format's output differs between releases: the tree is formatted with the release the
# machine's set-up installs (clang-format 14 on Debian 12); with another release only tidy runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fail=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if clang-format --version | grep -q 'version 14\.'; then
    if ! clang-format --dry-run --Werror "${sources[@]}"; then
        echo "format: the files above differ from clang-format's (cmake --build BUILD --target format)"
        fail=1
    fi
else
    echo "format: not checked with $(clang-format --version) (the tree follows clang-format 14)"
fi

base=${1:-}
if [[ -z $base ]]; then
    newest=$(git log -1 --format=%ct HEAD)
    base=$(git rev-list -1 --before="$((newest - 12 * 3600))" HEAD || true)
fi
if [[ -n $base ]]; then
    mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" HEAD -- '*.cpp')
else
    mapfile -t changed < <(git ls-files '*.cpp')
fi
# The program's layers; tests, benchmarks and fuzzers keep their own idioms (fixtures, tables).
mapfile -t changed < <(printf '%s\n' "${changed[@]}" | grep -E '^(core|platform|ui|toollib|store|app|forms)/' || true)
if ((${#changed[@]} == 0)); then
    echo "tidy: no C++ source of the program changed since ${base:-the first commit}"
    exit "$fail"
fi
build="$root/build/tidy"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DSORA_TESTS=OFF -DSORA_BENCH=OFF >/dev/null
# The moc and generated headers the sources include.
cmake --build "$build" --parallel "$(nproc)" >/dev/null
echo "tidy: ${#changed[@]} changed sources since ${base:-the first commit}"
# clang-tidy counts the warnings it suppressed in headers outside the tree on standard error.
if ! printf '%s\n' "${changed[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
    2> >(grep -v ' warnings\? generated\.$' >&2); then
    echo "tidy: findings above"
    fail=1
fi
exit "$fail"
