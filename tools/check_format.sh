#!/usr/bin/env bash
# Fails when a C++ source of the project does not follow .clang-format (clang-format -i fixes it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
