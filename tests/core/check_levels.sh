#!/bin/sh
# `stravo --check-levels` as CI runs it on a group of levels: each is proven winnable, each
# that teaches a curve is proven not won by straight shots, and the winning script saved for
# each wins that level when played as a touch script.
# Usage: check_levels.sh STRAVO FOLDER LEVEL...
stravo="$1"
folder="$2"
shift 2
rm -rf "$folder"
mkdir -p "$folder"
start=$(date +%s)
"$stravo" --check-levels "$@" --save-scripts "$folder/scripts" > "$folder/check.out" 2>&1
status=$?
cat "$folder/check.out"
echo "the level check took $(( $(date +%s) - start )) s"
[ "$status" = 0 ] || { echo "--check-levels exits $status"; exit 1; }
won=$(grep -c ": won with " "$folder/check.out")
saved=$(ls "$folder"/scripts/*.touch 2> /dev/null | wc -l)
[ "$won" = "$#" ] && [ "$won" = "$saved" ] ||
    { echo "$# levels checked, $won won, $saved scripts saved"; exit 1; }
for script in "$folder"/scripts/*.touch; do
    [ -f "$script" ] || { echo "no winning script was saved"; exit 1; }
    level=$(basename "$script" .touch)
    "$stravo" --headless --scene "$level" --data-dir "$folder/data" --script "$script" \
        > "$folder/replay.out" 2>&1 || { echo "replaying $level failed"; cat "$folder/replay.out"; exit 1; }
    grep -q "touch script outcome: won" "$folder/replay.out" ||
        { echo "the saved script of $level does not win it:"; tail -5 "$folder/replay.out"; exit 1; }
done
# A level the build does not have is named, and the check fails.
"$stravo" --check-levels "No Such Level" > "$folder/missing.out" 2>&1
status=$?
[ "$status" = 1 ] || { echo "a missing level exits $status, not 1"; cat "$folder/missing.out"; exit 1; }
grep -q "levels that cannot be won: No Such Level$" "$folder/missing.out" ||
    { echo "the missing level is not named:"; cat "$folder/missing.out"; exit 1; }
# Scripts are only saved from a check.
"$stravo" --save-scripts "$folder/scripts" > "$folder/alone.out" 2>&1
status=$?
[ "$status" = 2 ] || { echo "--save-scripts alone exits $status, not 2"; exit 1; }
grep -q "give --check-levels too" "$folder/alone.out" ||
    { echo "--save-scripts alone is not refused:"; cat "$folder/alone.out"; exit 1; }
"$stravo" --straight-only > "$folder/alone.out" 2>&1
status=$?
[ "$status" = 2 ] && grep -q "give --check-levels too" "$folder/alone.out" ||
    { echo "--straight-only alone is not refused (exit $status):"; cat "$folder/alone.out"; exit 1; }
rm -rf "$folder"
