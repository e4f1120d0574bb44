#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing (through sudo when not
# root): tools/setup.sh for building and running the program, tools/setup.sh --test for the
# test toolchain as well (tools/test.sh and the start-up harness call it so). Where Debian's
# releases name a package differently, an entry "a|b" takes the first name apt knows.
set -euo pipefail

# Building and running: compiler, build tools, the Qt runtime and the Japanese font.
packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6dbus6 libxcb1-dev libwayland-dev
    fonts-ipafont-gothic qt6-wayland
)
if [[ ${1:-} == --test ]]; then
    packages+=(
        clang clang-format clang-tidy libclang-rt-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xauth 'trayer|stalonetray' xdotool x11-utils imagemagick dbus-x11 desktop-file-utils
        openbox xfwm4 wmctrl libglib2.0-bin systemd dex weston xwayland
        strace time faketime libxtst-dev
        # The desktop shells the system tests run the program under (tests/system/shells.sh),
        # with what each needs to start headless: xfconf for xfce4-panel, kded5 (the
        # StatusNotifier watcher), plasma-desktop (the shell's layout) and the QML modules
        # its launcher and keyboard applet import for plasmashell, dconf for gnome-shell.
        xfce4-panel xfconf lxqt-panel kwin-x11 kded5 plasma-workspace plasma-desktop
        qml-module-org-kde-kitemmodels qml-module-qt-labs-platform
        gnome-shell gnome-shell-extension-appindicator dconf-service
    )
elif [[ -n ${1:-} ]]; then
    echo "usage: $0 [--test]" >&2
    exit 2
fi

installed() {
    [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == 'install ok installed' ]]
}

# Japanese input through fcitx5 reaches Qt 6 programs only through its Qt 6 frontend (ibus
# needs nothing: Qt carries its frontend itself).
if installed fcitx5; then
    packages+=(fcitx5-frontend-qt6)
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)

# The entries not installed yet; of alternatives, none installed.
missing=()
for entry in "${packages[@]}"; do
    IFS='|' read -r -a names <<<"$entry"
    have=0
    for p in "${names[@]}"; do
        if installed "$p"; then
            have=1
            break
        fi
    done
    ((have)) || missing+=("$entry")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

# A name apt can install: one with a candidate version in the package lists.
known() {
    local policy
    policy=$(apt-cache policy "$1" 2>/dev/null)
    [[ $policy == *"Candidate: "[^\(]* ]]
}

"${apt[@]}" update -qq
install=()
for entry in "${missing[@]}"; do
    IFS='|' read -r -a names <<<"$entry"
    chosen=
    for p in "${names[@]}"; do
        if known "$p"; then
            chosen=$p
            break
        fi
    done
    if [[ -z $chosen ]]; then
        echo "setup: apt knows none of: ${names[*]}" >&2
        exit 1
    fi
    install+=("$chosen")
done
echo "Installing: ${install[*]}"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${install[@]}"
