#!/bin/sh
# Runs one test process with a temporary folder of its own below $TMPDIR, removed when
# it ends: each test runs in a process of its own, often beside others, and what one
# leaves in the shared temporary folder (a hand-over file, the private folder) must not
# meet another. With VT_OWN_HOME=1 the process also gets a home, configuration, data,
# cache and runtime folder of its own, empty as on a user's first start, so that tests
# of the programs' settings run side by side.
dir=$(mktemp -d "${TMPDIR:-/tmp}/test.XXXXXX") || exit 1
if [ "${VT_OWN_HOME:-0}" = 1 ]; then
    HOME="$dir/home"
    XDG_CONFIG_HOME="$HOME/.config"
    XDG_DATA_HOME="$HOME/.local/share"
    XDG_CACHE_HOME="$HOME/.cache"
    XDG_RUNTIME_DIR="$dir/run"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$dir/tmp" || exit 1
    # Qt refuses a runtime folder that others can read.
    chmod 700 "$XDG_RUNTIME_DIR"
    export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
    TMPDIR="$dir/tmp" "$@"
else
    TMPDIR="$dir" "$@"
fi
status=$?
rm -rf "$dir"
exit $status
