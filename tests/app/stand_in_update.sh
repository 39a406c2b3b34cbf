#!/bin/sh
# The ads update check against the local stand-in of the maker's server (tools/stand_in), as a
# developer tries it by hand: the stand-in runs on a free loopback port and answers a
# configuration of version 2; the game's content, copied, points its ads host there. The first
# start finds version 2 above its built-in version 1: it stores the answer and hands the two
# networks to the host. The second start already has version 2: the equal answer is ignored.
# Usage: stand_in_update.sh STRAVO SOURCE_TREE FOLDER
stravo="$1"
tree="$2"
folder="$3"
rm -rf "$folder"
mkdir -p "$folder/answers"
fail() {
    echo "$1"
    exit 1
}

cp "$tree/tools/stand_in/routes.json" "$tree/tools/stand_in/ads_update.json" "$folder/answers/"
python3 "$tree/tools/stand_in/stand_in.py" --port 0 --routes "$folder/answers/routes.json" \
    > "$folder/stand_in.out" 2> "$folder/stand_in.log" &
server=$!
trap 'kill $server 2>/dev/null' EXIT INT TERM
port=""
for _ in $(seq 1 100); do
    port=$(sed -n 's#^stand-in serving on http://127.0.0.1:\([0-9]*\)/$#\1#p' "$folder/stand_in.out")
    [ -n "$port" ] && break
    # The stand-in prints its address once it listens; give it a moment to start.
    python3 -c 'import time; time.sleep(0.05)'
done
[ -n "$port" ] || fail "the stand-in did not start: $(cat "$folder/stand_in.log")"

cp -r "$tree/content" "$folder/content"
sed -i "s#http://127.0.0.1:8765/#http://127.0.0.1:$port/#g" "$folder/content/records/game_settings.json"
grep -q "127.0.0.1:$port/ads/update.php" "$folder/content/records/game_settings.json" ||
    fail "the copied settings do not name the stand-in"

run() {
    "$stravo" --headless --frames 400 --content-dir "$folder/content" --data-dir "$folder/data" 2>&1
}

first=$(run) || fail "$first
stravo failed in the first run"
echo "$first" | grep -q "desktop host: initAds with 2 networks" || fail "$first
the first run did not take the stand-in's version 2"
grep -q 'PLAYER_PREF_ADS_CONFIG_KEY' "$folder/data/prefs.json" &&
    grep -q 'stravo-stand-in' "$folder/data/prefs.json" || fail "$(cat "$folder/data/prefs.json")
the answer was not stored"
grep -q "GET /ads/update.php?appid=" "$folder/stand_in.log" || fail "$(cat "$folder/stand_in.log")
the stand-in saw no update check"

second=$(run) || fail "$second
stravo failed in the second run"
echo "$second" | grep -q "AdsManager: the ads host's version 2 is not above 2" || fail "$second
the second run did not ignore the equal version"
echo "$second" | grep -q "desktop host: initAds with 2 networks" || fail "$second
the second run lost the stored configuration"
if echo "$first$second" | grep -q "ERROR"; then
    fail "$first
$second
a run with the stand-in logged an error"
fi
