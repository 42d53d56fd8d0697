#!/usr/bin/env bash
# Runs one libFuzzer program for a while and says what it found:
#   fuzz-run.sh [--fresh] NAME PROGRAM SEEDS WORK SECONDS
# The corpus is WORK/corpus, started from the files in SEEDS (with --fresh afresh on every run;
# else it keeps what earlier runs added); inputs that crash, leak or hang are kept in WORK/crashes.
# Prints "NAME: N execs in S s, ..." and exits 1 when something was found.
set -uo pipefail

fresh=0
[ "${1:-}" = --fresh ] && { fresh=1; shift; }
if [ $# -ne 5 ]; then
    echo "usage: fuzz-run.sh [--fresh] NAME PROGRAM SEEDS WORK SECONDS" >&2
    exit 2
fi
name=$1 program=$2 seeds=$3 work=$4 seconds=$5

[ $fresh -eq 1 ] && rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
[ -d "$seeds" ] && cp -rn "$seeds"/. "$work/corpus/"
program=$(realpath "$program")
work=$(realpath "$work")
log=$work/last-run.log

# The target runs in WORK, so that files it writes (and leaves when it is stopped) stay there.
# A single input running past 10 s counts as a hang; 2 GB of memory as a runaway allocation.
(cd "$work" && "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" >"$log" 2>&1)
status=$?

execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
found=$(sed -n 's/.*Test unit written to //p' "$log")
if [ $status -eq 0 ] && [ -z "$found" ]; then
    echo "$name: ${execs:-0} execs in $seconds s, nothing found"
    exit 0
fi
echo "$name: ${execs:-0} execs, FOUND a problem (exit $status); input: ${found:-none written}"
grep -m 1 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | sed 's/^/    /'
echo "    full output: $log"
exit 1
