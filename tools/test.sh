#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer + UndefinedBehaviorSanitizer (warnings are errors)
# and runs every test. Extra arguments go to ctest (e.g. -L physics).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/setup.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
# Render tests need a display: without one, run them under a virtual X server.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset sanitize "$@"
fi
exec ctest --preset sanitize "$@"
