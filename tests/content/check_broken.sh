#!/bin/sh
# The content check over a broken copy: exit status 1 and one "file: json-path: message"
# line per fault, e.g. the misspelt field of the level's camera.
stravo="$1"
dir="$2"
output=$("$stravo" --check-content "$dir")
status=$?
echo "$output"
[ "$status" -eq 1 ] || { echo "expected exit status 1, got $status"; exit 1; }
echo "$output" | grep -qF 'scenes/level.json: $.objects[0].components[0].fields.m_farr: "m_farr" is not a field of Camera' ||
    { echo "the misspelt field is not reported"; exit 1; }
echo "$output" | grep -q '^content check: 7 faults in 4 of 4 files' ||
    { echo "the summary line is wrong"; exit 1; }
