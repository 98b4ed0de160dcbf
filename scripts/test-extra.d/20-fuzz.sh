#!/usr/bin/env bash
# Fuzzes the state decoder for about 30 seconds: configures build/fuzz with clang and
# PELLORIN_FUZZ=ON, builds only the fuzz target, and runs it over a copy of the seed corpus
# (tests/store/fixtures). Exits non-zero when libFuzzer finds a crash, a leak or undefined
# behaviour; the input that did it is kept in build/fuzz/artifacts/. Without clang and
# libFuzzer it says it was skipped and exits 0.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/fuzz"
seconds="${PELLORIN_FUZZ_SECONDS:-30}"

say() { echo "fuzz: $*"; }

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
    say "skipped (no clang)"
    exit 0
fi
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
    say "skipped (clang has no libFuzzer here)"
    exit 0
fi

# A tree configured with another compiler cannot be switched to clang in place.
if [[ -f "$build/CMakeCache.txt" ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
say "building state_decoder_fuzz in ${build#"$root"/}"
log="$probe/build.log"
# Line tables only (-g1): a report keeps every frame's file and line, and the build is quicker.
if ! CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DPELLORIN_FUZZ=ON -DPELLORIN_TESTS=OFF -DPELLORIN_BENCH=OFF >"$log" 2>&1 ||
    ! cmake --build "$build" --target state_decoder_fuzz >>"$log" 2>&1; then
    cat "$log" >&2
    say "the fuzz target did not build" >&2
    exit 1
fi

corpus="$probe/corpus"
mkdir -p "$corpus" "$build/artifacts"
cp "$root"/tests/store/fixtures/*.json "$corpus/"
say "running for ${seconds}s over $(ls "$corpus" | wc -l) seed files (a copy of tests/store/fixtures)"
status=0
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    "$build/fuzz/state_decoder_fuzz" "$corpus" -dict="$root/fuzz/state.dict" -max_total_time="$seconds" \
    -timeout=20 -print_final_stats=1 -artifact_prefix="$build/artifacts/" >"$probe/fuzz.log" 2>&1 || status=$?
if ((status != 0)); then
    tail -n 80 "$probe/fuzz.log" >&2
    artifact="$(ls -t "$build"/artifacts/* 2>/dev/null | head -n 1 || true)"
    say "FAILED (status $status); the input: ${artifact#"$root"/}" >&2
    if [[ -n "$artifact" && $(stat -c %s "$artifact") -le 16384 ]]; then
        # For a run whose build tree is gone: base64 -d the line below and pass the file to the fuzz target.
        say "the input in base64:" >&2
        base64 -w 0 "$artifact" >&2
        echo >&2
    fi
    exit 1
fi
grep -E '^(Done [0-9]+ runs|stat::peak_rss_mb)' "$probe/fuzz.log" || true
say "no crash, leak or undefined behaviour in ${seconds}s"
