#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine in a fresh prefix of
# its own, on the fixture's X display: a silent install into the user's own
# programs folder with a Start-menu entry and an entry among the user's apps;
# the program started from that entry, closed as by its close box, writing
# its settings beside itself; a silent uninstall, found through the apps
# entry, that leaves nothing of the program behind. While the program runs,
# a silent upgrade and a silent uninstall each end with a failing status and
# change nothing; once it is closed, both succeed.
#   installer.sh STATE_FILE PREFIX_DIR WINE_RUN INSTALLER_EXE PROBE_EXE
# Every wait has a time limit; whatever the test started is ended on exit.
set -euo pipefail

state=$1
prefix=$2
wine_run=$3
installer=$4
probe=$5

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

[ -f "$installer" ] ||
    fail "no installer at $installer: makensis (Debian's nsis) was missing when the build was configured"
# Wine grants any rights asked for, so the request is read from the manifest:
# the installer asks for no administrator, as Windows' prompt would show.
grep -a -q 'requestedExecutionLevel level="asInvoker"' "$installer" ||
    fail "the installer's manifest asks for more than the user's own rights"

display=$(sed -n 's/^display=//p' "$state")
[ -n "$display" ] || { echo "no virtual display" >&2; exit 1; }
export DISPLAY=$display
# Shortcuts stay inside the prefix: no menu entry is made on the host.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

source "$(dirname "$0")/e2e-steps.sh"
cleanup() {
    end_program
    "$wine_run" --stop-server "$prefix"
}
trap cleanup EXIT

in_prefix() {
    "$wine_run" "$prefix" "$@" | tr -d '\r'
}

# The Unix path of a folder Windows names by an environment variable.
folder_of() {
    local windows
    windows=$(in_prefix cmd.exe /c echo "%$1%")
    in_prefix winepath.exe -u "$windows"
}

# Every file of a folder with its checksum, one a line: what "nothing
# changed" compares.
contents_of() {
    (cd "$1" && find . -type f -print0 | sort -z | xargs -0 md5sum)
}

# The copies an uninstaller started without _?= makes of itself.
uninstaller_copies() {
    find "$temp" -maxdepth 1 -name '~nsu*.tmp' 2>/dev/null
}

# Runs a command line as the apps entry holds it: the program in quotes, then
# its arguments (no space in them: the prefix's user name has none).
run_command_line() {
    local program=${1#\"}
    program=${program%%\"*}
    local arguments
    read -r -a arguments <<<"${1#\"*\" }"
    in_prefix "$program" "${arguments[@]}"
}

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane'
# The value's data as reg.exe shows it: "    NAME    REG_SZ    DATA".
value_of() {
    in_prefix reg.exe query "$key" /v "$1" | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# A prefix of its own, made anew, so that nothing from an earlier run counts,
# with a server that stays until the end (the cleanup's -k), so that no step
# starts just as an idle server ends.
rm -rf "$prefix"
"$wine_run" --start-server "$prefix" || fail "no Wine server for $prefix"
programs=$(folder_of LOCALAPPDATA)/Programs
installed=$programs/Orvane
temp=$(folder_of TEMP)
programs_before=no
[ ! -d "$programs" ] || programs_before=yes
shortcut=$(folder_of APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Orvane.lnk
[ ! -e "$installed" ] || fail "$installed exists before the install"

in_prefix "Z:${installer//\//\\}" /S ||
    fail "the silent install ended with status $?"
for file in Kestrun.exe help.html LICENSE THIRD-PARTY-NOTICES.txt Uninstall.exe \
            scenes/tunnel.txt; do
    [ -f "$installed/$file" ] || fail "the install left out $file"
done
[ ! -e "$installed/Kestrun.ini" ] || fail "the install wrote settings"
[ -f "$shortcut" ] || fail "no Start-menu entry"
echo "installed into $installed, Start-menu entry $shortcut (programs folder there before: $programs_before)"

[ "$(value_of DisplayName)" = Orvane ] || fail "DisplayName is '$(value_of DisplayName)'"
[ "$(value_of Publisher)" = "The Orvane developers" ] || fail "Publisher is '$(value_of Publisher)'"
[ -n "$(value_of DisplayVersion)" ] || fail "no DisplayVersion"
[ "$(value_of NoModify)" = 0x1 ] || fail "NoModify is '$(value_of NoModify)'"
[ "$(value_of NoRepair)" = 0x1 ] || fail "NoRepair is '$(value_of NoRepair)'"
uninstall=$(value_of UninstallString)
location=$(value_of InstallLocation)
[ "$(in_prefix winepath.exe -u "$location")" = "$installed" ] ||
    fail "InstallLocation is '$location'"
echo "listed among the user's apps: version $(value_of DisplayVersion), uninstall with $uninstall"

# The Start-menu entry starts the installed program.
"$wine_run" "$prefix" start.exe /wait "$(in_prefix winepath.exe -w "$shortcut")" &
program_pid=$!
wait_for 60 "$wine_run" "$prefix" "$probe" Orvane || fail "the main window did not appear"

# While it runs, nothing of it is replaced or removed. help.html is marked,
# as an older version's would differ, so that a replaced file shows.
printf 'an older help\n' >>"$installed/help.html"
before=$(contents_of "$installed")
quiet_uninstall=$(value_of QuietUninstallString)
status=0
in_prefix "Z:${installer//\//\\}" /S || status=$?
[ "$status" = 2 ] || fail "the silent upgrade beside the running program ended with status $status"
[ "$(contents_of "$installed")" = "$before" ] ||
    fail "the refused upgrade changed the installed files"
echo "upgrade refused while the program runs, status $status, nothing changed"
status=0
run_command_line "$quiet_uninstall" || status=$?
[ "$status" = 2 ] || fail "the silent uninstall beside the running program ended with status $status"
[ "$(contents_of "$installed")" = "$before" ] ||
    fail "the refused uninstall changed the installed files"
[ -f "$shortcut" ] || fail "the refused uninstall removed the Start-menu entry"
[ "$(value_of DisplayName)" = Orvane ] || fail "the refused uninstall removed the apps entry"
[ -z "$(uninstaller_copies)" ] || fail "the uninstaller left $(uninstaller_copies)"
echo "uninstall refused while the program runs, status $status, nothing changed"

"$wine_run" "$prefix" "$probe" --close Orvane || fail "the window did not take WM_CLOSE"
wait_for 30 bash -c "! kill -0 $program_pid" || fail "the program did not end"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 0 ] || fail "the program ended with status $status"
[ "$(cat "$installed/Kestrun.ini")" = $'0.5,20,0\r' ] ||
    fail "Kestrun.ini in the installed folder holds: $(od -An -c "$installed/Kestrun.ini" 2>&1)"
echo "started from the Start menu, closed, Kestrun.ini written beside it"

# Closed, the upgrade replaces what it installed and keeps the settings.
in_prefix "Z:${installer//\//\\}" /S || fail "the silent upgrade ended with status $?"
if grep -q 'an older help' "$installed/help.html"; then
    fail "the upgrade kept the old help.html"
fi
[ -f "$installed/Kestrun.ini" ] || fail "the upgrade removed Kestrun.ini"
echo "upgraded once the program was closed"

# The apps entry's silent uninstall returns its own status; what removes the
# uninstaller itself after it has ended runs on, and is waited for by what it
# leaves.
run_command_line "$(value_of QuietUninstallString)" ||
    fail "the silent uninstall ended with status $?"
uninstalled() {
    [ ! -e "$installed" ] && [ ! -e "$shortcut" ] && [ -z "$(uninstaller_copies)" ] &&
        { [ "$programs_before" = yes ] || [ ! -e "$programs" ]; } &&
        ! in_prefix reg.exe query "$key" >/dev/null 2>&1
}
wait_for 120 uninstalled || echo "the uninstall has not finished after 120 s" >&2
[ ! -e "$installed" ] ||
    fail "left behind in $installed: $(cd "$installed" && find . -mindepth 1 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left behind"
if in_prefix reg.exe query "$key" >/dev/null 2>&1; then
    fail "the apps entry $key is left behind"
fi
[ -z "$(uninstaller_copies)" ] || fail "the uninstaller left $(uninstaller_copies)"
if [ "$programs_before" = no ] && [ -e "$programs" ]; then
    fail "the uninstall left the programs folder the install made: $(ls -A "$programs" | tr '\n' ' ')"
fi
echo "uninstalled: no folder, no Start-menu entry, no apps entry"
