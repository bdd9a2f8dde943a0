#!/bin/sh
# Installs the Debian packages the build and the tests need, when run as root
# and something is missing. As another user it only says what is missing.
set -e
need=""
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for p in "$@"; do
  have "$p" || need="$need $p"
done
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$need" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null || true
  apt-get install -y -qq --no-install-recommends $need >/dev/null
else
  echo "Missing Debian packages:$need (install them as root)" >&2
  exit 1
fi
