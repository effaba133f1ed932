#!/usr/bin/env bash
# Makes bench/corpus/ (git-ignored): about a thousand MIDI, RMI, MP3 and WAV files.
set -euo pipefail
rm -rf "$(dirname "$0")/../corpus"
exec /usr/bin/python3 "$(dirname "$0")/make_corpus.py"
