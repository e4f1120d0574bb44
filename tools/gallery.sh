#!/usr/bin/env bash
# The toolkit's gallery: builds one form with one control of every kind (labels with borders,
# buttons with a tooltip, frames, text boxes, drop-down lists, three-state check boxes, a list
# box, an image, picture areas with three-dimensional text in modes 0, 1 and 2, a progress bar
# at 25%, a raised panel) and saves its screenshot from a private Xvfb display:
#
#   tools/gallery.sh [OUTPUT-DIR]     (default build/screenshots; writes gallery.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/screenshots}")
build=$root/build/gallery
mkdir -p "$out"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORA_WERROR=ON -DSORA_BENCH=OFF >/dev/null
cmake --build "$build" --target sora_gallery --parallel "$(nproc)"
exe=$(find "$build" -name sora_gallery -type f -perm -u+x | head -1)
export QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 LC_ALL=C.UTF-8
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$exe" "$out/gallery.png"
echo "gallery: $out/gallery.png"
