#!/usr/bin/env bash
# The soak, under AddressSanitizer and LeakSanitizer (the sanitize build), in one of two ways:
#
#   tools/soak.sh [PLAYS]               (default 2000; about a second a play)
#   tools/soak.sh --autoplay [LEVELS]   (default 300)
#
# By scripts: PLAYS plays of the levels by their touch scripts in one headless runtime
# (stravo_soak), resident memory sampled after each play.
# By autoplay: `stravo --headless --autoplay LEVELS` plays the game from the loading screen
# through its real screens, the solver's winning path in each level, with a data folder of its
# own; resident memory is read from /proc as each level ends. A category's levels go on past
# its level templates, which come round again in turn, so LEVELS may be any number.
#
# Either fails when the median of the last quarter of the samples is more than 8 MiB above
# that of the second quarter (the first warms the caches, the allocator and the sanitizer's
# quarantine), when a level stops loading or the autoplay stops on a fault, or when anything
# leaks. The sanitizer keeps only 8 MiB of freed memory aside (its quarantine), so that its own
# growth does not hide or fake a trend.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=8
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt:intercept_tls_get_addr=0"
cmake --preset sanitize >/dev/null

if [ "${1:-}" != "--autoplay" ]; then
    plays="${1:-2000}"
    cmake --build --preset sanitize -j6 --target stravo_soak
    exec build/sanitize/tests/soak/stravo_soak "$plays" content tools/scripts
fi

levels="${2:-300}"
cmake --build --preset sanitize -j6 --target stravo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/out"
build/sanitize/app/stravo --headless --autoplay "$levels" --data-dir "$work/data" \
    >"$work/out" &
pid=$!

# One sample (KiB resident) per level ended; each line of the autoplay goes to the log.
samples="$work/samples"
: >"$samples"
ended=0
while IFS= read -r line; do
    if [[ "$line" == "level "* ]]; then
        ended=$((ended + 1))
        awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" >>"$samples" 2>/dev/null || true
        if [ $((ended % 50)) -eq 0 ]; then
            printf '%d levels: resident %s KiB; %s\n' "$ended" "$(tail -1 "$samples")" "$line"
        fi
    else
        printf '%s\n' "$line"
    fi
done <"$work/out"
status=0
wait "$pid" || status=$?

count=$(wc -l <"$samples")
if [ "$count" -lt 4 ]; then
    echo "soak: FAILED (only $count levels ended; stravo exited with $status)"
    exit 1
fi
quarter=$((count / 4))
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int(NR / 2) + 1] }'; }
first=$(head -1 "$samples")
second=$(sed -n "$((quarter + 1)),$((2 * quarter))p" "$samples" | median)
last=$(tail -n "$quarter" "$samples" | median)
peak=$(sort -n "$samples" | tail -1)
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "soak: $count levels autoplayed; resident memory $(mib "$first") MiB after the first," \
    "median $(mib "$second") MiB in the second quarter, $(mib "$last") MiB in the last," \
    "peak $(mib "$peak") MiB; stravo exited with $status"
if [ "$status" -ne 0 ]; then
    echo "soak: FAILED (stravo exited with $status: the autoplay stopped on a fault or a leak)"
    exit 1
fi
if [ $((last - second)) -gt $((8 * 1024)) ]; then
    echo "soak: FAILED (resident memory kept growing)"
    exit 1
fi
