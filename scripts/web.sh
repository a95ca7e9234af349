#!/usr/bin/env bash
# Builds the web version of Listavo into build-web/site/ (or $BUILD_DIR/site/):
# index.html and the files beside it, and listavo.js with the WebAssembly
# inside. The folder works opened from disk and on any static web host.
#   --serve [PORT]   then serves the folder on 127.0.0.1 (default port 8642)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-web}
serve=0
port=8642
while (($#)); do
  case "$1" in
    --serve) serve=1; if [[ ${2:-} =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done

for tool in emcmake emcc node; do
  command -v "$tool" >/dev/null || { echo "web.sh: $tool not found; run scripts/setup.sh" >&2; exit 1; }
done
# Debian's emscripten runs its JavaScript tools with the node on the PATH; a
# node from elsewhere does not look in Debian's module folder for them.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# The emulator emcmake would name passes Node a flag that newer versions refuse.
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node)" \
  -DLISTAVO_BUILD_APP=OFF -DLISTAVO_BUILD_TESTS=OFF -DLISTAVO_BUILD_BENCH=OFF >/dev/null
nice cmake --build "$build" -j"$(nproc)" --target listavo_site
echo "Site: $build/site ($(du -sb "$build/site" | cut -f1) bytes)"

if ((serve)); then
  echo "Serving on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site"
fi
