#!/usr/bin/env bash
# A virtual X display for the Win32 window tests, and the Wine prefix that
# shows their windows on it:
#   display.sh start STATE_FILE PREFIX_DIR WINE_RUN
#   display.sh stop  STATE_FILE PREFIX_DIR
# start runs Xvfb on a free display number, writes the number and the
# server's process id to STATE_FILE and has Wine draw its windows' frames
# itself (no window manager runs), and starts the prefix's wineserver to stay
# until stop, so that no test starts just as an idle server ends. stop ends
# the wineserver, then the X server. CTest runs them as the setup and cleanup
# of a fixture.
set -euo pipefail

action=$1
state=$2
prefix=$3

stop_display() {
    if [ -d "$prefix" ]; then
        local wineserver=/usr/lib/wine/wineserver
        [ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
        [ -n "$wineserver" ] && WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
    fi
    if [ -f "$state" ]; then
        local pid
        pid=$(sed -n 's/^pid=//p' "$state")
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
        rm -f "$state"
    fi
}

case $action in
start)
    wine_run=$4
    stop_display
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
    number_file=$(mktemp)
    # -displayfd picks a free number and writes it once the server is ready.
    setsid Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp \
        9>"$number_file" </dev/null >/dev/null 2>&1 &
    pid=$!
    deadline=$((SECONDS + 60))
    until [ -s "$number_file" ] || [ $SECONDS -ge $deadline ] || ! kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
    done
    number=$(tr -dc '0-9' <"$number_file")
    rm -f "$number_file"
    if [ -z "$number" ]; then
        kill "$pid" 2>/dev/null || true
        echo "Xvfb did not start" >&2
        exit 1
    fi
    printf 'display=:%s\npid=%s\n' "$number" "$pid" >"$state"
    # Unmanaged windows: Wine draws caption, borders and boxes as Windows does,
    # the boxes' symbols in Marlett (from Debian's fonts-wine).
    DISPLAY=:$number "$wine_run" "$prefix" reg.exe add 'HKCU\Software\Wine\X11 Driver' \
        /v Managed /d N /f >/dev/null 2>&1
    # The design's density, whatever a test that changes it left behind.
    DISPLAY=:$number "$wine_run" "$prefix" reg.exe add 'HKCU\Control Panel\Desktop' \
        /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
    if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
        cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
    fi
    "$wine_run" --start-server "$prefix"
    echo "X display :$number for the Win32 tests"
    ;;
stop)
    stop_display
    ;;
*)
    echo "usage: $0 start|stop STATE_FILE PREFIX_DIR [WINE_RUN]" >&2
    exit 2
    ;;
esac
