# Steps shared by the scripts that drive Windows programs under Wine from
# outside; sourced by them, not run.

# The program a script started in the background, ended on exit if it still
# runs: Kestrun.exe in the script's prefix ($wine_run, $prefix), then the
# runner that waits for it.
program_pid=
end_program() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        "$wine_run" "$prefix" taskkill.exe /f /im Kestrun.exe >/dev/null 2>&1 || true
        kill "$program_pid" 2>/dev/null || true
    fi
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
