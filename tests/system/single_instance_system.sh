#!/usr/bin/env bash
# The one-instance guard of the real program under Xvfb with trayer: a stopped instance, an
# instance flooded with connections that never speak, and a runtime folder open to everyone
# with another user's listener in it. Usage:
#   single_instance_system.sh SCENARIO PATH-TO-soravintheque PATH-TO-instance_stranger
set -euo pipefail
scenario=${1:?scenario}
stranger=${3:?path to instance_stranger}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$2"

# A second start, bounded: its exit status in rc, what it said in said.
second_start() {
    rc=0
    said=$( (cd "$WORK" && timeout 30 "$APP_DIR/soravintheque") 2>&1) || rc=$?
    [[ $rc != 124 ]] || fail "a second start hung"
}

# The running program's socket in the runtime folder.
instance_socket() {
    local s
    for s in "$XDG_RUNTIME_DIR"/soravintheque-*.socket; do
        [[ -S $s ]] && echo "$s" && return 0
    done
    return 1
}

descriptors() {
    ls "/proc/$APP_PID/fd" | wc -l
}

case $scenario in
stopped_instance)
    # A stopped instance makes no later start hang: each ends with 1 and says so, in a box on
    # the desktop, even more of them at once than the instance's queue holds. Going on again, it
    # is shown by the next.
    start_x
    start_session
    start_tray
    start_app
    wait_for 150 tray_icon || fail "no tray icon"
    kill -STOP "$APP_PID"
    # On the desktop the start says it in a box titled after the program too, and ends with 1
    # once the box is answered.
    (cd "$WORK" && exec "$APP_DIR/soravintheque") >"$WORK/refused.log" 2>&1 &
    refused=$!
    PIDS+=("$refused")
    refusal_box() {
        local w
        for w in $(xdotool search --onlyvisible --pid "$refused" 2>/dev/null); do
            [[ $(xdotool getwindowname "$w" 2>/dev/null) == Soravintheque ]] && echo "$w" && return 0
        done
        return 1
    }
    wait_for 200 refusal_box || fail "a start with the instance stopped showed no box: $(cat "$WORK/refused.log")"
    kill -0 "$refused" 2>/dev/null || fail "the start ended before its box was answered"
    box=$(refusal_box)
    xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box" 2>/dev/null || true
    sleep 0.3
    xdotool key Return
    wait_for 100 bash -c "! kill -0 $refused 2>/dev/null" || fail "the start did not end once its box was answered"
    rc=0
    wait "$refused" || rc=$?
    [[ $rc == 1 ]] || fail "a start with the instance stopped ended with $rc"
    said=$(cat "$WORK/refused.log")
    [[ $said == *"did not answer"* ]] || fail "a start with the instance stopped said: $said"
    # Without a display the line on the standard error is all; more starts at once than the
    # instance's queue holds each end so.
    starts=()
    for i in $(seq 24); do
        (
            cd "$WORK"
            status=0
            env -u DISPLAY timeout 30 "$APP_DIR/soravintheque" >/dev/null 2>&1 || status=$?
            echo "$status" >"$WORK/rc.$i"
        ) &
        starts+=($!)
    done
    wait "${starts[@]}" || true
    for i in $(seq 24); do
        [[ $(cat "$WORK/rc.$i") == 1 ]] || fail "start $i of many ended with $(cat "$WORK/rc.$i")"
    done
    kill -CONT "$APP_PID"
    second_start
    [[ $rc == 0 ]] || fail "the start after the instance went on ended with $rc: $said"
    wait_for 100 main_window_visible || fail "the instance did not show its window"
    ;;

flooded_instance)
    # With the descriptor limit of a desktop session, 1,100 connections that never speak: the
    # instance holds no more than a few of them at a time and drops each soon; then a second
    # start shows the window and the registration window opens from its menu.
    start_x
    start_session
    start_tray
    hard=$(ulimit -Hn)
    ulimit -Sn 1024
    start_app
    ulimit -Sn "$hard"
    wait_for 150 tray_icon || fail "no tray icon"
    base=$(descriptors)
    sock=$(instance_socket) || fail "no socket in the runtime folder"
    "$stranger" flood "$sock" 1100 >"$WORK/flood.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 grep -q held "$WORK/flood.log" || fail "the flood did not end: $(cat "$WORK/flood.log")"
    held=$(($(descriptors) - base))
    echo "under the flood the instance holds $held more descriptors"
    # For the record, not a check: the processor time it takes while the flood is held.
    ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
    t0=$(ticks)
    sleep 2
    echo "processor time over 2 s of the flood held: $(($(ticks) - t0)) ticks of $(getconf CLK_TCK)/s"
    ((held <= 10)) || fail "the instance holds $held more descriptors under the flood"
    # The queued connections are taken a few at a time and dropped.
    wait_for 150 bash -c "(( \$(ls /proc/$APP_PID/fd | wc -l) <= $base ))" ||
        fail "the idle connections are still held"
    second_start
    [[ $rc == 0 ]] || fail "the second start under the flood ended with $rc: $said"
    wait_for 100 main_window_visible || fail "the second start did not show the window"
    open_from_menu "$(main_window_visible | head -1)" f i 'ｲﾍﾞﾝﾄ登録画面' >/dev/null
    app_alive || fail "the program ended"
    ;;

shared_runtime_folder)
    # The runtime folder is open to everyone and another user listens on the program's name
    # there first: the program neither hands its start to that user nor runs unguarded.
    if [[ $(id -u) != 0 ]]; then
        echo "SKIP: needs root to be another user"
        exit 77
    fi
    start_x
    start_session
    start_tray
    # The name the program's folder gives, from a start in the private runtime folder.
    start_app
    wait_for 150 tray_icon || fail "no tray icon"
    name=$(basename "$(instance_socket)")
    kill -TERM "$APP_PID"
    wait_for 100 app_gone || fail "the program did not end on SIGTERM"
    chmod 0711 "$WORK"
    mkdir "$WORK/shared"
    chmod 1777 "$WORK/shared"
    export XDG_RUNTIME_DIR="$WORK/shared"
    install -m 0755 "$stranger" "$WORK/stranger"
    setpriv --reuid=65534 --regid=65534 --clear-groups "$WORK/stranger" listen "$WORK/shared/$name" \
        >"$WORK/stranger.log" 2>&1 &
    PIDS+=($!)
    wait_for 100 grep -q listening "$WORK/stranger.log" ||
        fail "the other user's listener did not start: $(cat "$WORK/stranger.log")"
    start_app
    wait_for 150 tray_icon || fail "the program did not run beside another user's listener"
    second_start
    [[ $rc == 0 ]] || fail "the second start ended with $rc: $said"
    wait_for 100 main_window_visible || fail "the second start did not show the window"
    if grep -q got "$WORK/stranger.log"; then
        fail "a start spoke to the other user's listener"
    fi
    # The private folder under /tmp is the one used: its files go with the test.
    rm -f "/tmp/soravintheque-0/$name" "/tmp/soravintheque-0/${name%.socket}.lock"
    ;;

*)
    fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"
