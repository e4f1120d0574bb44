#!/usr/bin/env bash
# Runs the test command in a clean Debian system of the given release, as a new user on that
# release would: a fresh copy of a chroot made with debootstrap from Debian's archive, the
# checkout copied in (with what is not committed yet, without build folders), then
# tools/test.sh inside, which installs what it needs there. Prints the run's summary at the end.
#
#   tools/test-in-debian.sh RELEASE                  # the whole test command
#   tools/test-in-debian.sh RELEASE --no-system      # the build, the unit and the gui tests only
#   tools/test-in-debian.sh RELEASE -- COMMAND ARGS  # any command, run in the copied checkout
#   tools/test-in-debian.sh RELEASE --base           # only make the base chroot; prints its file
#
# RELEASE is a Debian code name or suite (bookworm, trixie, forky, testing, sid). The base
# chroot, as debootstrap left it, is kept as a tar file in $SORA_CHROOT_CACHE (by default
# build/chroot), and the packages apt downloads in each release's folder there, so later runs
# start at once; delete the folder to start afresh. SORA_DEBIAN_MIRROR names another archive,
# SORA_CHROOT_KEEP=1 keeps the run's tree (printed at the end). Needs root (through sudo when
# not root).
#
# Inside, only /proc, /dev/pts, /dev/shm and apt's package folder are mounted, in a mount
# namespace of this run's own: every mount ends with the run, whatever ends it, and is
# unmounted on every exit path before that. The chroot's root is a plain folder, no mount
# point, as in a build chroot.
# The whole script is one block, read before it runs: editing the file during a run (a long
# one) changes nothing in that run.
{
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
self="$root/tools/$(basename "$0")"

usage() {
    echo "usage: $0 RELEASE [--no-system | --base | -- COMMAND [ARGS...]]" >&2
    exit 2
}

(($# >= 1)) || usage
args=("$@")
release=$1
shift
mode=test
command=(tools/test.sh)
case ${1:-} in
'') ;;
--no-system) mode=test command=(tools/test.sh --no-system) ;;
--base) mode=base ;;
--)
    shift
    (($# >= 1)) || usage
    mode=command command=("$@")
    ;;
*) usage ;;
esac
[[ $release =~ ^[a-z]+$ ]] || usage

if [[ $(id -u) -ne 0 ]]; then
    exec sudo --preserve-env=SORA_CHROOT_CACHE,SORA_DEBIAN_MIRROR,SORA_CHROOT_KEEP,CI \
        "$self" "${args[@]}"
fi

cache=${SORA_CHROOT_CACHE:-$root/build/chroot}
mirror=${SORA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd -P)
base="$cache/$release.tar"

# The base chroot: debootstrap's minimal system with the release's package lists, kept as a
# tar file. Made in a folder of its own and renamed when complete, so an interrupted run
# leaves nothing that a later one takes for a base.
make_base() {
    if ! command -v debootstrap >/dev/null; then
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
            --no-install-recommends debootstrap >/dev/null
    fi
    # A debootstrap older than the release knows no script of its name: the releases after
    # the last one it knows are made as unstable's are.
    local script=
    if [[ ! -e /usr/share/debootstrap/scripts/$release ]]; then
        script=/usr/share/debootstrap/scripts/sid
    fi
    local tree
    tree=$(mktemp -d "$cache/.base-$release-XXXXXX")
    chmod 755 "$tree" # the root of a system: apt's own user reads below it
    echo "Making a base chroot of $release in $tree (debootstrap, from $mirror)"
    if ! debootstrap --variant=minbase "$release" "$tree" "$mirror" $script \
        >"$tree.log" 2>&1; then
        tail -n 20 "$tree.log" >&2
        umount_under "$tree"
        rm -rf "$tree"
        echo "debootstrap of $release failed; its log: $tree.log" >&2
        exit 1
    fi
    umount_under "$tree" # debootstrap leaves /proc mounted when it fails half way
    echo "deb $mirror $release main" >"$tree/etc/apt/sources.list"
    # A suite's Release file is valid for a week (testing, unstable); a mirror that keeps an
    # older copy of the archive serves one that has run out, which apt refuses. Then the
    # chroot is told to take it all the same.
    cp -L /etc/resolv.conf "$tree/etc/resolv.conf"
    local update
    update=$(chroot "$tree" apt-get update 2>&1) || true
    if [[ $update == *'is expired'* ]]; then
        echo 'Acquire::Check-Valid-Until "false";' >"$tree/etc/apt/apt.conf.d/50valid-until"
        echo "The mirror's Release file of $release has expired: the chroot accepts it"
    fi
    rm -f "$tree/etc/resolv.conf"
    tar -C "$tree" --numeric-owner -cf "$base.part" .
    rm -rf "$tree" "$tree.log"
    mv "$base.part" "$base"
}

# Unmounts whatever is mounted at or under the folder, deepest first.
umount_under() {
    local dir=$1 point
    [[ -d $dir ]] || return 0
    dir=$(cd "$dir" && pwd -P)
    while read -r point; do
        umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    done < <(awk -v d="$dir" '$2 == d || index($2, d "/") == 1 { print $2 }' /proc/self/mounts |
        sort -r)
}

# Inside the run's own mount namespace: the mounts, the command, and the clean-up.
if [[ ${SORA_CHROOT_RUN:-} ]]; then
    tree=$SORA_CHROOT_RUN
    # Ends what still runs in the chroot (by process id, each whose root is the tree), then
    # unmounts.
    inside_cleanup() {
        local status=$? pid link
        for _ in 1 2; do
            for link in /proc/[0-9]*/root; do
                pid=${link#/proc/}
                pid=${pid%/root}
                [[ $(readlink "$link" 2>/dev/null) == "$tree" ]] || continue
                kill -9 "$pid" 2>/dev/null || true
            done
            sleep 0.2
        done
        umount_under "$tree"
        exit "$status"
    }
    trap inside_cleanup EXIT
    trap 'exit 130' INT TERM HUP
    mount -t proc proc "$tree/proc"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$tree/dev/pts"
    mount -t tmpfs -o mode=1777,size=1g shm "$tree/dev/shm"
    mkdir -p "$cache/apt-$release"
    # apt locks its package folder while it downloads, and a second apt that finds it locked
    # gives up at once: a run that meets another run of the release holding the folder (its
    # lock kept as long as anything of that run lives) downloads into its own copy's folder.
    exec {apt_lock}>"$cache/apt-$release.lock"
    if flock -n "$apt_lock"; then
        mount --bind "$cache/apt-$release" "$tree/var/cache/apt/archives"
    else
        echo "Another run of $release uses $cache/apt-$release: this run downloads its own packages"
    fi
    cp -L /etc/resolv.conf "$tree/etc/resolv.conf"
    chroot "$tree" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI=$CI} \
        ${SORA_FUZZ_SECONDS:+SORA_FUZZ_SECONDS=$SORA_FUZZ_SECONDS} \
        ${SORA_JOBS:+SORA_JOBS=$SORA_JOBS} \
        /bin/bash -c 'cd /root/soravintheque && exec "$@"' bash "${command[@]}" &
    # Waited for in the background, so that a signal ends the run at once (the clean-up ends
    # the command with everything else in the chroot).
    wait $!
    exit $?
fi

if [[ ! -s $base ]]; then
    make_base
fi
if [[ $mode == base ]]; then
    echo "$base"
    exit 0
fi

# A fresh copy of the base, and the checkout in it.
tree=$(mktemp -d "$cache/run-$release-XXXXXX")
log="$cache/last-$release.log"
cleanup() {
    local status=$?
    # The run itself first, should a signal have ended this script: its own clean-up ends
    # what runs in the chroot and unmounts.
    if [[ -n ${inner:-} ]] && kill -0 "$inner" 2>/dev/null; then
        kill "$inner" 2>/dev/null || true
        wait "$inner" 2>/dev/null || true
    fi
    umount_under "$tree"
    if [[ -n ${SORA_CHROOT_KEEP:-} ]]; then
        echo "the run's tree is kept: $tree"
    else
        rm -rf "$tree"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
chmod 755 "$tree"
tar -C "$tree" --numeric-owner -xf "$base"
chmod 755 "$tree"
mkdir -p "$tree/root/soravintheque"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # What is tracked or new, as it is in the working tree, but nothing ignored (build
    # folders); files deleted but not yet committed are left out.
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -r sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -C "$tree/root/soravintheque" -xf -
else
    tar -C "$root" --exclude=./build -cf - . | tar -C "$tree/root/soravintheque" -xf -
fi

echo "Running in $release: ${command[*]} (output also in $log)"
started=$SECONDS
status=0
SORA_CHROOT_RUN=$tree SORA_CHROOT_CACHE=$cache unshare --mount --propagation private \
    "$self" "${args[@]}" > >(tee "$log") 2>&1 &
inner=$!
wait "$inner" || status=$?
inner=
wait # for tee, so the log is whole
minutes=$(((SECONDS - started) / 60))
seconds=$(((SECONDS - started) % 60))

echo
echo "== Debian $release: ${command[*]}: $([[ $status -eq 0 ]] && echo passed || echo "FAILED (status $status)") in ${minutes}m${seconds}s"
if [[ $mode == test ]]; then
    # What failed, in short (the test command's recap), then the summary of each ctest run
    # and the test command's last word.
    if [[ -s $tree/root/soravintheque/build/test-recap.txt ]]; then
        cat "$tree/root/soravintheque/build/test-recap.txt"
    fi
    grep -E '^[0-9]+% tests passed|^The following tests FAILED|^[[:space:]]+[0-9]+ - .*\((Failed|Timeout|Subprocess|Not Run|SEGFAULT|Exception)|^FAILED steps|^every step passed' \
        "$log" || true
fi
exit "$status"
}
