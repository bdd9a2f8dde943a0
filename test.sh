#!/bin/sh
# Checks that the sources are formatted, then builds Vantrex and runs every
# test: the unit and end-to-end tests, then the unit tests again in the
# Release build users run, then under AddressSanitizer and
# UndefinedBehaviorSanitizer, then short bounded fuzzing runs. Every build
# here treats warnings as errors.
set -e
cd "$(dirname "$0")"
scripts/deps.sh $(grep -v '^#' scripts/packages.txt)
jobs=$(nproc)
# The tests need every optional part, so a missing library fails here.
required="-DVANTREX_TESTS=ON -DVANTREX_DOCUMENTS=ON -DVANTREX_SQLITE=ON -DVANTREX_POSTGRESQL=ON -DVANTREX_MAIL=ON"

find . \( -path ./build -o -path ./.git \) -prune -o \( -name '*.cc' -o -name '*.h' \) -print |
  xargs clang-format --dry-run -Werror

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREX_WERROR=ON $required >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs" --timeout 600

cmake -S . -B build/release-tests -DCMAKE_BUILD_TYPE=Release -DVANTREX_WERROR=ON $required >/dev/null
cmake --build build/release-tests -j"$jobs"
ctest --test-dir build/release-tests --output-on-failure -j"$jobs" -L unit --timeout 600

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVANTREX_WERROR=ON $required \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs" -L unit --timeout 600

scripts/fuzz.sh "${VANTREX_FUZZ_SECONDS:-20}"
echo "All tests passed."
