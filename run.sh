#!/bin/sh
# Builds Vantrex and starts it, passing the command-line words through; the
# companion vantrex-tool is built beside it. "./run.sh demo [WORDS]" starts
# the program on a logger simulator that holds a sample file, so that
# ReadLogger receives it without any hardware.
#
# VANTREX_PREBUILT=DIR takes the programs from the build folder DIR without
# building (the tests use it); VANTREX_DEMO_DIR is the demo's folder
# (build/demo).
set -e
cd "$(dirname "$0")"
here=$(pwd)
build=build/release
if [ -n "$VANTREX_PREBUILT" ]; then
  build=$VANTREX_PREBUILT
else
  scripts/deps.sh g++ cmake make pkg-config libncurses-dev
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREX_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target vantrex vantrex-tool >/dev/null
  if [ -x "$build/tools/vantrex-tool-documents" ]; then
    echo "vantrex-tool is $build/tools/vantrex-tool" >&2
  else
    echo "vantrex-tool is $build/tools/vantrex-tool, without its documents (for plot," \
      "report and xlsx: apt-get install libcairo2-dev libxlsxwriter-dev nlohmann-json3-dev)" >&2
  fi
fi
case $build in /*) ;; *) build=$here/$build ;; esac
cd "$OLDPWD"

if [ "$1" != demo ]; then
  exec "$build/app/vantrex" "$@"
fi
shift

# The demo: the simulator plays the sample on a pseudo-terminal, again for
# every read, and the program works in the demo folder, where it saves.
demo=${VANTREX_DEMO_DIR:-$here/build/demo}
mkdir -p "$demo"
rm -f "$demo/com1"
"$build/tools/vantrex-tool" simulate --pty-link "$demo/com1" --wait-xon --pace \
  --from "$here/scripts/demo/COLDROOM.LBN" --repeat 1000 >"$demo/simulator.log" 2>&1 &
simulator=$!
trap 'kill $simulator 2>/dev/null || true' EXIT
trap 'exit 1' INT TERM HUP
tries=0
while [ ! -e "$demo/com1" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 $simulator 2>/dev/null; then
    cat "$demo/simulator.log" >&2
    exit 1
  fi
  sleep 0.05
done
echo "Demo: choose ReadLogger; the sample arrives from the simulator. Saved files go to $demo." >&2
cd "$demo"
status=0
VANTREX_COM1="$demo/com1" "$build/app/vantrex" "$@" || status=$?
exit $status
