#!/usr/bin/env bash
# The save's kill test run long: a child process saves changing records for ever and is
# killed with SIGKILL at random moments, KILLS times (default 3000); after each kill the
# file must decrypt to one whole record that was saved. Prints the figure at the end.
#
#   tools/save_kill.sh [KILLS]
#
# Builds the sanitize preset first (the test program lives there). Takes a few minutes for
# a few thousand kills.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
kills="${1:-3000}"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j6 --target framework_save_tests
start=$(date +%s)
STRAVO_SAVE_KILLS="$kills" ASAN_OPTIONS=detect_leaks=1 \
    build/sanitize/tests/framework/framework_save_tests \
    --gtest_filter='SaveCrashTest.*'
echo "save kill test: ${kills} kills at random moments, every file whole ($(($(date +%s) - start)) s)"
