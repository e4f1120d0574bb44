#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing (through sudo when not
# root): tools/setup.sh for building and running the program, tools/setup.sh --test for the
# test toolchain as well (tools/test.sh and the start-up harness call it so).
set -euo pipefail

# Building and running: compiler, build tools, the Qt runtime and the Japanese font.
packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6dbus6 libxcb1-dev
    fonts-ipafont-gothic qt6-wayland
)
if [[ ${1:-} == --test ]]; then
    packages+=(
        clang libclang-rt-14-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xauth trayer xdotool x11-utils imagemagick dbus-x11 desktop-file-utils
        openbox xfwm4 wmctrl libglib2.0-bin systemd dex weston xwayland
        strace time faketime libxtst-dev
    )
elif [[ -n ${1:-} ]]; then
    echo "usage: $0 [--test]" >&2
    exit 2
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Japanese input through fcitx5 reaches Qt 6 programs only through its Qt 6 frontend (ibus
# needs nothing: Qt carries its frontend itself).
if installed fcitx5; then
    packages+=(fcitx5-frontend-qt6)
fi

missing=()
for p in "${packages[@]}"; do
    if ! installed "$p"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
