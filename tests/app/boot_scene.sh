#!/bin/sh
# The game as a player starts it, twice on one data folder. `stravo` opens the loading screen,
# which loads the boot scene; the hub loads the main screen. A touch script taps play, which
# enters the game scene on level 1 (the Rescue template), and wins it: the hub completes the
# level and writes the save. The second start counts two starts, finds the level still
# completed in the save, and play puts the player on level 2, the first unfinished one;
# analytics lines of both runs (the missions, and the banner the game screen shows) are in
# the data folder.
# Usage: boot_scene.sh STRAVO WIN_SCRIPT FOLDER (WIN_SCRIPT: Rescue's winning script)
stravo="$1"
script="$2"
folder="$3"
data="$folder/data"
rm -rf "$folder"
mkdir -p "$folder"
fail() {
    echo "$1"
    exit 1
}

# The loading screen lasts 1.8 s (108 frames at 60 a second); the boot scene and the main
# screen take two frames more. Then a tap on play (the green button at the bottom centre of
# the 540x960 screen), and the level is up two frames later.
cat > "$folder/play.touch" <<'TOUCH'
wait 130
down 270 295
up 270 295
wait 5
TOUCH
{ cat "$folder/play.touch"; cat "$script"; } > "$folder/win.touch"
first=$("$stravo" --headless --frames 600 --data-dir "$data" --script "$folder/win.touch" 2>&1) ||
    fail "$first
stravo failed in the first run"
echo "$first" | grep -q "creating level 1 of category 1: templates/levels/rescue.json" ||
    fail "$first
play did not start level 1"
echo "$first" | grep -q "touch script outcome: won" || fail "$first
the first run did not win the level"
# The ads manager's update check asks the packaged ads host (the local stand-in on port 8765),
# which is not running here: that one refused connection is expected, and the game goes on
# with its built-in ads configuration. Any other error fails.
if echo "$first" | grep "ERROR" | grep -vq "ERROR GET http://127.0.0.1:8765/ads/update.php?"; then
    fail "$first
the first run logged an error"
fi

second=$("$stravo" --headless --frames 200 --data-dir "$data" --script "$folder/play.touch" 2>&1) ||
    fail "$second
stravo failed in the second run"
echo "$second" | grep -q "creating level 2 of category 1: templates/levels/boss.json" ||
    fail "$second
the second run did not put the player on the first unfinished level"

# The save, read as docs/save.md shows, after the second run has loaded and rewritten it.
salt=5a1fc37708e2943bd6612ea94cf01385be376d02c859e49a217fb3460dea689c
key=$(openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:"$(cat "$data/device-id")" \
      -kdfopt hexsalt:$salt -kdfopt iter:1000 PBKDF2 | tr -d ':') || fail "no key for the save"
iv=$(head -c 16 "$data/torvin.sav" | od -An -tx1 | tr -d ' \n')
save=$(tail -c +17 "$data/torvin.sav" | openssl enc -d -aes-256-cbc -K "$key" -iv "$iv") ||
    fail "the save does not decrypt"
echo "$save" | grep -qE '"key":"level-0-0","value":1(\.0)?[,}]' || fail "$save
the completed level is not in the save after a restart"

analytics="$data/analytics.jsonl"
[ -f "$analytics" ] || fail "no analytics lines in the data folder"
for expected in 'value\":\"1\"' 'value\":\"2\"' '"method":"missionComplete","arguments":["level-0-0"]' '"arguments":["adsShow"'; do
    grep -qF "$expected" "$analytics" || { cat "$analytics"; fail "no analytics line with $expected"; }
done
