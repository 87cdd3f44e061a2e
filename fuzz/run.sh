#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for its share of a
# bounded time.
#   fuzz/run.sh [SECONDS] [JOBS]      default 60 seconds in all, one job
# The targets: fuzz_database (a PAF database) and fuzz_gedcom (a GEDCOM file); SECONDS is
# shared between them equally. CORVANE_FUZZ_TARGETS="fuzz_gedcom" runs (and builds) only the
# ones named.
# Build folder build-fuzz/ (override with CORVANE_FUZZ_BUILD). Each target's corpus grows in
# build-fuzz/corpus/TARGET/ from the seeds its seed writer makes (fuzz-seeds, gedcom-seeds) and
# the inputs kept in fuzz/seeds/ (PAF) or fuzz/seeds-gedcom/; findings land in build-fuzz/findings/
# and make the script fail. Scratch files go to /dev/shm when it exists.
# Warnings do not stop this build: clang warns about things GCC does not, and the GCC builds of
# scripts/check hold the warning line.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
build=${CORVANE_FUZZ_BUILD:-build-fuzz}
read -r -a targets <<< "${CORVANE_FUZZ_TARGETS:-fuzz_database fuzz_gedcom}"

declare -A seedWriter=([fuzz_database]=fuzz-seeds [fuzz_gedcom]=gedcom-seeds)
declare -A keptSeeds=([fuzz_database]=fuzz/seeds [fuzz_gedcom]=fuzz/seeds-gedcom)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF -DCORVANE_WERROR=OFF >/dev/null
buildTargets=()
for target in "${targets[@]}"; do buildTargets+=("$target" "${seedWriter[$target]}"); done
cmake --build "$build" -j "$(nproc)" --target "${buildTargets[@]}"

findings="$build/findings"
mkdir -p "$findings"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

share=$(( seconds / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1
for target in "${targets[@]}"; do
  seeds="$build/seeds/$target"
  corpus="$build/corpus/$target"
  mkdir -p "$seeds" "$corpus" "${keptSeeds[$target]}"
  "$build/fuzz/${seedWriter[$target]}" "$seeds"
  args=(-max_total_time="$share" -max_len=163840 -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$findings/$target-" -print_final_stats=1)
  if [ "$jobs" -gt 1 ]; then
    args+=(-jobs="$jobs" -workers="$jobs")
  fi
  # New inputs go to the corpus; the seeds (written ones and the kept inputs, each once a
  # finding) are read but never changed.
  "$build/fuzz/$target" "${args[@]}" "$corpus" "$seeds" "${keptSeeds[$target]}"
done
