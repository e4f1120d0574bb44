#!/usr/bin/env bash
# KesparCmd as any caller uses it: the library component installed into a temporary prefix
# (and nothing of the program), the example in examples/kespar_dates configured against the
# installed package alone, built and run on a few texts.
#   kespar_cmd_package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --component KesparCmd --prefix "$work/prefix" >/dev/null
fail=0
for wanted in include/KesparCmd/toollib/kespar_cmd.h include/KesparCmd/ui/form.h \
    include/KesparCmd/core/errors.h include/KesparCmd/ui/toolkit.h \
    include/KesparCmd/toollib/kespar_cmd_export.h include/KesparCmd/toollib/kespar_cmd_version.h \
    lib/libKesparCmd.a lib/libKesparCmdUiQt.a lib/cmake/KesparCmd/KesparCmdConfig.cmake \
    lib/cmake/KesparCmd/KesparCmdConfigVersion.cmake; do
    [[ -e $work/prefix/$wanted ]] || { echo "not installed: $wanted"; fail=1; }
done
# The realisation's internals, the headers no caller needs (the operating-system services
# behind the routines) and the program stay out of the package.
unwanted=$(cd "$work/prefix" && find . \( -name '*_p.h' -o -name '*_qt.h' -o -path '*/ui/qt*' \
    -o -path './include/KesparCmd/platform*' -o -name soravintheque -o -name '*.desktop' \) -print)
if [[ -n $unwanted ]]; then
    echo "installed but internal: $unwanted"
    fail=1
fi
# Beside other packages in one prefix: every library file carries the package's name.
stray=$(cd "$work/prefix/lib" && find . -maxdepth 1 -type f ! -name 'libKesparCmd*' -print)
if [[ -n $stray ]]; then
    echo "library files not named for the package: $stray"
    fail=1
fi
# Every project header an installed header includes is installed too.
while IFS= read -r header; do
    while IFS= read -r included; do
        [[ -e $work/prefix/include/KesparCmd/$included ]] ||
            { echo "${header#"$work/prefix/"} includes $included, not installed"; fail=1; }
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$header")
done < <(find "$work/prefix/include" -name '*.h')

cmake -S "$source/examples/kespar_dates" -B "$work/example" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/example" >"$work/build.log" || { cat "$work/build.log"; exit 1; }

got=$("$work/example/kespar_dates" 2000/01/23 1999-12-31 ｶﾅ漢字 2000/02/30)
expected='ByteLen(2000/01/23) = 10
ChangeDate(6, 2000/01/23, .) = 00.01.23
CheckDate(2000/01/23) = 2
ByteLen(1999-12-31) = 10
ChangeDate(6, 1999-12-31, .) = 99.12.31
CheckDate(1999-12-31) = 2
ByteLen(ｶﾅ漢字) = 6
ChangeDate(6, ｶﾅ漢字, .) = 00.ｶﾅ.漢字
ｶﾅ漢字: error 13
ByteLen(2000/02/30) = 10
ChangeDate(6, 2000/02/30, .) = 00.02.30
CheckDate(2000/02/30) = -1'
if [[ $got != "$expected" ]]; then
    echo "the example printed:"
    echo "$got"
    echo "expected:"
    echo "$expected"
    fail=1
fi
exit "$fail"
