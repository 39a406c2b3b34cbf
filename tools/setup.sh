#!/usr/bin/env bash
# Installs the Debian packages the project needs (tools/debian-packages.txt), if any is
# missing. Quiet when everything is present. As root it runs apt-get; otherwise it prints
# the exact command to run and stops.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list="$here/debian-packages.txt"

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')
missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/stravo-setup.log 2>&1; then
    apt-get update -q >>/tmp/stravo-setup.log 2>&1
    apt-get install -y -q --no-install-recommends "${missing[@]}" >>/tmp/stravo-setup.log 2>&1 || {
        echo "apt-get failed; see /tmp/stravo-setup.log" >&2
        exit 1
    }
fi
