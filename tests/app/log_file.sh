#!/bin/sh
# --log FILE as a user runs it twice: the file holds the last run only.
stravo="$1"
folder="$2"
rm -rf "$folder"
mkdir -p "$folder"
for run in 1 2; do
    "$stravo" --headless --frames 1 --data-dir "$folder/data" --log "$folder/run.log" \
        > /dev/null 2>&1 || { echo "stravo failed in run $run"; exit 1; }
done
runs=$(grep -c "ran 1 frames headless" "$folder/run.log")
[ "$runs" = 1 ] || { echo "the log holds $runs runs, not the last one only"; exit 1; }
"$stravo" --headless --frames 1 --log "$folder" > /dev/null 2> "$folder.err"
status=$?
[ "$status" = 2 ] || { echo "a log file that cannot be written exits $status, not 2"; exit 1; }
grep -qF "cannot write the log file \"$folder\"" "$folder.err" ||
    { echo "the refusal does not name the file:"; cat "$folder.err"; exit 1; }
rm -rf "$folder" "$folder.err"
