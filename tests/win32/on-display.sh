#!/usr/bin/env bash
# Runs a Win32 test program under Wine on the fixture's virtual display:
#   on-display.sh STATE_FILE PREFIX_DIR LIST_PREFIX_DIR WINE_RUN PROGRAM [ARGS...]
# Listing the tests needs no display and happens before the fixture starts:
# it runs in the plain prefix of the build.
set -euo pipefail

state=$1
prefix=$2
list_prefix=$3
wine_run=$4
shift 4

for arg in "$@"; do
    if [ "$arg" = --gtest_list_tests ]; then
        exec "$wine_run" "$list_prefix" "$@"
    fi
done

display=$(sed -n 's/^display=//p' "$state" 2>/dev/null || true)
if [ -z "$display" ]; then
    echo "no virtual display: the win32_display fixture did not start" >&2
    exit 1
fi
export DISPLAY=$display
exec "$wine_run" "$prefix" "$@"
