#!/bin/sh
# The inspector as a user runs it: the example scene loads headless and its dump shows the
# fields of its components, defaults included.
stravo="$1"
dump="$2"
rm -f "$dump"
"$stravo" --headless --scene Example --frames 2 --dump "$dump" || { echo "stravo failed"; exit 1; }
for expected in '"name": "Example"' '"type": "Camera"' '"fieldOfView": 50.0' '"near": 0.3' \
                '"template": "templates/example_crate.json"' '"name": "Lid"'; do
    grep -qF "$expected" "$dump" || { echo "the dump lacks $expected"; exit 1; }
done
