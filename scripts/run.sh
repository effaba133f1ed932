#!/usr/bin/env bash
# Installs what is needed, builds the player and starts it on the given
# folder or file, or on the bundled demo folder when given nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DTG_BUILD_TESTS=OFF
if [ $# -eq 0 ]; then set -- "$root/demo"; fi
exec "$root/build/OndrelTG" "$@"
