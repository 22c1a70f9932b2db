#!/bin/sh
# Runs one test process with a temporary folder of its own below $TMPDIR, removed when
# it ends: each test runs in a process of its own, often beside others, and what one
# leaves in the shared temporary folder (a hand-over file, the private folder) must not
# meet another.
dir=$(mktemp -d "${TMPDIR:-/tmp}/test.XXXXXX") || exit 1
TMPDIR="$dir" "$@"
status=$?
rm -rf "$dir"
exit $status
