#!/bin/sh
# afl_starts.sh AFL-SHOWMAP TARGET SEED MAP: a target of the fuzzing build, started by AFL++'s fork
# server as afl-fuzz starts it (the libraries bound at load, the sanitizers' options of
# scripts/fuzz), runs SEED to its end and leaves its edges in the shared map, written
# to MAP. It fails when the fork server dies (a program that crashes before main), when
# the seed does not end normally, or when the map stays nearly empty.
set -u
showmap=$1 target=$2 seed=$3 map=$4
rm -f "$map"
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=0
"$showmap" -m none -t 20000 -o "$map" -- "$target" < "$seed" > /dev/null
status=$?
if [ "$status" -ne 0 ] || [ ! -f "$map" ]; then
    echo "afl_starts: $target on $seed: afl-showmap status $status" >&2
    exit 1
fi
edges=$(wc -l < "$map")
echo "afl_starts: $target: $edges edges"
[ "$edges" -ge 100 ]
