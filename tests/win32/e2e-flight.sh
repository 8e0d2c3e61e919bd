#!/usr/bin/env bash
# Kestrun.exe as a user meets it, under Wine on the fixture's X display:
# start it from a fresh folder, open a shipped scene through the real open
# dialog (typing the path into its name box), fly, stop with the mouse,
# check that a second start ends at once, close the window and read the
# settings file it wrote; then start it again, choose another display mode
# and end the Wine session (as a log-off does): the settings are written too.
#   e2e-flight.sh STATE_FILE PREFIX_DIR WINE_RUN BIN_DIR PROBE_EXE WORK_DIR
# Every wait has a time limit; whatever the test started is ended on exit.
set -euo pipefail

state=$1
prefix=$2
wine_run=$3
bin=$4
probe=$5
work=$6

for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
display=$(sed -n 's/^display=//p' "$state")
[ -n "$display" ] || { echo "no virtual display" >&2; exit 1; }
export DISPLAY=$display

rm -rf "$work"
mkdir -p "$work"
cp "$bin/Kestrun.exe" "$bin/help.html" "$work/"
cp -r "$bin/scenes" "$work/scenes"

source "$(dirname "$0")/e2e-steps.sh"
trap end_program EXIT

fail() {
    echo "FAILED: $*" >&2
    import -window root "$work/failure.png" 2>/dev/null || true
    echo "screen at the failure: $work/failure.png" >&2
    exit 1
}

probe() {
    "$wine_run" "$prefix" "$probe" "$@" | tr -d '\r'
}

# Mean brightness (0 to 1) of the picture on the screen.
picture_brightness() {
    local place
    place=$(probe Orvane class:OrvanePicture) || return 1
    read -r x y w h <<<"$place"
    import -window root -crop "${w}x${h}+${x}+${y}" "$work/picture.png"
    convert "$work/picture.png" -colorspace gray -format '%[fx:mean]' info:
}

# True when the window with the keyboard has one of these captions (an
# extended regular expression).
foreground_is() {
    [[ "$(probe --foreground)" =~ ^($1)$ ]]
}

# True when the picture's brightness is 0, or is not when $1 is "lit".
picture_is() {
    local brightness
    brightness=$(picture_brightness) || return 1
    if [ "$1" = lit ]; then [ "$brightness" != 0 ]; else [ "$brightness" = 0 ]; fi
}

# True when the picture on the screen differs from the one in $1.
picture_differs_from() {
    picture_brightness >/dev/null && ! cmp -s "$work/picture.png" "$1"
}

click_control() {
    local place
    place=$(probe Orvane "$1") || fail "no control $1"
    read -r x y w h <<<"$place"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

"$wine_run" "$prefix" "$work/Kestrun.exe" &
program_pid=$!
wait_for 60 probe Orvane || fail "the main window did not appear"
read -r _ _ width height <<<"$(probe Orvane)"
[ "$width" = 620 ] && [ "$height" = 480 ] || fail "the window measures ${width}x${height}"
echo "main window ${width}x${height}"
dark=$(picture_brightness) || fail "no picture"
[ "$dark" = 0 ] || fail "the picture is not black at start ($dark)"

window=$(xdotool search --name '^Orvane$' | head -1)
xdotool windowfocus --sync "$window" || true
xdotool key --clearmodifiers ctrl+o
wait_for 60 foreground_is 'Open|開く' || fail "the open dialog did not take the keyboard"
scene="Z:$(printf '%s' "$work/scenes/tunnel.txt" | tr '/' '\\')"
xdotool type --delay 15 "$scene"
xdotool key Return
wait_for 60 bash -c '! xdotool search --name "^(Open|開く)$"' || fail "the open dialog stayed"

wait_for 60 picture_is lit || fail "nothing was drawn after the scene was opened"
cp "$work/picture.png" "$work/flying-1.png"
wait_for 60 picture_differs_from "$work/flying-1.png" || fail "the picture does not move"
echo "the scene flies"

# A second start ends at once and shows no window of its own.
timeout 120 "$wine_run" "$prefix" "$work/Kestrun.exe" || fail "the second start failed"
[ "$(xdotool search --name '^Orvane$' | wc -l)" = 1 ] || fail "a second window appeared"

click_control "■"
wait_for 60 picture_is black || fail "the picture is not black after stop"
echo "stopped"

xdotool windowfocus --sync "$window" || true
xdotool key --clearmodifiers alt+F4

# Waits for the program to end by itself; fails on a status other than 0 or
# on a settings file other than $2 (without its CR LF).
expect_ended_with_settings() {
    wait_for 120 bash -c "! kill -0 $program_pid" || fail "the program did not end $1"
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" = 0 ] || fail "exit status $status $1"
    settings=$(od -An -c "$work/Kestrun.ini" | tr -s ' ')
    [ "$(cat "$work/Kestrun.ini")" = "$2"$'\r' ] || fail "Kestrun.ini holds:$settings"
    echo "ended $1; Kestrun.ini holds:$settings"
}
expect_ended_with_settings "when its window closed" 0.5,20,0

rm "$work/Kestrun.ini"
"$wine_run" "$prefix" "$work/Kestrun.exe" &
program_pid=$!
wait_for 60 probe Orvane || fail "the main window did not appear again"
window=$(xdotool search --name '^Orvane$' | head -1)
xdotool windowfocus --sync "$window" || true
xdotool key --clearmodifiers ctrl+b
# Keys are handled in turn: once the open dialog that Ctrl+O opens is there,
# Ctrl+B before it has been handled too. Esc closes the dialog again.
xdotool key --clearmodifiers ctrl+o
wait_for 60 foreground_is 'Open|開く' || fail "the open dialog did not appear after Ctrl+B"
xdotool key Escape
wait_for 60 bash -c '! xdotool search --name "^(Open|開く)$"' || fail "Esc did not close the open dialog"
"$wine_run" "$prefix" wineboot.exe --end-session || fail "wineboot --end-session failed"
expect_ended_with_settings "with the session" 0.5,20,2
