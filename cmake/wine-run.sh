#!/usr/bin/env bash
# Runs a Windows program under Wine in a throwaway prefix of the build's own:
#   wine-run.sh PREFIX_DIR PROGRAM.exe [ARGS...]
#   wine-run.sh --start-server PREFIX_DIR
#   wine-run.sh --stop-server PREFIX_DIR
# Without DISPLAY the program runs with no window system; tests that show a
# window run under an X server of their own (xvfb-run).
# The prefix is made on first use, once even when many tests start at the
# same moment, and gets font replacements so that Japanese text shows in
# IPAPGothic. The program's exit status is passed on.
#
# A prefix's wineserver ends a few seconds after its last program; a program
# that starts just as it ends loses it before running any code of its own
# ("wine client error:0: recvmsg: Connection reset by peer"). --start-server
# therefore makes the prefix and starts a server that stays until
# --stop-server ends it (and whatever still runs in the prefix): CTest does
# both around the tests, so that every test finds the one server running.
set -euo pipefail

mode=run
case ${1-} in
--start-server | --stop-server)
    mode=$1
    shift
    ;;
esac
if [ "$mode" = run ] && [ $# -lt 2 ] || [ $# -lt 1 ]; then
    echo "usage: $0 PREFIX_DIR PROGRAM [ARGS...]" >&2
    echo "       $0 --start-server|--stop-server PREFIX_DIR" >&2
    exit 2
fi
prefix=$1
shift

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEARCH=win64
# The 64-bit loader alone: no 32-bit Wine is needed, and wine's own script
# would warn about it.
if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
    export WINELOADER=$wine
else
    wine=$(command -v wine64 || command -v wine)
fi
if [ -x /usr/lib/wine/wineserver ]; then
    wineserver=/usr/lib/wine/wineserver
    export WINESERVER=$wineserver
else
    wineserver=$(command -v wineserver64 || command -v wineserver)
fi

make_prefix() {
    # No Mono or Gecko: the prefix is for our own programs only, and their
    # installers would ask on screen.
    WINEDLLOVERRIDES="mscoree=d;mshtml=d" "$wine" wineboot.exe --init >/dev/null 2>&1
    local reg=$prefix/orvane-fonts.reg
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for face in "ＭＳ Ｐゴシック" "ＭＳ ゴシック" "ＭＳ ＵＩ Ｇｏｔｈｉｃ" \
                    "MS PGothic" "MS Gothic" "MS UI Gothic" "Meiryo" "Meiryo UI" \
                    "Yu Gothic" "Yu Gothic UI" "MS Shell Dlg" "MS Shell Dlg 2" \
                    "Tahoma" "Segoe UI" "MS Sans Serif"; do
            printf '"%s"="IPAPGothic"\r\n' "$face"
        done
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
    "$wine" regedit.exe /S "$(winepath_of "$reg")" >/dev/null 2>&1
    "$wineserver" -w 2>/dev/null || true
}

winepath_of() {
    # Z: is the whole Unix file system in every prefix.
    printf 'Z:%s' "${1//\//\\}"
}

if [ "$mode" = --stop-server ]; then
    [ -d "$prefix" ] && "$wineserver" -k 2>/dev/null || true
    exit 0
fi

mkdir -p "$prefix"
stamp=$prefix/.orvane-ready
if [ ! -e "$stamp" ]; then
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -e "$stamp" ]; then
        make_prefix
        touch "$stamp"
    fi
    flock -u 9
    exec 9>&-
fi

if [ "$mode" = --start-server ]; then
    # An idle server of an earlier program may still be running: it is let
    # end first (-w), then one is started that stays (-p). A server that
    # does not end by itself is already one that stays.
    for _ in $(seq 20); do
        status=0
        "$wineserver" -p </dev/null >/dev/null 2>&1 || status=$?
        [ "$status" = 0 ] && exit 0
        if [ "$status" != 2 ]; then
            echo "wine-run.sh: the wineserver of $prefix did not start (status $status)" >&2
            exit 1
        fi
        timeout 20 "$wineserver" -w 2>/dev/null || exit 0
    done
    echo "wine-run.sh: another wineserver of $prefix keeps starting" >&2
    exit 1
fi

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# The C runtime ends lines with CR LF; CTest reads a test list line by line
# and would keep the CR in every name.
listing=0
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && listing=1
done

# The program's errors go to a file, not a pipe: Wine's own processes, started
# by the first program, would hold a pipe open for as long as they run.
run_once() {
    status=0
    if [ "$listing" = 1 ]; then
        "$wine" "$@" 2>"$errors" | tr -d '\r' || status=$?
    else
        "$wine" "$@" 2>"$errors" || status=$?
    fi
}

# On a loaded machine Wine's loader now and then aborts in the C library's
# exit code after the program itself has ended ("Inconsistency detected by
# ld.so: dl-fini.c"), whatever the program did. Only that abort, seen
# whole, runs the program once more, and the first run's errors are kept.
aborted_at_exit() {
    [ "$status" != 0 ] && grep -q "Inconsistency detected by ld.so: dl-fini.c" "$errors"
}

run_once "$@"
if aborted_at_exit; then
    echo "wine-run.sh: Wine's loader aborted as the program ended; running it once more" >&2
    cat "$errors" >&2
    run_once "$@"
fi
cat "$errors" >&2
exit "$status"
