#!/usr/bin/env bash
# Builds the Debian package: tools/package.sh [BUILD-DIR] (default build/package) configures a
# Release build installed under /usr, makes soravintheque_<version>-1_<arch>.deb there with
# cpack, checks it with lintian and prints its path on the last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/package}
"$root/tools/setup.sh"
need=()
for tool in dpkg-shlibdeps:dpkg-dev lintian:lintian; do
    command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
done
if ((${#need[@]} > 0)); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "${need[@]}"
fi
# Every time in the package (the changelog's date, the archives' files and headers) is the last
# commit's, so the same sources make the same package.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH
# Debian's own compiler and linker flags for packages, with every hardening feature (fortified
# functions, stack protector, read-only relocations bound at start, position-independent code);
# the checkout's and the build folder's paths mapped, so where they lie does not reach the
# program and the same sources make the same package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(cd "$root" && dpkg-buildflags --get CPPFLAGS) $(cd "$root" && dpkg-buildflags --get CXXFLAGS)"
ldflags=$(cd "$root" && dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORA_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$cxxflags -ffile-prefix-map=$dir=build" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DSORA_TESTS=OFF -DSORA_BENCH=OFF -DSORA_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr \
    -DSORA_PROGRAM_DIR:STRING=lib/soravintheque -DSORA_DATA_DIR:STRING=share >/dev/null
cmake --build "$dir" --parallel "${SORA_JOBS:-$(nproc)}"
rm -f "$dir"/soravintheque_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/soravintheque_*-1_*.deb)
# The package is lintian clean: an error or a warning fails (a tag that must stay is overridden
# in package/lintian-overrides, with its reason).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >&2 || {
    echo "lintian found errors or warnings in $deb" >&2
    exit 1
}
echo "$deb"
