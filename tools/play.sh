#!/usr/bin/env bash
# Sets up, builds the release configuration and runs the game. Extra arguments go to the game.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) and without arguments, the game plays a
# short autoplay headless instead: three levels through the real screens with the level
# solver's paths, on a temporary data folder (the player's progress is not touched).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
# The local stand-in of the maker's server answers the game's update check for the session
# (a port already taken, by another stand-in, is reported and the game runs without it).
python3 tools/stand_in/stand_in.py &
stand_in=$!
data=""
trap 'kill "$stand_in" 2>/dev/null || true; [ -z "$data" ] || rm -rf "$data"' EXIT
if [ "$#" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "play.sh: no display; the game plays three levels by itself, headless"
    data=$(mktemp -d)
    build/release/app/stravo --headless --autoplay 3 --data-dir "$data"
    exit
fi
build/release/app/stravo "$@"
