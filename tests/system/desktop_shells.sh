#!/usr/bin/env bash
# The installed calendar under a real desktop shell (shells.sh), one check list for every
# shell: the tray menu as the shell shows it and each of its items, twenty round trips
# through the tray, the modal registration window with the tray clicked and the program
# ended, the tray taken away and brought back, a start at log-on before the shell, and the
# desktop's launcher.
# Usage: desktop_shells.sh SHELL CHECK PATH-TO-soravintheque BUILD-DIR
set -euo pipefail
shell=${1:?shell: xfce, xfce-xembed, lxqt, plasma, gnome or gnome-appindicator}
check=${2:?check: tray_menu, round_trips, dialogs, modal, tray_off_on, log_on or launcher}
build_dir=${4:?build dir}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=harness.sh
source "$here/harness.sh" "$3"
# shellcheck source=shells.sh
source "$here/shells.sh"
shell_skip_unless_installed "$shell"

REGISTRATION='ｲﾍﾞﾝﾄ登録画面'

# --- The program, installed as a user installs it ---------------------------------------

install_program() {
    local prefix="$WORK/prefix"
    # The user's own data folder, where the menu entry and the icons go.
    export XDG_DATA_HOME="$prefix/share"
    cmake --install "$build_dir" --prefix "$prefix" --component Program >"$WORK/install.log" ||
        fail "cmake --install failed: $(cat "$WORK/install.log")"
    APP_DIR="$prefix/opt/soravintheque"
    EVENT_DIR="$APP_DIR/Event"
    mkdir -p "$EVENT_DIR"
    [[ -x $APP_DIR/soravintheque ]] || fail "not installed: $APP_DIR/soravintheque"
}

# Starts the program on the bus the shell gives it, from its own folder's parent.
start_program() {
    (cd "$WORK" && DBUS_SESSION_BUS_ADDRESS=$APP_BUS exec "$APP_DIR/soravintheque") \
        >>"$WORK/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
}

end_program() {
    if app_alive; then
        kill -TERM "$APP_PID"
        wait_for 100 app_gone || kill -9 "$APP_PID"
    fi
    wait "$APP_PID" 2>/dev/null || true
}

# An event today for the checks that need the event window at the start: the look-ahead of
# CHECK:0 is the day itself, and a check running into midnight starts the program on the day
# after the one it began on, which then has an event as well.
put_event_today() {
    put_event "$(day_key 0)" "Today"
    put_event "$(day_key 1)" "Today"
}

# --- What X tells ------------------------------------------------------------------------

wm_state() {
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'
}

viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

hidden() {
    ! viewable "$1"
}

shown_normal() {
    viewable "$1" && [[ $(wm_state "$1") == Normal ]] &&
        ! xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN
}

# Where the window's client area is on the screen: "X Y".
position() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        END {print x, y}'
}

describe() {
    echo "map $(xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: //p'), WM_STATE" \
        "$(wm_state "$1"), at $(position "$1" 2>/dev/null), $(xprop -id "$1" _NET_WM_STATE 2>&1)"
}

active_window() {
    printf '%d' "$(xprop -root -notype _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -1)"
}

# The window's owner as the window manager reads it (WM_TRANSIENT_FOR), decimal, or empty.
transient_for() {
    local id
    id=$(xprop -id "$1" -notype WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*' | head -1)
    [[ -n $id ]] && printf '%d' "$id"
}

# Waits (up to three seconds) until the window stays where it is: the same place on four reads
# in a row, a tenth of a second apart. A window just shown may still be framed and moved by
# the window manager, and a click computed from its place before that would miss.
wait_settled() {
    local last= now same=0
    for _ in $(seq 30); do
        now=$(position "$1")
        if [[ $now == "$last" ]]; then
            ((++same < 3)) || return 0
        else
            same=0
            last=$now
        fi
        sleep 0.1
    done
}

# Clicks a bottom button of the event window $1 at a horizontal pixel of its client area
# (ｲﾍﾞﾝﾄ登録 48, ﾀｽｸﾄﾚｲへ 136, 終了 228); the buttons sit 312 px below the client area's top,
# which is the menu bar's height lower in the window. The pointer comes to rest on the button
# before it clicks, as a hand's does (under mutter a click in the same instant as the move
# was seen not to reach the button).
click_button() {
    local height
    wait_settled "$1"
    height=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
    xdotool mousemove --window "$1" "$2" $((height - 353 + 328))
    sleep 0.1
    xdotool click 1
}

# Under gnome-shell the first click into a newly shown window of the program does not reach
# it (the second does; seen on Xvfb, cause not found). A click on the today line, where it
# does nothing, goes first, so that the checks see the program's answers.
first_click() {
    [[ $SHELL_NAME == gnome* ]] || return 0
    wait_settled "$1"
    xdotool mousemove --window "$1" 140 40
    sleep 0.1
    xdotool click 1
    sleep 0.3
}

# --- The tray as the shell gives it --------------------------------------------------------

# The program's StatusNotifier item, "SERVICE PATH", from the host's watcher.
sni_item() {
    local entries entry service path pid
    entries=$(gdbus call --session --dest org.kde.StatusNotifierWatcher \
        --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null) || return 1
    for entry in $(grep -o "'[^']*'" <<<"$entries" | tr -d "'"); do
        # "SERVICE/PATH" (SERVICE alone for the usual path), or "SERVICE@/PATH" from the
        # extension of gnome-shell.
        entry=${entry/@\//\/}
        service=${entry%%/*}
        path=/${entry#*/}
        [[ $entry == */* ]] || path=/StatusNotifierItem
        pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$service" 2>/dev/null |
            grep -o '[0-9]\+' | tail -1)
        if [[ $pid == "$APP_PID" ]]; then
            echo "$service $path"
            return 0
        fi
    done
    return 1
}

item_call() { # interface.method args...
    local item
    item=($(sni_item)) || return 1
    gdbus call --session --dest "${item[0]}" --object-path "${item[1]}" --method "$@"
}

item_property() {
    item_call org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}

# The path of the item's exported menu.
item_menu() {
    item_property Menu | grep -o "'[^']*'" | tr -d "'"
}

menu_call() { # method args...
    local item menu
    item=($(sni_item)) || return 1
    menu=$(item_menu) || return 1
    gdbus call --session --dest "${item[0]}" --object-path "$menu" \
        --method "com.canonical.dbusmenu.$1" "${@:2}"
}

# The top level of the exported menu, one line per entry: ID, then the label or "-" for a
# separator, then "disabled" where it is.
menu_entries() {
    menu_call GetLayout 0 'int32 -1' '[]' | grep -o '<([0-9]*, {[^}]*}' | while read -r entry; do
        local id label
        id=$(grep -o '^<([0-9]*' <<<"$entry" | tr -d '<(')
        if grep -q "'type': <'separator'>" <<<"$entry"; then
            label=-
        else
            label=$(grep -o "'label': <'[^']*'>" <<<"$entry" | sed "s/'label': <'//; s/'>$//")
        fi
        if grep -q "'enabled': <false>" <<<"$entry"; then
            label+=" disabled"
        fi
        echo "$id $label"
    done
}

# The host's answer to the user's choice of an item: an AboutToShow and the clicked event,
# as every host sends them.
menu_choose() { # label
    local id
    menu_call AboutToShow 0 >/dev/null || true
    id=$(menu_entries | awk -v l="$1" '{id = $1; $1 = ""; if (substr($0, 2) == l) print id}') || true
    [[ -n $id ]] || fail "no menu item \"$1\" in: $(menu_entries | tr '\n' ';') (menu $(item_menu))"
    menu_call Event "$id" clicked '<int32 0>' 0 >/dev/null
}

# The program's icon docked in the panel's XEmbed tray: a viewable window of the program
# that the tray took in as its child, where no window manager manages it.
xembed_icon() {
    local w info
    for w in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
        info=$(xwininfo -id "$w" 2>/dev/null) || continue
        if [[ $info == *'Map State: IsViewable'* && $info != *'Parent window id: '*'(the root window)'* &&
            -z $(wm_state "$w") ]]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

tray_icon_there() {
    case $SHELL_TRAY in
    sni) sni_item >/dev/null ;;
    xembed) xembed_icon >/dev/null ;;
    *) return 1 ;;
    esac
}

# A left click on the icon, as the host passes it on.
tray_activate() {
    case $SHELL_TRAY in
    sni)
        item_call org.kde.StatusNotifierItem.Activate 600 10 >/dev/null ||
            fail "the icon took no activation ($(sni_item >/dev/null || echo "no item of the" \
                "program with the watcher, ")the panel $(kill -0 "${PANEL_PID:-0}" 2>/dev/null &&
                echo runs || echo "is gone"))"
        ;;
    xembed)
        xdotool mousemove --window "$(xembed_icon)" 4 4 click 1 ||
            fail "no icon in the XEmbed tray to click"
        ;;
    *) fail "no tray to click" ;;
    esac
}

# The tray menu's item chosen: through the exported menu, or from the program's own pop-up
# by its access key. An icon that exports no menu gets the host's ContextMenu call, as KDE's
# tray sends it, and may show its own pop-up then (tray_menu checks the exported menu).
tray_menu() { # label access-key
    case $SHELL_TRAY in
    sni)
        if [[ $(item_menu) != /NO_DBUSMENU ]]; then
            menu_choose "$1"
            return
        fi
        echo "note: the icon exports no menu; its ContextMenu is called" >&2
        (item_call org.kde.StatusNotifierItem.ContextMenu 600 10 >/dev/null 2>&1 &)
        wait_for 50 popup_shown || fail "the icon's ContextMenu showed no menu"
        xdotool key "$2"
        ;;
    xembed)
        xdotool mousemove --window "$(xembed_icon)" 4 4 click 3
        wait_for 50 popup_shown || fail "right click on the icon showed no menu of the program"
        xdotool key "$2"
        ;;
    *) fail "no tray menu" ;;
    esac
}

# A pop-up menu of the program is on the screen: a viewable window of its own on the root
# that the window manager leaves alone (the docked icon is the tray's child).
popup_shown() {
    local w info
    for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        # (Read whole first: grep -q ending early would fail the pipe.)
        info=$(xwininfo -id "$w" -all 2>/dev/null) || continue
        if [[ $info == *'Override Redirect State: yes'* && $info == *'(the root window)'*'(the root window)'* ]]; then
            return 0
        fi
    done
    return 1
}

popup_gone() {
    ! popup_shown
}

# The viewable windows on the root that no window manager manages (menus among them).
menu_windows() {
    local w info
    for w in $(xwininfo -root -children 2>/dev/null | grep -o '^ *0x[0-9a-f]*'); do
        info=$(xwininfo -id "$w" -all 2>/dev/null) || continue
        if [[ $info == *'Map State: IsViewable'* && $info == *'Override Redirect State: yes'* ]]; then
            echo "$w"
        fi
    done
}

new_menu_window() { # windows before
    local w
    for w in $(menu_windows); do
        [[ " "$(tr '\n' ' ' <<<"$1")" " == *" $w "* ]] || return 0
    done
    return 1
}

# Where the shell drew the program's StatusNotifier icon on the screen, "X Y": the rightmost
# patch of the icon's red top in the panel's right half (the tray's place on every panel
# here; a task button with the same icon is further left).
host_icon_spot() {
    local strip ox oy
    case $SHELL_NAME in
    plasma) strip=512x48 ox=512 oy=720 ;; # the panel at the bottom
    *) strip=512x32 ox=512 oy=0 ;;
    esac
    import -display "$DISPLAY" -window root -crop "$strip+$ox+$oy" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[,: ()]+' -v ox="$ox" -v oy="$oy" '
            NR > 1 && $3 > 200 && $4 < 70 && $5 < 70 { n++; xs[n] = $1; ys[n] = $2; if ($1 > mx) mx = $1 }
            END {
                if (!n) exit 1
                for (i = 1; i <= n; i++) if (xs[i] > mx - 24) { sx += xs[i]; sy += ys[i]; k++ }
                printf "%d %d\n", ox + sx / k, oy + sy / k + 4
            }'
}

# A click of the mouse button $1 on the icon where the shell drew it (XEmbed: the docked
# window), $2 clicks in a row (1 when not given).
host_click() {
    local spot
    if [[ $SHELL_TRAY == xembed ]]; then
        xdotool mousemove --window "$(xembed_icon)" 4 4
    else
        # The panel draws a newly registered icon a while after the item is there.
        wait_for 50 host_icon_spot || fail "the shell shows no icon of the program"
        spot=$(host_icon_spot)
        xdotool mousemove ${spot}
    fi
    sleep 0.2
    xdotool click --repeat "${2:-1}" --delay 80 "$1"
}

# An item chosen from the menu the shell shows on a right click of the icon: by its access
# key where the menu takes one, in gnome-shell's menus by the arrow keys (the item's place,
# the separator skipped).
host_menu() { # label access-key place [mouse-button, 3 when not given]
    local before
    before=$(menu_windows)
    host_click "${4:-3}"
    if [[ $SHELL_TRAY == xembed ]]; then
        wait_for 50 popup_shown || fail "right click on the icon showed no menu of the program"
    elif [[ $SHELL_NAME == gnome* ]]; then
        sleep 1.5 # gnome-shell draws its menus inside its own window
    else
        wait_for 50 new_menu_window "$before" || fail "right click on the icon showed no menu"
        sleep 0.3
    fi
    if [[ $SHELL_NAME == gnome* ]]; then
        for _ in $(seq "$3"); do
            xdotool key Down
            sleep 0.2
        done
        xdotool key Return
    else
        xdotool key "$2"
    fi
}

# --- The checks -------------------------------------------------------------------------

# The event window $1 sent into the tray by its button "ﾀｽｸﾄﾚｲへ".
to_tray() {
    first_click "$1"
    click_button "$1" 136
    wait_for 50 hidden "$1" || fail "\"ﾀｽｸﾄﾚｲへ\" left $(describe "$1")"
    sleep 0.5
}

# Right click shows the program's items, and each one works.
check_tray_menu() {
    local entries w
    case $SHELL_TRAY in
    sni)
        [[ $(item_menu) != /NO_DBUSMENU && -n $(item_menu) ]] ||
            fail "the icon exports no menu: Menu is '$(item_menu)'"
        entries=$(menu_entries | cut -d' ' -f2-)
        [[ $entries == $'Soravinthequeの操作(_S)\n-\nSoravinthequeの終了(_X)' ]] ||
            fail "the exported menu: $(tr '\n' ';' <<<"$entries")"
        ;;
    xembed)
        xdotool mousemove --window "$(xembed_icon)" 4 4 click 3
        wait_for 50 popup_shown || fail "right click on the icon showed no menu of the program"
        xdotool key Escape
        wait_for 50 popup_gone || fail "the pop-up menu did not close"
        sleep 0.5
        ;;
    none) return 0 ;;
    esac
    # The items chosen from the menu the shell shows on a right click of the icon, by hand.
    host_menu 'Soravinthequeの操作' s 1
    w=$(event_window 100) || fail "\"Soravinthequeの操作\" showed no window"
    wait_for 50 shown_normal "$w" || fail "\"Soravinthequeの操作\": $(describe "$w")"
    # Nothing was left waiting inside a call of the host: the icon still answers at once.
    if [[ $SHELL_TRAY == sni ]]; then
        timeout 5 bash -c "$(declare -f sni_item item_call item_property); APP_PID=$APP_PID; \
            item_property Status" >/dev/null || fail "the icon does not answer after the menu"
    fi
    # A left click on the icon, by hand, brings the window back from the tray. The tray
    # extension of gnome-shell shows an icon's menu on a single left click, when it has one,
    # and passes a double click on as the activation: there the single click's menu and its
    # first item bring the window back, and so does the double click.
    to_tray "$w"
    if [[ $SHELL_NAME == gnome-appindicator ]]; then
        host_menu 'Soravinthequeの操作' s 1 1
        wait_for 50 shown_normal "$w" ||
            fail "a left click on the icon and its menu's first item: $(describe "$w")"
        to_tray "$w"
        host_click 1 2
        wait_for 50 shown_normal "$w" || fail "a double click on the icon: $(describe "$w")"
    else
        host_click 1
        wait_for 50 shown_normal "$w" || fail "a left click on the icon: $(describe "$w")"
    fi
    host_menu 'Soravinthequeの終了' x 2
    wait_for 100 app_gone || fail "\"Soravinthequeの終了\" did not end the program"
}

# Twenty round trips through the tray (or, without one, into the place the desktop keeps
# minimised windows and back through a second start) end where they started, the window
# normal each time, and the program asked for no activation without a time.
check_round_trips() {
    local w start trip gaps=(0 0.05 0.2 0.5)
    w=$(event_window) || fail "no event window"
    wait_for 50 shown_normal "$w" || fail "the event window did not open normal: $(describe "$w")"
    first_click "$w"
    start=$(position "$w")
    for trip in $(seq 20); do
        click_button "$w" 136
        if [[ $SHELL_TRAY == none ]]; then
            # No tray: the window goes where the desktop keeps minimised windows.
            wait_for 50 bash -c "[[ \$(xprop -id $w WM_STATE | sed -n 's/.*window state: //p') == Iconic ]]" ||
                fail "trip $trip: without a tray, \"ﾀｽｸﾄﾚｲへ\" left the window $(describe "$w")"
            xprop -root -notype _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$w")" ||
                fail "trip $trip: the minimised window is not in the desktop's window list"
            # A second start brings it back (and ends).
            (cd "$WORK" && DBUS_SESSION_BUS_ADDRESS=$APP_BUS timeout 20 "$APP_DIR/soravintheque") \
                >>"$WORK/second.log" 2>&1 || fail "trip $trip: the second start failed"
        else
            wait_for 50 hidden "$w" || fail "trip $trip: \"ﾀｽｸﾄﾚｲへ\" left $(describe "$w")"
            sleep "${gaps[trip % ${#gaps[@]}]}"
            tray_activate
        fi
        wait_for 50 shown_normal "$w" || fail "trip $trip: the window is not back: $(describe "$w")"
        sleep 0.3
        shown_normal "$w" || fail "trip $trip: the window went away again: $(describe "$w")"
        [[ $(position "$w") == "$start" ]] ||
            fail "trip $trip: the window came back at $(position "$w"), not at $start"
    done
    if [[ -f $WORK/shell.log ]] && grep -a 'Buggy client' "$WORK/shell.log"; then
        fail "the shell saw activations without a time"
    fi
}

open_registration() {
    local w=$1
    first_click "$w"
    click_button "$w" 48
    wait_for 100 window_titled "$REGISTRATION" || fail "the registration window did not open"
    window_titled "$REGISTRATION"
}

# The registration and the about window are dialogs owned by the event window, never the
# other way round; a tray click while the modal registration window is open, or minimised,
# brings it to the front.
check_dialogs() {
    local w reg about
    w=$(event_window) || fail "no event window"
    first_click "$w"
    # "About(A)" on the menu bar, then its one item.
    wait_settled "$w"
    xdotool mousemove --window "$w" 80 8
    sleep 0.1
    xdotool click 1
    if ! wait_for 30 popup_shown && [[ $SHELL_NAME == gnome* ]]; then
        # The click that gnome-shell sometimes keeps from a new window (first_click).
        xdotool click 1
    fi
    wait_for 50 popup_shown || fail "\"About(A)\" opened no menu"
    sleep 0.3
    xdotool mousemove --window "$w" 150 30
    sleep 0.1
    xdotool click 1
    wait_for 100 window_titled 'Soravinthequeについて' || fail "the about window did not open"
    about=$(window_titled 'Soravinthequeについて')
    owned_dialog "$about" "$w" "the about window"
    # Its "閉じる" (288, 176 px; 81 x 33).
    wait_settled "$about"
    xdotool mousemove --window "$about" 328 192
    sleep 0.1
    xdotool click 1
    wait_for 50 hidden "$about" || fail "the about window's \"閉じる\" did not close it"
    reg=$(open_registration "$w")
    owned_dialog "$reg" "$w" "the registration window"
    [[ $SHELL_TRAY == none ]] && return 0
    tray_activate
    sleep 0.5
    [[ -z $(transient_for "$w") ]] || fail "the event window became owned by $(transient_for "$w")"
    wait_for 50 is_active "$reg" ||
        fail "a tray click left the registration window behind ($(active_window) active)"
    xdotool windowminimize "$reg"
    sleep 0.5
    tray_activate
    wait_for 50 shown_normal "$reg" ||
        fail "a tray click left the minimised registration window away: $(describe "$reg")"
    wait_for 50 is_active "$reg" ||
        fail "a tray click left the registration window behind ($(active_window) active)"
}

owned_dialog() { # window owner name
    [[ $(transient_for "$1") == "$2" ]] ||
        fail "$3 is not owned by the event window (WM_TRANSIENT_FOR '$(transient_for "$1")')"
    xprop -id "$1" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
        fail "$3 is no dialog: $(xprop -id "$1" _NET_WM_WINDOW_TYPE)"
    [[ -z $(transient_for "$2") ]] || fail "the event window became owned by $(transient_for "$2")"
}

is_active() {
    [[ $(active_window) == "$1" ]]
}

# With the modal registration window open, a tray click (or the tray menu's
# "Soravinthequeの操作") and then the tray menu's exit end the program promptly; so does
# SIGTERM, and the exit after the modal window was minimised.
check_modal() {
    local w reg ending
    for ending in tray_exit operate_exit minimised_exit sigterm; do
        [[ $ending != sigterm && $SHELL_TRAY == none ]] && continue
        echo "modal: $ending"
        start_program
        w=$(event_window 150) || fail "the event window did not appear"
        [[ $SHELL_TRAY == none ]] || wait_for 100 tray_icon_there || fail "no tray icon"
        wait_for 50 shown_normal "$w" || fail "the event window did not open normal: $(describe "$w")"
        sleep 1
        reg=$(open_registration "$w")
        [[ $ending != minimised_exit ]] || xdotool windowminimize "$reg"
        sleep 0.3
        case $ending in
        operate_exit) tray_menu 'Soravinthequeの操作(_S)' s ;;
        *) [[ $SHELL_TRAY == none ]] || tray_activate ;;
        esac
        sleep 0.5
        case $ending in
        sigterm) kill -TERM "$APP_PID" ;;
        *) tray_menu 'Soravinthequeの終了(_X)' x ;;
        esac
        wait_for 100 app_gone ||
            fail "$ending with the registration window open did not end the program" \
                "($(ps -o pcpu= -p "$APP_PID") % processor; the event window's owner:" \
                "'$(transient_for "$w")', the registration window's '$(transient_for "$reg")')"
        end_program
    done
}

# The tray taken away while the window is in it brings the window back; the tray coming
# back gets the icon again, and the way through it works.
check_tray_off_on() {
    local w
    [[ $SHELL_TRAY == none ]] && return 0
    w=$(event_window) || fail "no event window"
    first_click "$w"
    click_button "$w" 136
    wait_for 50 hidden "$w" || fail "\"ﾀｽｸﾄﾚｲへ\" left $(describe "$w")"
    sleep 1 # in the tray for a while
    tray_off
    if [[ $SHELL_NAME == plasma ]]; then
        # kded's watcher outlives the panel and keeps the icon for the next one; without
        # plasmashell there is no task bar to come back to either.
        sleep 2
        hidden "$w" || fail "the panel went, the window came out: $(describe "$w")"
    else
        # As at a start without a tray: minimised where the desktop keeps minimised windows.
        wait_for 100 iconic_in_window_list "$w" ||
            fail "the tray went, the window stayed away: $(describe "$w")"
    fi
    tray_on
    wait_for 150 tray_icon_there || fail "the tray came back without the icon"
    # The window waiting for a tray goes into the one that came.
    wait_for 100 hidden "$w" || fail "the tray came back, the window stayed out: $(describe "$w")"
    tray_activate
    wait_for 50 shown_normal "$w" || fail "the icon after the tray's return: $(describe "$w")"
    sleep 0.5 # as a user's next click comes
    first_click "$w"
    click_button "$w" 136
    wait_for 50 hidden "$w" || fail "\"ﾀｽｸﾄﾚｲへ\" after the tray's return left $(describe "$w")"
    tray_activate
    wait_for 50 shown_normal "$w" || fail "the icon after the tray's return: $(describe "$w")"
}

# The menu entry in the desktop's own launcher: searched for by name in gnome-shell's
# overview, LXQt's main menu and Plasma's launcher, and started from there.
check_launcher() {
    local w pid
    case $SHELL_NAME in
    gnome*)
        gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
            --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive \
            '<true>' >/dev/null
        wait_for 100 shell_overview true || fail "the overview did not open"
        ;;
    lxqt)
        sleep 3 # the main menu reads the menu entries once the panel is up
        xdotool mousemove 12 14
        ;;
    plasma) xdotool mousemove 18 746 ;;
    *) fail "no launcher with a search here" ;;
    esac
    sleep 0.2
    [[ $SHELL_NAME == gnome* ]] || xdotool click 1
    sleep 2 # the launcher opens, its search field taking the keys
    xdotool type --delay 60 Soravintheque
    sleep 2.5 # the search answers
    xdotool key Return
    wait_for 150 launched_window || fail "the launcher did not start the installed program:" \
        "the windows of its title belong to $(for w in $(xdotool search --onlyvisible \
            --name "$TITLE" 2>/dev/null); do readlink "/proc/$(window_pid "$w")/exe"; done)"
    pid=$(window_pid "$(launched_window)")
    APP_PID=$pid
    PIDS+=("$pid")
}

window_pid() {
    xprop -id "$1" _NET_WM_PID 2>/dev/null | grep -o '[0-9]*$'
}

# The shown window of the program's title whose process runs the installed program (the
# window manager's frame of it may carry the same title: mutter's frames client does).
launched_window() {
    local w pid
    for w in $(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null); do
        pid=$(window_pid "$w") || continue
        if [[ $(readlink "/proc/$pid/exe") == "$APP_DIR/soravintheque" ]]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

iconic_in_window_list() {
    [[ $(wm_state "$1") == Iconic ]] &&
        xprop -root -notype _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$1")"
}

# Started by the session's autostart, the program races the shell: it starts before the
# panel or the tray extension is there (shell_after_wm). Without an event it stays in the
# tray that comes a moment later, never showing its window, and the shell draws its icon
# (not a placeholder); without any tray it comes out where the desktop lists its windows.
check_log_on() {
    local w
    if [[ $SHELL_TRAY == none ]]; then
        # (mutter maps it normal though it asks to start minimised)
        wait_for 100 main_window_mapped || fail "without a tray the window did not come out"
        w=$(main_window_mapped | head -1)
        xprop -root -notype _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$w")" ||
            fail "without a tray the window is not in the desktop's window list"
        return 0
    fi
    wait_for 150 tray_icon_there || fail "no tray icon after the log-on"
    sleep 3 # longer than a start waits for a tray before its window comes out
    [[ -z $(main_window_mapped) ]] || fail "the window came out at the log-on: $(describe \
        "$(main_window_mapped | head -1)")"
    if [[ $SHELL_TRAY == sni ]]; then
        [[ $(item_menu) != /NO_DBUSMENU && -n $(item_menu) ]] ||
            fail "the icon exports no menu: Menu is '$(item_menu)'"
    fi
    if [[ $SHELL_NAME == gnome-appindicator ]]; then
        # The icon's red top in the top bar's right end; the extension's placeholder ("•••")
        # has no colour.
        local red
        red=$(import -window root -crop 240x32+$(($(xdpyinfo | awk '/dimensions:/ {print $2}' |
            cut -dx -f1) - 240))+0 txt:- | grep -c 'srgb(\(1[6-9][0-9]\|2[0-9][0-9]\),[0-8]\?[0-9],[0-8]\?[0-9])')
        ((red >= 8)) || fail "the top bar does not show the icon ($red red pixels)"
    fi
    tray_activate
    event_window >/dev/null || fail "the icon after the log-on showed no window"
}

# The id of the shown event window, waited for up to $1 tenths of a second. A window of the
# program that goes in the middle of xdotool's search ends the search with an X error: the
# search is then asked again.
event_window() {
    local w
    for _ in $(seq "${1:-50}"); do
        w=$(main_window_visible 2>/dev/null | head -1) || true
        if [[ -n $w ]]; then
            echo "$w"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

main_window_mapped() { # the event window, shown or minimised (mapped by the window manager)
    local w found=1
    for w in $(xdotool search --all --pid "$APP_PID" --name "$TITLE" 2>/dev/null); do
        if xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' ||
            [[ $(wm_state "$w") == Iconic ]]; then
            echo "$w"
            found=0
        fi
    done
    return $found
}

# --- The run ----------------------------------------------------------------------------

start_x
start_session
install_program
if [[ $check == log_on ]]; then
    # The program as the session's autostart starts it: once the window manager runs, while
    # the panel or the tray extension is still to come.
    printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
    shell_after_wm() { start_program; }
    start_shell "$shell"
else
    start_shell "$shell"
fi
printf 'CHECK:0\r\nSTART:0\r\n' >"$EVENT_DIR/Soravintheque.Ini"
case $check in
launcher)
    [[ $shell != xfce* ]] || { echo "PASS: $shell: xfce4-panel's menu has no search"; exit 0; }
    put_event_today
    check_launcher
    ;;
tray_menu)
    # From a program started into the tray (no event in the look-ahead).
    [[ $SHELL_TRAY != none ]] || { echo "PASS: $shell has no tray"; exit 0; }
    start_program
    wait_for 150 tray_icon_there || fail "no tray icon"
    sleep 1 # the panel lays the new icon out
    check_tray_menu
    ;;
round_trips | tray_off_on | dialogs)
    put_event_today
    start_program
    event_window 150 >/dev/null || fail "the event window did not appear"
    [[ $SHELL_TRAY == none ]] || wait_for 150 tray_icon_there || fail "no tray icon"
    "check_$check"
    ;;
modal)
    put_event_today
    check_modal
    ;;
log_on) check_log_on ;;
*) fail "unknown check $check" ;;
esac
end_program
echo "PASS: $shell $check"
