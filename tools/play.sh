#!/usr/bin/env bash
# Builds the player and the sample show's archive, then plays the show full screen with its
# song: on the current display, or on a virtual one when there is none. Escape or Q ends it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/install-deps.sh"

build="$root/build/normal"
cmake -S "$root" -B "$build" -DVQ_SANITIZE=OFF >/dev/null
# Only the player and the archive: the tests are not needed to watch.
cmake --build "$build" --target fennix show -j "$(nproc)"

# The player opens ../demo.xpk, so it starts one folder below the archive.
mkdir -p "$build/play"
cd "$build/play"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display is set: playing on a virtual one."
  exec xvfb-run -a -s "-screen 0 640x480x24" "$build/fennix"
fi
exec "$build/fennix"
