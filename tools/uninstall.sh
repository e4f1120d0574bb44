#!/usr/bin/env bash
# Removes the installed program, its menu entry, its icons and its autostart entry (with the
# symlink it starts the program through, for a folder whose path is not plain); the Event
# folder with the events and settings stays unless --purge is given (asked first when run
# from a terminal; --yes answers for a script).
#
#   tools/uninstall.sh [--purge [--yes]]      SORA_PROGRAM_DIR=/other/folder tools/uninstall.sh
set -euo pipefail
purge=0
yes=0
for arg in "$@"; do
    case $arg in
    --purge) purge=1 ;;
    --yes) yes=1 ;;
    *)
        echo "usage: $0 [--purge [--yes]]" >&2
        exit 2
        ;;
    esac
done
program_dir=${SORA_PROGRAM_DIR:-$HOME/.local/opt/soravintheque}
data_dir=${XDG_DATA_HOME:-$HOME/.local/share}
autostart="${XDG_CONFIG_HOME:-$HOME/.config}/autostart/Soravintheque.desktop"
program="$program_dir/soravintheque"

if [[ -e $program ]] && pgrep -u "$(id -u)" -x soravintheque >/dev/null 2>&1; then
    for pid in $(pgrep -u "$(id -u)" -x soravintheque); do
        if [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$(readlink -f "$program")" ]]; then
            echo "The program is running (process $pid): it keeps running until you end it" \
                "from its tray menu."
        fi
    done
fi

# The program an Exec line starts: the value's escapes undone, then the first argument's
# quoting by the Desktop Entry rules.
exec_program() {
    local v out="" i c
    v=$(sed -e 's/^Exec=//' -e 's/\\\\/\\/g' <<<"$1")
    if [[ ${v:0:1} == '"' ]]; then
        for ((i = 1; i < ${#v}; i++)); do
            c=${v:i:1}
            if [[ $c == '\' ]]; then
                i=$((i + 1))
                out+=${v:i:1}
            elif [[ $c == '"' ]]; then
                break
            else
                out+=$c
            fi
        done
    else
        out=${v%% *}
    fi
    printf '%s' "${out//%%/%}"
}
# The autostart entry is the program's only when it starts this program: by its path, or,
# for a program folder whose path is not plain ASCII, through the symlink the program made
# for the entry under $XDG_DATA_HOME/shell-links, which then goes too.
stand_ins="$data_dir/shell-links"
autostart_owned=0
stand_in=
if [[ -f $autostart ]]; then
    started=$(exec_program "$(grep -m1 '^Exec=' "$autostart")")
    if [[ $started == "$program" ]]; then
        autostart_owned=1
    elif [[ ${started%/*} == "$stand_ins" && -L $started ]]; then
        target=$(readlink "$started")
        if [[ $target == "$program" ]] || { [[ -e $program ]] &&
            [[ $(readlink -f "$started") == "$(readlink -f "$program")" ]]; }; then
            autostart_owned=1
            stand_in=$started
        fi
    fi
fi

rm -f "$program"
if ((autostart_owned)); then
    rm -f "$autostart"
    if [[ -n $stand_in ]]; then
        rm -f "$stand_in"
        rmdir "$stand_ins" 2>/dev/null || true
    fi
fi
rm -f "$data_dir/applications/soravintheque.desktop"
for icon in "$data_dir"/icons/hicolor/*/apps/soravintheque.png \
    "$data_dir"/icons/hicolor/scalable/apps/soravintheque.svg; do
    rm -f "$icon"
done
if command -v update-desktop-database >/dev/null && [[ -f $data_dir/applications/mimeinfo.cache ]]; then
    update-desktop-database -q "$data_dir/applications" || true
fi
if command -v gtk-update-icon-cache >/dev/null && [[ -f $data_dir/icons/hicolor/icon-theme.cache ]]; then
    gtk-update-icon-cache -q -t -f "$data_dir/icons/hicolor" || true
fi

events="$program_dir/Event"
if ((purge)) && [[ -d $events ]]; then
    if ((!yes)); then
        if [[ -t 0 ]]; then
            read -r -p "Delete your events and settings in $events? [y/N] " answer
            [[ $answer == [yY]* ]] && yes=1
        else
            echo "Not deleting $events without --yes (no terminal to ask)." >&2
        fi
    fi
    if ((yes)); then
        rm -rf "$events"
    fi
fi
rmdir "$program_dir" 2>/dev/null || true
echo "Removed the program from $program_dir."
if [[ -d $events ]]; then
    echo "Kept your events and settings: $events/ (tools/uninstall.sh --purge deletes them)."
fi
