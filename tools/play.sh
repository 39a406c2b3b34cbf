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
if [ "$#" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "play.sh: no display; the game plays three levels by itself, headless"
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    build/release/app/stravo --headless --autoplay 3 --data-dir "$data"
    exit
fi
exec build/release/app/stravo "$@"
