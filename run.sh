#!/bin/sh
# Builds Vantrex and starts it, passing the command-line words through.
set -e
cd "$(dirname "$0")"
scripts/deps.sh g++ cmake make pkg-config libncurses-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVANTREX_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target vantrex >/dev/null
cd "$OLDPWD"
exec "$(dirname "$0")/build/release/app/vantrex" "$@"
