#!/usr/bin/env bash
# Sets up, builds the release configuration and runs the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/app/stravo "$@"
