#!/usr/bin/env bash
# Builds the platform text fuzzer with clang's libFuzzer and runs it:
#   fuzz/run.sh [seconds]   (default 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${TMPDIR:-/tmp}/ondrel-fuzz"
mkdir -p "$out/corpus"
qt_flags="$(pkg-config --cflags --libs Qt6Core)"
# shellcheck disable=SC2086
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
  -I"$root/src" "$root/fuzz/text_fuzz.cpp" \
  "$root/src/platform/string_list.cpp" "$root/src/platform/text_codec.cpp" \
  "$root/src/platform/ini_store.cpp" "$root/src/platform/file_system.cpp" \
  "$root/src/platform/safe_save.cpp" "$root/src/platform/path_words.cpp" \
  $qt_flags -o "$out/text_fuzz"
"$out/text_fuzz" -max_total_time="${1:-60}" -max_len=256 "$out/corpus"
