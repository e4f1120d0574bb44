#!/usr/bin/env bash
# Sets up, builds, installs the program into a folder of its own (its Event folder lives
# beside it and survives rebuilds) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build/release" -DSORA_TESTS=OFF -DSORA_BENCH=OFF
prefix=${SORA_PREFIX:-$HOME/.local/opt/soravintheque}
mkdir -p "$prefix"
install -m 0755 "$root/build/release/app/soravintheque" "$prefix/soravintheque"
exec "$prefix/soravintheque"
