#!/bin/sh
# The content check as a user runs it: `check_content.sh STRAVO DIR STATUS TEXT...` runs
# `stravo --check-content DIR` and expects the exit status STATUS and each TEXT somewhere in
# what it prints (a fault line, an object count, the summary).
stravo="$1"
dir="$2"
expected="$3"
shift 3
output=$("$stravo" --check-content "$dir")
status=$?
echo "$output"
[ "$status" -eq "$expected" ] || { echo "expected exit status $expected, got $status"; exit 1; }
for text in "$@"; do
    echo "$output" | grep -qF -- "$text" || { echo "not printed: $text"; exit 1; }
done
