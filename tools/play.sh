#!/usr/bin/env bash
# Builds the player and the sample show's archive, then plays the show full screen with its
# song: on the current display, or on a virtual one when there is none. Escape or Q ends it.
#   VQ_PLAY_BUILD=build/sanitize  play the player and archive of that build folder as they
#                                 are: no configuring, no building
#   VQ_PLAY_SECONDS=5             end the show after so many seconds, as a quit would
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/install-deps.sh"

if [ -n "${VQ_PLAY_BUILD:-}" ]; then
  build=$(cd "$VQ_PLAY_BUILD" && pwd)
else
  build="$root/build/normal"
  cmake -S "$root" -B "$build" -DVQ_SANITIZE=OFF >/dev/null
  # Only the player and the archive: the tests are not needed to watch.
  cmake --build "$build" --target fennix show -j "$(nproc)"
fi

player=("$build/fennix")
if [ -n "${VQ_PLAY_SECONDS:-}" ]; then
  # The player takes SIGTERM for a quit; one that has not ended 10 s later is killed.
  # --foreground: the player stays in this script's process group and gets the terminal's
  # Ctrl-C as before.
  player=(timeout --foreground --preserve-status -k 10 "$VQ_PLAY_SECONDS" "${player[@]}")
fi

# The player opens ../demo.xpk, so it starts one folder below the archive.
mkdir -p "$build/play"
cd "$build/play"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display is set: playing on a virtual one."
  source "$root/tools/virtual-display.sh"
  start_virtual_display
  # Not exec: the display is ended once the player has ended, and its status is the player's.
  status=0
  "${player[@]}" || status=$?
  exit "$status"
fi
exec "${player[@]}"
