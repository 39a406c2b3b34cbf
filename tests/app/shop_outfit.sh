#!/bin/sh
# A player dresses the hero in the shop and finds the hero wearing it in the next level, and
# again after a restart on the same data folder. The first run opens the shop from the main
# screen, earns 200 coins with two rewarded videos (the desktop host pays each one), buys the
# Red Raider outfit (200 coins) and equips it, goes back and plays: the level's hero wears
# it (the dump at exit has the outfit's look below Hero/Outfit). The second run only plays,
# and the hero still wears it. Everything is reached by control taps (docs/input.md).
# Usage: shop_outfit.sh STRAVO FOLDER
stravo="$1"
folder="$2"
data="$folder/data"
rm -rf "$folder"
mkdir -p "$folder"
fail() {
    echo "$1"
    exit 1
}
screen="Canvas/Main Screen/MainScreen"
shop="$screen/Shop/Content/Body/ShopPanel/Column"

# The main screen is up about 110 frames after the start (the loading screen); a panel
# switch takes well under 40 frames.
cat > "$folder/buy.touch" <<TOUCH
wait 130
tap $screen/Title/Content/Shop
wait 40
tap $shop/Top/Watch Video
wait 5
tap $shop/Top/Watch Video
wait 5
tap $shop/Items/OUTFIT_RED
wait 3
tap $shop/Details/Action      # buy
wait 3
tap $shop/Details/Action      # equip
wait 3
tap $screen/Shop/Content/Back
wait 40
tap $screen/Title/Content/Play
wait 20
TOUCH
first=$("$stravo" --headless --frames 400 --ads watched --data-dir "$data" \
        --script "$folder/buy.touch" --dump "$folder/first.json" 2>&1) ||
    fail "$first
stravo failed in the first run"
echo "$first" | grep -q "creating level 1 of category 1" || fail "$first
play did not start a level after the shop"
wears() {
    python3 - "$1" <<'PY'
import json, sys
scenes = json.load(open(sys.argv[1]))
def find(node, path):
    if not path:
        return node
    for child in node.get("children", []):
        if child.get("name") == path[0]:
            return find(child, path[1:])
    return None
def objects(dump):
    if isinstance(dump, list):
        for item in dump:
            yield from objects(item)
    elif isinstance(dump, dict):
        if "name" in dump and "children" in dump:
            yield dump
        for value in dump.values():
            if isinstance(value, (list, dict)):
                yield from objects(value)
for node in objects(scenes):
    if node.get("name") == "Hero":
        outfit = find(node, ["Outfit"])
        if outfit is not None:
            print(",".join(child.get("name", "") for child in outfit.get("children", [])))
            sys.exit(0)
sys.exit(1)
PY
}
worn=$(wears "$folder/first.json") || fail "no hero in the first run's dump"
[ "$worn" = "Red Raider" ] || fail "$first
the hero wears \"$worn\" after buying the Red Raider outfit"

cat > "$folder/play.touch" <<TOUCH
wait 130
tap $screen/Title/Content/Play
wait 20
TOUCH
second=$("$stravo" --headless --frames 200 --data-dir "$data" --script "$folder/play.touch" \
         --dump "$folder/second.json" 2>&1) || fail "$second
stravo failed in the second run"
worn=$(wears "$folder/second.json") || fail "no hero in the second run's dump"
[ "$worn" = "Red Raider" ] || fail "$second
after a restart the hero wears \"$worn\", not the Red Raider outfit"
