#!/usr/bin/env bash
# The whole test suite: formatting; a release build with every unit, renderer
# and host test; pluginval and Steinberg's validator on the built bundles; the
# unit tests again under AddressSanitizer + UBSan, and again under
# ThreadSanitizer; bounded runs of the libFuzzer targets.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=2
launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

echo "== formatting"
scripts/format --check

echo "== release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build -j"$jobs"

echo "== host validators on the built bundles (lv2_validate, pluginval, vst3-validator)"
scripts/validate.sh build

echo "== AddressSanitizer + UBSan build of the unit tests"
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRAVLOK_HOST=OFF -DRAVLOK_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_C_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" "${launcher[@]}"
cmake --build build-asan -j"$jobs" --target ravlok_tests

echo "== unit tests under AddressSanitizer + UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    build-asan/tests/ravlok_tests --gtest_brief=1

echo "== ThreadSanitizer build of the unit tests"
tsan="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVLOK_HOST=OFF -DRAVLOK_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$tsan" -DCMAKE_C_FLAGS="$tsan" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=thread" "${launcher[@]}"
cmake --build build-tsan -j"$jobs" --target ravlok_tests

# All but one single-threaded test, about three minutes; the release and
# AddressSanitizer runs cover it. It builds and parses megabyte paths: over
# twelve minutes with every byte instrumented.
echo "== unit tests under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/ravlok_tests --gtest_brief=1 \
    --gtest_filter='-StateDocument.StatesWithPathsNoFileSystemTakesRestoreSaveAndRestoreAgain'

echo "== libFuzzer targets (clang)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVLOK_FUZZ=ON -DRAVLOK_TESTS=OFF -DRAVLOK_BENCH=OFF -DRAVLOK_HOST=OFF \
    -DRAVLOK_FUZZ_SECONDS="${RAVLOK_FUZZ_SECONDS:-30}" "${launcher[@]}"
cmake --build build-fuzz -j"$jobs" --target ravlok_fuzz_xml ravlok_fuzz_state ravlok_fuzz_files ravlok_fuzz_preset_list
ctest --test-dir build-fuzz -L fuzz --output-on-failure

echo "== screenshots of the Standalone window under Xvfb (build/screenshots)"
scripts/screenshots.sh build

echo "== all tests (release)"
cd build
ctest -j"$jobs" --output-on-failure
