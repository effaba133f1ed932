#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test headless, twice:
# a normal build and an AddressSanitizer + UndefinedBehaviorSanitizer build.
# "scripts/test.sh quick" runs only the normal build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_suite() {
  local dir="$1"; shift
  echo "== building $dir"
  "$root/scripts/build.sh" "$dir" "$@"
  echo "== testing $dir"
  (cd "$dir" && ctest --output-on-failure -j "$(nproc)")
}

run_suite "$root/build-test"
if [ "${1:-}" != "quick" ]; then
  run_suite "$root/build-asan" -DTG_SANITIZE=ON
  "$root/fuzz/run.sh" 30
fi
