#!/usr/bin/env bash
# Runs a Windows program under Wine in a throwaway prefix of the build's own:
#   wine-run.sh PREFIX_DIR PROGRAM.exe [ARGS...]
# Without DISPLAY the program runs with no window system; tests that show a
# window run under an X server of their own (xvfb-run).
# The prefix is made on first use, once even when many tests start at the
# same moment, and gets font replacements so that Japanese text shows in
# IPAPGothic. The program's exit status is passed on.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 PREFIX_DIR PROGRAM [ARGS...]" >&2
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

# A program that starts just as the prefix's idle server is ending loses its
# server before it has run any code of its own ("wine client error:0: recvmsg:
# Connection reset by peer"); it is then started once more, and only then.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
lost_server() {
    grep -q 'wine client error' "$errors"
}

# The C runtime ends lines with CR LF; CTest reads a test list line by line
# and would keep the CR in every name.
listing=0
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && listing=1
done

# The program's errors go to a file, not a pipe: Wine's own processes, started
# by the first program, would hold a pipe open for as long as they run.
run_once() {
    local status=0
    if [ "$listing" = 1 ]; then
        "$wine" "$@" 2>"$errors" | tr -d '\r' || status=$?
    else
        "$wine" "$@" 2>"$errors" || status=$?
    fi
    cat "$errors" >&2
    return "$status"
}

status=0
run_once "$@" || status=$?
if [ "$status" -ne 0 ] && lost_server; then
    echo "wine-run.sh: the program lost its Wine server at start; starting it again" >&2
    status=0
    run_once "$@" || status=$?
fi
exit "$status"
