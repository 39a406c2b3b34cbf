#!/bin/sh
# `stravo --headless --autoplay 3` as tools/play.sh runs it without a display: the level
# solver's paths win three levels through the real screens on a fresh data folder, each
# level's outcome and the totals are printed, and a bad level count is refused.
stravo="$1"
folder="$2"
rm -rf "$folder"
mkdir -p "$folder"
"$stravo" --headless --autoplay 3 --data-dir "$folder/data" > "$folder/autoplay.out" 2>&1
status=$?
cat "$folder/autoplay.out"
[ "$status" = 0 ] || { echo "--autoplay 3 exits $status"; exit 1; }
for level in 1 2 3; do
    grep -q "^level $level of category 1 (.*): won, 1 try, +[0-9]* coins$" "$folder/autoplay.out" ||
        { echo "level $level is not reported won"; exit 1; }
done
grep -q "^autoplay: 3 levels played, 3 won, 0 skipped; [0-9]* coins earned, balance [0-9]*$" \
    "$folder/autoplay.out" || { echo "no totals"; exit 1; }
# The packaged ads host (a local stand-in) is not running here: its refused update check is
# expected. Any other error fails.
if grep "ERROR" "$folder/autoplay.out" | grep -vq "ERROR GET http://127.0.0.1:8765/ads/update.php?"; then
    echo "the autoplay logged an error"
    exit 1
fi
# A second run on the same folder goes on from level 4.
"$stravo" --headless --autoplay 1 --data-dir "$folder/data" > "$folder/again.out" 2>&1 ||
    { echo "the second run failed"; cat "$folder/again.out"; exit 1; }
grep -q "^level 4 of category 1 " "$folder/again.out" ||
    { echo "the second run did not go on at level 4:"; cat "$folder/again.out"; exit 1; }
"$stravo" --headless --autoplay none > "$folder/bad.out" 2>&1
status=$?
[ "$status" = 2 ] || { echo "a bad level count exits $status, not 2"; exit 1; }
grep -q "takes a number of levels" "$folder/bad.out" || { echo "not refused:"; cat "$folder/bad.out"; exit 1; }
rm -rf "$folder"
