#!/usr/bin/env bash
# Fuzzes every target of tests/fuzz (or the ones named) for MINUTES each, JOBS at a time
# (FUZZ_JOBS, default 4), with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   tools/fuzz.sh [MINUTES] [TARGET...]      e.g. tools/fuzz.sh 10 save_document picture
#
# Builds the fuzz preset (clang) first. Each target grows its corpus in
# build/fuzz/tests/fuzz/corpus/TARGET, from its seeds and kept regressions; its log goes to
# build/fuzz/findings/TARGET.log and any input that crashed, hung or ran out of memory to
# build/fuzz/findings/TARGET-crash-..., -timeout-..., -oom-... Keep such an input under
# tests/fuzz/regressions/TARGET/ once the fault is fixed. Fails when any target found one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
minutes="${1:-10}"
shift || true
jobs="${FUZZ_JOBS:-4}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j6
build=build/fuzz/tests/fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1"

fuzz_one() {
    local name="$1"
    shift
    mkdir -p "$build/corpus/$name"
    "$build/fuzz_$name" -max_total_time=$((minutes * 60)) -timeout=25 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$findings/$name-" "$build/corpus/$name" "$@" \
        >"$findings/$name.log" 2>&1
}

names=()
while read -r name inputs; do
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then
        continue
    fi
    names+=("$name")
    # shellcheck disable=SC2086 # the inputs are paths without spaces, one word each
    fuzz_one "$name" $inputs &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
done <"$build/targets.txt"
wait || true

status=0
printf '%-18s %12s %8s  %s\n' target runs coverage outcome
for name in "${names[@]}"; do
    log="$findings/$name.log"
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
    if ls "$findings/$name"-crash-* "$findings/$name"-timeout-* "$findings/$name"-oom-* \
        "$findings/$name"-leak-* >/dev/null 2>&1 || ! grep -q 'Done [0-9]* runs' "$log"; then
        outcome="FOUND A FAULT (see $log)"
        status=1
    else
        outcome="clean"
    fi
    printf '%-18s %12s %8s  %s\n' "$name" "${runs:-?}" "${cov:-?}" "$outcome"
done
exit $status
