#!/usr/bin/env bash
# Fuzzes every reader of outside bytes with its libFuzzer harness (fuzz/).
#
#   scripts/fuzz.sh SECONDS [HARNESS...]
#       Installs what is missing, builds build-fuzz with clang (ASan, UBSan, libFuzzer), writes the seed
#       corpora, then runs each harness (or the ones named) for SECONDS over a working copy of its seeds
#       and its regression files, with its dictionary.
#   scripts/fuzz.sh --ci SECONDS BUILD_DIR
#       Reuses a build made with -DQM_SANITIZE=ON -DQM_FUZZ=ON: replays every seed and regression file
#       once, then fuzzes each harness for SECONDS.
#
# Crash, leak and timeout reproducers land in <build>/fuzz/findings/<harness>/, with the harness's log
# beside them; the exit status is non-zero when any harness found something. Replay one with
# `<build>/fuzz/<harness> FILE`; keep it as fuzz/regressions/<harness>/<name> once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
source=$(pwd)

usage()
{
    echo "usage: scripts/fuzz.sh SECONDS [HARNESS...] | scripts/fuzz.sh --ci SECONDS BUILD_DIR" >&2
    exit 2
}

ci=0
if [ "${1:-}" = "--ci" ]; then
    ci=1
    shift
fi
seconds="${1:-}"
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
shift
if [ $ci -eq 1 ]; then
    [ $# -eq 1 ] || usage
    build="$1"
    shift
else
    build=build-fuzz
    scripts/install-deps.sh
    if [ ! -f "$build/CMakeCache.txt" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DQM_BENCH=OFF -DQM_SANITIZE=ON -DQM_FUZZ=ON \
            -DCMAKE_BUILD_TYPE=Debug >/dev/null
    fi
fi
grep -q '^QM_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null || {
    echo "fuzz.sh: $build is not a -DQM_FUZZ=ON build" >&2
    exit 2
}
# The harnesses and the seed corpora (MakeSeeds writes <build>/fuzz/corpus/<harness>/).
cmake --build "$build" -j"$(nproc)" --target fuzz

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for path in "$source"/fuzz/fuzz_*.cpp; do
        harnesses+=("$(basename "$path" .cpp)")
    done
fi

fuzzdir="$build/fuzz"
findings="$fuzzdir/findings"
rm -rf "$findings"
mkdir -p "$findings"
# Leaks are findings too; libFuzzer stops at the first one and writes its reproducer.
export ASAN_OPTIONS="${FUZZ_ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=()
for harness in "${harnesses[@]}"; do
    binary="$fuzzdir/$harness"
    [ -x "$binary" ] || {
        echo "fuzz.sh: no harness $binary" >&2
        exit 2
    }
    seeds="$fuzzdir/corpus/$harness"
    regressions="$source/fuzz/regressions/$harness"
    dict="$source/fuzz/dict/$harness.dict"
    out="$findings/$harness"
    mkdir -p "$out/corpus" "$seeds"
    log="$out/fuzz.log"
    # The engine's own progress lines go to standard output: closed, so the log stays readable.
    options=(-artifact_prefix="$out/" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=1)
    [ -f "$dict" ] && options+=(-dict="$dict")

    status=0
    if [ $ci -eq 1 ]; then
        # Every seed and every kept reproducer, once each.
        replay=("$seeds")
        [ -d "$regressions" ] && replay+=("$regressions")
        "$binary" -runs=0 "${options[@]}" "${replay[@]}" >"$out/replay.log" 2>&1 || status=$?
        if [ $status -ne 0 ]; then
            echo "== $harness: replay failed (status $status) =="
            tail -n 40 "$out/replay.log"
            failed+=("$harness")
            continue
        fi
    fi

    # A working copy, so the seeds and the kept reproducers stay as they are.
    cp -r "$seeds/." "$out/corpus/"
    [ -d "$regressions" ] && cp -r "$regressions/." "$out/corpus/"
    "$binary" -max_total_time="$seconds" "${options[@]}" "$out/corpus" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    found=$(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
    if [ $status -ne 0 ] || [ "$found" -ne 0 ]; then
        echo "== $harness: FOUND SOMETHING after ${runs:-?} runs (status $status), see $out =="
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 || true
        failed+=("$harness")
    else
        echo "== $harness: ${runs:-?} runs in ${seconds}s, nothing found =="
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz.sh: findings in: ${failed[*]}" >&2
    exit 1
fi
