#!/bin/sh
# The game as a player starts it, twice on one data folder. `stravo` opens the boot scene; the
# hub loads the settings' main scene (a level, until the main screen exists); a touch script
# wins it, which completes the level in the hub and writes the save. The second start counts
# two starts and finds the level still completed in the save; analytics lines of both runs are
# in the data folder.
# Usage: boot_scene.sh STRAVO WIN_SCRIPT FOLDER (WIN_SCRIPT: the main level's winning script)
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

# The level is up one frame later than when it is started on its own: the hub loads it at its
# first activation, in the frame after the boot scene's.
{ echo "wait 1"; cat "$script"; } > "$folder/win.touch"
first=$("$stravo" --headless --frames 420 --data-dir "$data" --script "$folder/win.touch" 2>&1) ||
    fail "$first
stravo failed in the first run"
echo "$first" | grep -q "touch script outcome: won" || fail "$first
the first run did not win the level"
if echo "$first" | grep -q "ERROR"; then
    fail "$first
the first run logged an error"
fi

second=$("$stravo" --headless --frames 5 --data-dir "$data" 2>&1) || fail "$second
stravo failed in the second run"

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
for expected in 'value\":\"1\"' 'value\":\"2\"' '"method":"missionComplete","arguments":["level-0-0"]'; do
    grep -qF "$expected" "$analytics" || { cat "$analytics"; fail "no analytics line with $expected"; }
done
