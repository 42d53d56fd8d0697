#!/usr/bin/env bash
# skintool lint on each skin script given: passes when lint exits 0 and reports nothing at all, so
# that expression problems (level 2), which do not fail lint, are caught as well.
# Usage: skin_lint_clean.sh SCRIPT... -- SKINTOOL_COMMAND...
set -uo pipefail
scripts=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    scripts+=("$1")
    shift
done
shift || { echo "usage: skin_lint_clean.sh SCRIPT... -- SKINTOOL_COMMAND..." >&2; exit 2; }
failures=0
for script in "${scripts[@]}"; do
    # With pipefail the status is skintool's.
    report=$("$@" lint "$script" 2>&1 | tr -d '\r')
    code=$?
    if [ "$code" -ne 0 ] || [ -n "$report" ]; then
        echo "FAILED: skintool lint $script exited $code:"
        echo "$report"
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] && echo "skintool lint: ${#scripts[@]} scripts clean"
exit $((failures > 0))
