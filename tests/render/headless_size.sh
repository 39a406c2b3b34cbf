#!/bin/sh
# A headless run honours --size: the landscape touch script wins the Rescue level on the
# 1600x900 screen it was written for, and does not on the default 540x960 one (its touches
# then miss the hero), so the camera's rays really go through the screen of --size.
stravo="$1"
script="$2"
data=$(mktemp -d) || exit 1
trap 'rm -rf "$data"' EXIT
landscape=$("$stravo" --headless --scene Rescue --size 1600x900 --frames 340 --script "$script" \
            --data-dir "$data" 2>&1) || { echo "$landscape"; echo "stravo failed"; exit 1; }
echo "$landscape" | grep -q "ran 340 frames headless at 1600x900" ||
    { echo "$landscape"; echo "the run did not see a 1600x900 screen"; exit 1; }
echo "$landscape" | grep -q "level complete" ||
    { echo "$landscape"; echo "the landscape script did not win at 1600x900"; exit 1; }
portrait=$("$stravo" --headless --scene Rescue --frames 340 --script "$script" \
           --data-dir "$data" 2>&1) || { echo "$portrait"; echo "stravo failed"; exit 1; }
if echo "$portrait" | grep -q "level complete"; then
    echo "the landscape script also wins at 540x960: the size made no difference"
    exit 1
fi
