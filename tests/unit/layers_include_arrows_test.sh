#!/usr/bin/env bash
# The include arrows, folder by folder: core <- platform <- ui <- toollib <- store <- calendar
# (app/ and forms/), nothing upwards. Qt is included only where it is realised: platform's
# *_qt.cpp files, its internal *_p.h headers and the *_qt.h headers it shares with ui/qt/,
# ui/qt/, and the calendar. Internal headers stay in their layer: platform's *_p.h in
# platform, its *_qt.h in platform and ui/qt/, ui/qt/ in ui/qt/.
# Given two executables, it also checks the link side of the arrows: the first, which links ui
# and what ui brings alone (built with --no-as-needed, so every library on its link line is
# among its needed ones), needs no Qt Widgets; the second, the program, does (the check sees it).
#   layers_include_arrows_test.sh ROOT [UI_ONLY_EXECUTABLE PROGRAM]
# Before the tree, it checks itself on a small tree with one upward include, which it must find.
set -uo pipefail

# Prints every include that breaks an arrow under ROOT; returns 1 when there is any.
check() {
    local root=$1 bad=0 file folder allowed qt target
    while IFS= read -r file; do
        folder=${file#"$root"/}
        case $folder in
        core/*) allowed="core" qt=no ;;
        platform/*_qt.cpp | platform/*_qt.h | platform/*_p.h) allowed="core platform" qt=yes ;;
        platform/*) allowed="core platform" qt=no ;;
        ui/qt/*) allowed="core platform ui" qt=yes ;;
        ui/*) allowed="core platform ui" qt=no ;;
        toollib/*) allowed="core platform ui toollib" qt=no ;;
        store/*) allowed="core platform toollib store" qt=no ;;
        app/* | forms/*) allowed="core platform ui toollib store app forms" qt=yes ;;
        *) continue ;;
        esac
        while IFS= read -r target; do
            local top=${target%%/*} ok=no layer
            for layer in $allowed; do
                [[ $top == "$layer" ]] && ok=yes
            done
            if [[ $target == platform/*_p.h && $folder != platform/* ]] ||
                [[ $target == platform/*_qt.h && $folder != platform/* && $folder != ui/qt/* ]] ||
                [[ $target == ui/qt/* && $folder != ui/qt/* ]]; then
                ok=no
            fi
            if [[ $ok == no ]]; then
                echo "$folder includes \"$target\""
                bad=1
            fi
        done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
        if [[ $qt == no ]] && grep -qE '^#include <(Q[A-Za-z]*|qt[a-z]*)>' "$file"; then
            echo "$folder includes Qt"
            bad=1
        fi
    done < <(find "$root/core" "$root/platform" "$root/ui" "$root/toollib" "$root/store" \
        "$root/app" "$root/forms" -name '*.h' -o -name '*.cpp' 2>/dev/null)
    return $bad
}

root=$1
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture"/{core,platform,ui,toollib,store,app,forms}
printf '#include "core/text.h"\n#include "platform/files.h"\n' >"$fixture/store/fine.cpp"
printf '#include "app/mdl_main.h"\n' >"$fixture/toollib/upward.cpp"
printf '#include <QWidget>\n' >"$fixture/toollib/qt.cpp"
printf '#include "platform/posix_p.h"\n' >"$fixture/ui/internal.cpp"
expected='toollib/qt.cpp includes Qt
toollib/upward.cpp includes "app/mdl_main.h"
ui/internal.cpp includes "platform/posix_p.h"'
found=$(check "$fixture" | sort)
if [[ $found != "$expected" ]]; then
    echo "the check itself is broken; on its fixture it found:"
    echo "$found"
    exit 1
fi

status=0
check "$root" || status=1

# The shared libraries an executable needs, one a line.
needed() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}
if (($# == 3)); then
    ui_only=$(needed "$2") program=$(needed "$3")
    if ! grep -q '^libQt6Core' <<<"$ui_only" || ! grep -q '^libQt6Widgets' <<<"$program"; then
        echo "the link check itself is broken: it reads no Qt Core in $2 or no Qt Widgets in $3"
        exit 1
    fi
    if grep -q '^libQt6Widgets' <<<"$ui_only"; then
        echo "$(basename "$2") links Qt Widgets: ui or a target it links brings them"
        status=1
    fi
fi
exit $status
