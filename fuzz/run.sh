#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/), makes their seed
# corpus and runs each target in turn:
#   fuzz/run.sh [seconds] [targets...]   (default 60 s each, every target)
# Exits non-zero when a target finds a crash, a hang, a leak or runs out of
# memory; what it found is kept in build-fuzz/fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TG_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
all=(text_fuzz ini_fuzz title_fuzz midi_fuzz media_fuzz parse_fuzz)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# Longest input per target: files are written and decoded for each input.
max_len() {
  case "$1" in
    text_fuzz) echo 1024 ;;
    media_fuzz) echo 16384 ;;
    midi_fuzz) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

echo "== building fuzz targets in $build"
cmake -S "$root" -B "$build" -G Ninja -DTG_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTG_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

out="$build/fuzz"
/usr/bin/python3 "$root/fuzz/make_seeds.py" "$out/seeds"
mkdir -p "$out/findings" "$out/logs"

# A finding stops the target at once (no recovery from undefined behaviour).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
# The targets write files for every input, and the saves flush them to
# disk: in memory that costs nothing.
fuzz_tmp="${TMPDIR:-}"
if [ -z "$fuzz_tmp" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then fuzz_tmp=/dev/shm; fi

failed=()
for t in "${targets[@]}"; do
  corpus="$out/corpus/$t"
  log="$out/logs/$t.log"
  mkdir -p "$corpus"
  echo "== $t: ${seconds}s"
  status=0
  TMPDIR="${fuzz_tmp:-/tmp}" "$out/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$t")" -print_final_stats=1 -artifact_prefix="$out/findings/$t-" \
    "$corpus" "$out/seeds/$t" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  echo "   ${runs:-?} runs, ${speed:-?} exec/s, corpus $(find "$corpus" -type f | wc -l) files"
  if [ "$status" -ne 0 ]; then
    echo "   FAILED (exit $status), log $log:"
    grep -E 'ERROR|SUMMARY|check failed|Test unit written|==[0-9]+==' "$log" | head -20 | sed 's/^/   /'
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (inputs in $out/findings/)"
  exit 1
fi
echo "fuzzing: no findings"
