#!/usr/bin/env bash
# Builds the player and runs the whole test suite twice: a normal build, then one under
# AddressSanitizer and UndefinedBehaviorSanitizer. Installs what is missing first.
# VQ_BUILDS="normal" (or "sanitize") runs only one of the two.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/install-deps.sh"

# A virtual display of the show's size for the rendering tests, ended when this script ends.
source "$root/tools/virtual-display.sh"
start_virtual_display
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# intercept_tls_get_addr=0: with it, the leak check's tracer now and then finds a bogus
# dynamic-TLS range in a program that has drawn with Mesa, and crashes reading it.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

jobs=$(nproc)
for build in ${VQ_BUILDS:-normal sanitize}; do
  case $build in
    normal) flags=(-DVQ_SANITIZE=OFF) ;;
    sanitize) flags=(-DVQ_SANITIZE=ON) ;;
    *) echo "unknown build: $build"; exit 2 ;;
  esac
  echo "== $build build"
  cmake -S "$root" -B "$root/build/$build" "${flags[@]}" >/dev/null
  cmake --build "$root/build/$build" -j "$jobs"
  ctest --test-dir "$root/build/$build" -j "$jobs" --output-on-failure
done
