#!/bin/sh
# Ctrl+C or a SIGTERM ends a run between frames, the way closing the window does: the loop
# stops, the run says so and tears down, and the program exits normally.
stravo="$1"
folder="$2"
rm -rf "$folder"
mkdir -p "$folder"
for signal in TERM INT; do
    log="$folder/$signal.log"
    "$stravo" --headless --scene Rescue --frames 100000000 --data-dir "$folder/data" \
        --log "$log" >/dev/null 2>&1 &
    game=$!
    # Wait (at most about 20 s) until the game has loaded its scene and runs frames.
    tries=0
    until grep -q "audio: headless" "$log" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ]; then
            kill -KILL "$game"
            echo "SIG$signal: the game never started"
            exit 1
        fi
        sleep 0.1
    done
    kill -"$signal" "$game"
    wait "$game"
    status=$?
    [ "$status" -eq 0 ] || { echo "SIG$signal: exit status $status"; cat "$log"; exit 1; }
    grep -q "stopping after [0-9]* frames: SIG$signal" "$log" ||
        { echo "SIG$signal: no stop line"; cat "$log"; exit 1; }
    grep -q "ran [0-9]* frames headless" "$log" ||
        { echo "SIG$signal: the run did not end its loop"; cat "$log"; exit 1; }
done
