#!/usr/bin/env bash
# Sets up what building and running need, builds the Release program, installs it with
# cmake --install (the program into a folder of its own, default ~/.local/opt/soravintheque,
# with the menu entry and icons under $XDG_DATA_HOME) and starts it detached from the terminal.
# A program already running from that folder shows its window instead. The Event folder beside
# the program is the user's data and survives every reinstall.
#
#   tools/run.sh                 SORA_PROGRAM_DIR=/other/folder tools/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program_dir=${SORA_PROGRAM_DIR:-$HOME/.local/opt/soravintheque}
data_dir=${XDG_DATA_HOME:-$HOME/.local/share}
build="$root/build/release"

"$root/tools/setup.sh"
"$root/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DSORA_TESTS=OFF -DSORA_BENCH=OFF \
    -DCMAKE_INSTALL_PREFIX="$HOME/.local" -DSORA_PROGRAM_DIR="$program_dir" -DSORA_DATA_DIR="$data_dir"
cmake --install "$build" --component Program >/dev/null
mkdir -p "$program_dir/Event"

echo "Installed:   $program_dir/soravintheque"
echo "Your events: $program_dir/Event/"
echo "Menu entry:  $data_dir/applications/soravintheque.desktop"

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "Not started: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." \
        "Start it from the application menu, or run $program_dir/soravintheque in a desktop session."
    exit 0
fi
# In a session of its own, with no terminal: closing this terminal does not end it.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
setsid "$program_dir/soravintheque" </dev/null >/dev/null 2>"$errors" &
pid=$!
# A start that fails does so at once (no display, say); one that hands over to the running
# program ends at once with status 0.
for _ in $(seq 10); do
    if ! kill -0 "$pid" 2>/dev/null; then
        if wait "$pid"; then
            echo "Already running from $program_dir: its window is shown. (A build installed while it"
            echo "runs takes over once you end it from its tray menu.)"
            exit 0
        fi
        cat "$errors" >&2
        exit 1
    fi
    sleep 0.1
done
echo "Started (process $pid); it waits in the tray. Uninstall: tools/uninstall.sh"
