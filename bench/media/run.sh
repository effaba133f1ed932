#!/usr/bin/env bash
# Media device benchmark: run.sh [build dir] [run.py options...]
# Needs bench/corpus/ (make_corpus.sh), ffprobe, mediainfo and fluidsynth.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
shift || true
[ -f "$here/../corpus/manifest.tsv" ] || "$here/make_corpus.sh"
exec /usr/bin/python3 "$here/run.py" --tgmci "$build/tgmci" "$@"
