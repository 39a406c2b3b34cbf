#!/bin/sh
# The languages scene as a player sees it: with --language en its labels show the English
# table, with --language zh the simplified Chinese one, and never a key.
stravo="$1"
folder="$2"
mkdir -p "$folder"
check() {
    language="$1"
    shift
    dump="$folder/languages-$language.json"
    rm -f "$dump"
    "$stravo" --headless --scene Languages --language "$language" --frames 3 \
        --data-dir "$folder/data" --dump "$dump" >/dev/null || { echo "stravo failed"; exit 1; }
    for expected in "$@"; do
        grep -qF "\"text\": \"$expected\"" "$dump" || { echo "$language: no label shows $expected"; exit 1; }
    done
    if grep -qF '"text": "LOCALIZATION_KEY_' "$dump"; then
        echo "$language: a label still shows its key"
        exit 1
    fi
}
check en "Not enough coins!" "Upgrade"
check zh "金币不足！" "升级"
