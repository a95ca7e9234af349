#!/usr/bin/env bash
# Installs what is missing, builds, and starts Listavo. With a display the
# window opens (on FILE.prg if given); without one, FILE.prg is converted to
# FILE.html by the command-line converter.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}

if [ -x "$build/app/listavo" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/app/listavo" "$@"
fi
if [ $# -eq 0 ]; then
  [ -x "$build/app/listavo" ] && echo "No display found: the window needs one. The converter works without:" >&2
  exec "$build/cli/listavo-cli" --help
fi
exec "$build/cli/listavo-cli" "$@"
