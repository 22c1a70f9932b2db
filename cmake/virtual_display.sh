#!/bin/sh
# virtual_display.sh SCREEN COMMAND...: runs COMMAND on a virtual X display of its own
# (Xvfb, screen SCREEN such as 1280x800x24) and ends the server after it. Xvfb picks a
# free display number itself (-displayfd): looking for an unused number first, as
# xvfb-run -a does, races when tests start side by side.
screen="$1"
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/display.XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
tries=0
until grep -q '[0-9]' "$dir/display" 2>/dev/null; do
    tries=$((tries + 1))
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -gt 600 ]; then
        echo "virtual_display.sh: Xvfb did not start" >&2
        cat "$dir/log" >&2
        kill "$server" 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
