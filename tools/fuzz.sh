#!/usr/bin/env bash
# Builds the fuzz targets (build/fuzz: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every one of them at once, each in a process of its own,
# from its seed corpus for VQ_FUZZ_SECONDS seconds (20). A crash, a leak, an out-of-memory or a
# timeout fails the run and prints the input as hex. Installs what is missing first.
#   VQ_FUZZ_TARGETS="png script"  only these targets (archive png model xml script song)
#   VQ_FUZZ_SECONDS=1200          run longer
#   VQ_FUZZ_RUNS=1000000          stop a target after so many executions
# Each target's log and the corpus it grew stay in build/fuzz/runs/<target>/ until the next run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/install-deps.sh"

build=$root/build/fuzz
targets=${VQ_FUZZ_TARGETS:-archive png model xml script song}
seconds=${VQ_FUZZ_SECONDS:-20}
runs=${VQ_FUZZ_RUNS:--1}

mkdir -p "$build"
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVQ_SANITIZE=ON -DVQ_TESTS=OFF &&
       cmake --build "$build" --target fuzz -j "$(nproc)"; } >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  echo "the fuzz targets did not build"
  exit 1
fi

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fuzzdir=$build/tests/fuzz
pids=()
for target in $targets; do
  run=$build/runs/$target
  rm -rf "$run"
  mkdir -p "$run/corpus"
  options=(-max_total_time="$seconds" -runs="$runs" -rss_limit_mb=2048 -timeout=5
           -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$run/")
  case $target in
    xml|script) options+=(-dict="$root/tests/fuzz/script.dict") ;;
  esac
  "$fuzzdir/fuzz_$target" "${options[@]}" "$run/corpus" "$fuzzdir/corpus/$target" >"$run/log" 2>&1 &
  pids+=($!)
done

status=0
i=0
for target in $targets; do
  run=$build/runs/$target
  rc=0
  wait "${pids[$i]}" || rc=$?
  i=$((i + 1))
  found=$(find "$run" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' \
          -o -name 'timeout-*' \) | sort)
  stats=$(grep -E '^#[0-9]+.*cov:' "$run/log" | tail -n1 | awk '{print $1, $3, $4, $5, $6}')
  echo "fuzz_$target: $stats; $(grep -E '^Done [0-9]+ runs' "$run/log" | tail -n1)"
  if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
    status=1
    echo "fuzz_$target FAILED (exit status $rc); the end of its log:"
    grep -v -E '^#[0-9]+' "$run/log" | tail -n 60
    for input in $found; do
      echo "fuzz_$target input $(basename "$input") ($(stat -c %s "$input") bytes), as hex:"
      od -An -tx1 -v "$input" | tr -d ' \n' | fold -w 64
      echo
    done
  fi
done
exit $status
