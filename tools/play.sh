#!/usr/bin/env bash
# Sets up, builds the release configuration and runs the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
# The local stand-in of the maker's server answers the game's update check for the session
# (a port already taken, by another stand-in, is reported and the game runs without it).
python3 tools/stand_in/stand_in.py &
stand_in=$!
trap 'kill "$stand_in" 2>/dev/null || true' EXIT
build/release/app/stravo "$@"
