# The real desktop shells of Debian, each started headless on the X server and session bus
# of harness.sh (source this after it, then start_x and start_session):
#
#   start_shell xfce|xfce-xembed|lxqt|plasma|gnome|gnome-appindicator
#
# xfce                xfwm4 + xfce4-panel with its tray (StatusNotifier host and XEmbed tray)
# xfce-xembed         the same desktop, the program on a bus of its own: the panel's XEmbed tray
# lxqt                openbox + lxqt-panel with its status notifier and tray plugins
# plasma              kwin_x11 + kded (the StatusNotifier watcher: kded6 for Plasma 6, kded5
#                     for Plasma 5) + plasmashell
# gnome               gnome-shell --x11, no tray; with a private system bus and dconf
# gnome-appindicator  the same with gnome-shell-extension-appindicator switched on
#
# After start_shell: SHELL_TRAY is sni, xembed or none; APP_BUS is the session bus address
# the program is to be started with. tray_off and tray_on take the tray away (the panel
# ended, the extension switched off) and bring it back. Every process goes into PIDS, so the
# harness ends it. Panels get a configuration of their own in the private XDG folders, with
# nothing on them that could end the session.

SHELL_NAME=
SHELL_TRAY=none
APP_BUS=
BUS_PIDS=()

# The services the buses started on demand (dconf-service, kglobalaccel5 and the like) are
# ended after the shell that uses them (the harness ends PIDS last to first), and before the
# folder they write is removed.
shell_cleanup() {
    local status=$? bus child started=()
    # A trap runs under the script's set -e: the status handed on below must not end it
    # before cleanup has ended every process.
    set +e
    for bus in ${DBUS_PID:-} "${BUS_PIDS[@]}"; do
        for child in $(pgrep -P "$bus" 2>/dev/null); do
            started+=("$child")
        done
    done
    PIDS=("${started[@]}" "${PIDS[@]}")
    (exit "$status")
    cleanup
}
trap shell_cleanup EXIT

# A window manager names itself on the root before it maps anything.
shell_wm_running() {
    xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '0x[0-9a-f]'
}

# The watcher of StatusNotifier items on the session bus has a host registered.
sni_host_ready() {
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        IsStatusNotifierHostRegistered 2>/dev/null | grep -q true
}

# The panel's own StatusNotifier host is on the bus (kded's watcher says a host is there
# before any is). The extension of gnome-shell hosts inside the watcher it owns.
shell_host_name_of_panel() {
    [[ $SHELL_NAME == plasma ]] || return 0
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ListNames | grep -q "org.kde.StatusNotifierHost-$PANEL_PID"
}

shell_xfce_config() {
    local dir="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    mkdir -p "$dir"
    # One panel at the top: the applications menu, the task list and, at the right end, the
    # tray.
    cat >"$dir/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
        <value type="int" value="4"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="applicationsmenu"/>
    <property name="plugin-2" type="string" value="tasklist"/>
    <property name="plugin-3" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-4" type="string" value="systray"/>
  </property>
</channel>
EOF
}

shell_lxqt_config() {
    mkdir -p "$XDG_CONFIG_HOME/lxqt"
    cat >"$XDG_CONFIG_HOME/lxqt/panel.conf" <<'EOF'
panels=panel1

[panel1]
plugins=mainmenu,taskbar,statusnotifier,tray
position=Top
desktop=0

[mainmenu]
type=mainmenu

[taskbar]
type=taskbar

[statusnotifier]
type=statusnotifier

[tray]
type=tray
EOF
}

# gnome-shell's system bus (see private_system_bus), ended with the shell's buses.
shell_system_bus() {
    private_system_bus
    BUS_PIDS+=("${PIDS[-1]}")
}

shell_start_panel() {
    case $SHELL_NAME in
    xfce | xfce-xembed)
        xfce4-panel --sm-client-disable >>"$WORK/panel.log" 2>&1 &
        ;;
    lxqt)
        lxqt-panel >>"$WORK/panel.log" 2>&1 &
        ;;
    plasma)
        plasmashell --no-respawn >>"$WORK/panel.log" 2>&1 &
        ;;
    esac
    PANEL_PID=$!
    PIDS+=("$PANEL_PID")
}

shell_tray_ready() {
    case $SHELL_TRAY in
    # xfce4-panel's tray plugin is its StatusNotifier host and its XEmbed tray at once.
    sni | xembed) sni_host_ready && shell_host_name_of_panel ;;
    none) return 0 ;;
    esac
}

# The daemon whose module is Plasma's StatusNotifier watcher: kded6 from Plasma 6 on (kded5,
# still installed beside it, has that module no more), kded5 before.
plasma_kded() {
    if command -v kded6 >/dev/null; then
        echo kded6
    else
        echo kded5
    fi
}

# kded $1 has the watcher's module loaded (it answers true once the module is there).
plasma_watcher_loaded() {
    gdbus call --session --dest "org.kde.$1" --object-path /kded \
        --method "org.kde.$1.loadModule" statusnotifierwatcher 2>/dev/null | grep -q true
}

# The programs a shell needs, for a caller to skip a shell that is not installed.
shell_programs() {
    case $1 in
    xfce | xfce-xembed) echo xfwm4 xfce4-panel ;;
    lxqt) echo openbox lxqt-panel ;;
    plasma) echo kwin_x11 "$(plasma_kded)" plasmashell ;;
    gnome) echo gnome-shell gsettings ;;
    gnome-appindicator)
        echo gnome-shell gsettings gnome-extensions
        [[ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ]] ||
            echo gnome-shell-extension-appindicator
        ;;
    esac
}

shell_installed() {
    local p
    for p in $(shell_programs "$1"); do
        command -v "$p" >/dev/null || return 1
    done
}

# A check of a shell that is not installed is skipped (status 77, which ctest counts as
# skipped), its folder removed.
shell_skip_unless_installed() {
    shell_installed "$1" && return 0
    echo "SKIP: $1 is not installed (tools/setup.sh --test installs it): needs $(shell_programs "$1")"
    trap - EXIT
    rm -rf "$WORK"
    exit 77
}

start_shell() {
    SHELL_NAME=$1
    APP_BUS=$DBUS_SESSION_BUS_ADDRESS
    case $SHELL_NAME in
    xfce | xfce-xembed)
        shell_xfce_config
        # The settings daemon the panel saves into when it ends: started here, so that it
        # is ended after the panel.
        /usr/lib/*/xfce4/xfconf/xfconfd >"$WORK/xfconfd.log" 2>&1 &
        PIDS+=($!)
        xfwm4 --compositor=off --sm-client-disable >"$WORK/wm.log" 2>&1 &
        PIDS+=($!)
        SHELL_TRAY=sni
        if [[ $SHELL_NAME == xfce-xembed ]]; then
            # The program sees no StatusNotifier watcher on its bus and docks into the
            # panel's XEmbed tray.
            local out
            out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
            APP_BUS=$(sed -n 1p <<<"$out")
            PIDS+=("$(sed -n 2p <<<"$out")")
            BUS_PIDS+=("$(sed -n 2p <<<"$out")")
            SHELL_TRAY=xembed
        fi
        ;;
    lxqt)
        shell_lxqt_config
        openbox --sm-disable >"$WORK/wm.log" 2>&1 &
        PIDS+=($!)
        SHELL_TRAY=sni
        ;;
    plasma)
        # The session's start names Plasma's applications menu, as startplasma does: Plasma 6
        # ships it as plasma-applications.menu (without the prefix kded finds no menu, and the
        # launcher no program); Debian's Plasma 5 reads its kf5-applications.menu unprompted.
        if [[ -e /etc/xdg/menus/plasma-applications.menu ]]; then
            export XDG_MENU_PREFIX=plasma-
        fi
        KWIN_COMPOSE=N kwin_x11 --replace >"$WORK/wm.log" 2>&1 &
        PIDS+=($!)
        local kded
        kded=$(plasma_kded)
        "$kded" >"$WORK/kded.log" 2>&1 &
        PIDS+=($!)
        # The session's start loads the watcher into kded (it is one of its autoloaded
        # modules); plasmashell's tray then registers with it as the host.
        wait_for 100 plasma_watcher_loaded "$kded" ||
            fail "$kded did not load the StatusNotifier watcher: $(tail -5 "$WORK/kded.log")"
        SHELL_TRAY=sni
        ;;
    gnome | gnome-appindicator)
        shell_system_bus
        SHELL_TRAY=none
        if [[ $SHELL_NAME == gnome-appindicator ]]; then
            gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']"
            SHELL_TRAY=sni
        else
            gsettings set org.gnome.shell enabled-extensions "[]"
        fi
        gnome-shell --x11 --replace >"$WORK/shell.log" 2>&1 &
        PIDS+=($!)
        SHELL_PID=$!
        ;;
    *) fail "unknown shell $SHELL_NAME" ;;
    esac
    wait_for 300 shell_wm_running || fail "$SHELL_NAME: no window manager came up"
    # What a session starts once its window manager runs and before its panel is there
    # (autostart programs at log-on), when the caller defines it.
    if declare -F shell_after_wm >/dev/null; then
        shell_after_wm
    fi
    case $SHELL_NAME in
    gnome*)
        wait_for 300 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
            --method org.freedesktop.DBus.Properties.Get org.gnome.Shell ShellVersion ||
            fail "gnome-shell did not come up: $(tail -5 "$WORK/shell.log")"
        # The shell opens its overview once it has started; a user at the desktop has left it.
        wait_for 100 shell_overview true || true
        wait_for 100 shell_leave_overview ||
            fail "the overview did not close: $(tail -5 "$WORK/shell.log")"
        sleep 0.5 # its closing animation
        ;;
    *) shell_start_panel ;;
    esac
    wait_for 300 shell_tray_ready || fail "$SHELL_NAME: no $SHELL_TRAY tray came up"
}

shell_overview() { # true|false: the overview of gnome-shell is open, or closed
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null |
        grep -q "<$1>"
}

shell_leave_overview() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive \
        '<false>' >/dev/null 2>&1 || return 1
    wait_for 10 shell_overview false
}

# The tray goes away: the panel ends, or the extension is switched off.
tray_off() {
    case $SHELL_NAME in
    gnome-appindicator)
        gnome-extensions disable ubuntu-appindicators@ubuntu.com
        wait_for 100 bash -c '! gdbus call --session --dest org.kde.StatusNotifierWatcher \
            --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Peer.Ping' ||
            fail "the extension's watcher stayed"
        ;;
    gnome) fail "stock GNOME has no tray to take away" ;;
    *)
        kill "$PANEL_PID"
        wait_for 100 bash -c "! kill -0 $PANEL_PID" || fail "the panel did not end"
        ;;
    esac
}

tray_on() {
    case $SHELL_NAME in
    gnome-appindicator) gnome-extensions enable ubuntu-appindicators@ubuntu.com ;;
    gnome) fail "stock GNOME has no tray to bring" ;;
    *) shell_start_panel ;;
    esac
    wait_for 300 shell_tray_ready || fail "$SHELL_NAME: the tray did not come back"
}
