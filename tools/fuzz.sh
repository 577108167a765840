#!/usr/bin/env bash
# Builds the fuzz targets (build/fuzz: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every one of them at once, each in a process group of its
# own, from its seed corpus for VQ_FUZZ_SECONDS seconds (20). A crash (on a seed input or while
# fuzzing), a leak, an out-of-memory or a timeout fails the run and prints the input as hex; a
# target whose program is missing fails it too. Installs what is missing first.
#   VQ_FUZZ_TARGETS="png script"  only these targets (archive png model xml script song)
#   VQ_FUZZ_SECONDS=1200          run longer
#   VQ_FUZZ_RUNS=1000000          stop a target after so many executions
#   VQ_FUZZ_PREBUILT=DIR          build nothing: run DIR/fuzz_<target> on the seeds in
#                                 DIR/corpus/<target>, with the logs in DIR/runs/ (the
#                                 script's own test runs stand-ins of the targets so)
# Each target's log and the corpus it grew stay in build/fuzz/runs/<target>/ until the next run.
# Every target gets one report line, its coverage and its "Done" line as libFuzzer last printed
# them, or what stands in their place when it stopped before printing them. The script waits for
# every target it started; when it stops early itself (interrupted, or a command of its own
# failed), it ends the targets still running, with all that they started, reports each and
# exits non-zero.
set -eEuo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/install-deps.sh"

targets=${VQ_FUZZ_TARGETS:-archive png model xml script song}
seconds=${VQ_FUZZ_SECONDS:-20}
runs=${VQ_FUZZ_RUNS:--1}

if [ -n "${VQ_FUZZ_PREBUILT:-}" ]; then
  build=$VQ_FUZZ_PREBUILT
  fuzzdir=$build
else
  build=$root/build/fuzz
  fuzzdir=$build/tests/fuzz
  mkdir -p "$build"
  if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVQ_SANITIZE=ON -DVQ_TESTS=OFF &&
         cmake --build "$build" --target fuzz -j "$(nproc)"; } >"$build/build.log" 2>&1; then
    cat "$build/build.log"
    echo "the fuzz targets did not build"
    exit 1
  fi
fi

# Each target's process id (also its process group's) once started, its exit status once
# reaped, and whether it has been reported.
declare -A pid=() code=() reported=()
status=0
finished=0
stopped=""

# Prints target's report line and, when it failed, the end of its log and every input it left;
# a failure sets status to 1. rc is its exit status; note, when not empty, says why it stopped.
# Reads what is there and never fails: it also runs while the script stops early.
report() {
  local target=$1 rc=$2 note=${3:-} run=$build/runs/$1 stats done found input
  if [ -z "${pid[$target]:-}" ]; then
    status=1
    echo "fuzz_$target: not run"
    if [ -x "$fuzzdir/fuzz_$target" ]; then
      echo "fuzz_$target FAILED: the run stopped before starting it"
    else
      echo "fuzz_$target FAILED: there is no program $fuzzdir/fuzz_$target"
    fi
    reported[$target]=1
    return
  fi
  stats=$(grep -E '^#[0-9]+.*cov:' "$run/log" 2>/dev/null | tail -n1 | awk '{print $1, $3, $4, $5, $6}' || true)
  done=$(grep -E '^Done [0-9]+ runs' "$run/log" 2>/dev/null | tail -n1 || true)
  found=$(find "$run" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' \
          -o -name 'timeout-*' \) 2>/dev/null | sort || true)
  echo "fuzz_$target: ${stats:-no cov: line}; ${done:-no Done line, exit status $rc}${note:+ ($note)}"
  if [ "$rc" -ne 0 ] || [ -n "$found" ] || [ -n "$note" ]; then
    status=1
    echo "fuzz_$target FAILED (exit status $rc); the end of its log:"
    { grep -v -E '^#[0-9]+' "$run/log" 2>/dev/null || true; } | tail -n 60
    for input in $found; do
      echo "fuzz_$target input $(basename "$input") ($(stat -c %s "$input") bytes), as hex:"
      od -An -tx1 -v "$input" | tr -d ' \n' | fold -w 64 || true
      echo
    done
  fi
  reported[$target]=1
}

# Whether the started process has exited (a zombie not yet reaped counts as exited).
exited() {
  local line state
  read -r line 2>/dev/null <"/proc/$1/stat" || return 0
  state=${line##*) }
  [ "${state%% *}" = Z ]
}

# On an early stop: ends the targets still running, each with its whole process group (which
# stays theirs until it is reaped): TERM, and KILL for what is left after 3 seconds. Then reaps
# and reports every target not yet reported, and exits non-zero.
stop_early() {
  local rc=$1 target left
  local -A ended=()
  set +eE
  trap - ERR
  trap '' INT TERM HUP
  echo "tools/fuzz.sh stopped early (${stopped:-exit status $rc}); ending the fuzz targets still running"
  for target in "${!pid[@]}"; do
    if [ -z "${code[$target]:-}" ] && ! exited "${pid[$target]}"; then
      ended[$target]=1
      kill -TERM -- "-${pid[$target]}" 2>/dev/null
    fi
  done
  for _ in $(seq 30); do
    left=0
    for target in "${!ended[@]}"; do
      exited "${pid[$target]}" || left=1
    done
    [ "$left" -eq 1 ] || break
    sleep 0.1
  done
  for target in $targets; do
    [ -z "${reported[$target]:-}" ] || continue
    if [ -n "${pid[$target]:-}" ] && [ -z "${code[$target]:-}" ]; then
      kill -KILL -- "-${pid[$target]}" 2>/dev/null
      code[$target]=0
      wait "${pid[$target]}" 2>/dev/null || code[$target]=$?
    fi
    report "$target" "${code[$target]:-0}" "${ended[$target]:+ended: the run stopped early}"
  done
  [ "$rc" -ne 0 ] || rc=1
  exit "$rc"
}
on_exit() {
  local rc=$?
  [ "$finished" -eq 1 ] || stop_early "$rc"
}
trap on_exit EXIT
trap 'stopped=${stopped:-"line $LINENO: \"$BASH_COMMAND\" failed with exit status $?"}' ERR
trap 'stopped="interrupted by SIGINT"; exit 130' INT
trap 'stopped="interrupted by SIGTERM"; exit 143' TERM
trap 'stopped="interrupted by SIGHUP"; exit 129' HUP

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for target in $targets; do
  run=$build/runs/$target
  rm -rf "$run"
  mkdir -p "$run/corpus"
  program=$fuzzdir/fuzz_$target
  [ -x "$program" ] || continue
  options=(-max_total_time="$seconds" -runs="$runs" -rss_limit_mb=2048 -timeout=5
           -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$run/")
  case $target in
    xml|script) options+=(-dict="$root/tests/fuzz/script.dict") ;;
  esac
  # Job control for the launch only: each target leads a process group of its own, which an
  # early stop ends as a whole.
  set -m
  "$program" "${options[@]}" "$run/corpus" "$fuzzdir/corpus/$target" </dev/null >"$run/log" 2>&1 &
  pid[$target]=$!
  set +m
done

for target in $targets; do
  if [ -n "${pid[$target]:-}" ]; then
    rc=0
    wait "${pid[$target]}" || rc=$?
    code[$target]=$rc
  fi
  report "$target" "${code[$target]:-0}"
done
finished=1
exit $status
