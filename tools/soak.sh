#!/usr/bin/env bash
# The soak: PLAYS plays of the levels by their touch scripts in one headless runtime, under
# AddressSanitizer and LeakSanitizer (the sanitize build), resident memory sampled after each
# play; fails when memory keeps growing, a level stops loading or anything leaks. The
# sanitizer keeps only 8 MiB of freed memory aside (its quarantine), so that its own growth
# does not hide or fake a trend.
#
#   tools/soak.sh [PLAYS]       (default 2000; about a second a play)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
plays="${1:-2000}"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j6 --target stravo_soak
ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=8 \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt:intercept_tls_get_addr=0" \
    build/sanitize/tests/soak/stravo_soak "$plays" content tools/scripts
