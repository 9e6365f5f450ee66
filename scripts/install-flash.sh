#!/usr/bin/env bash
# Installs the Flash emulator the desktop player ships (npm package
# @ruffle-rs/ruffle, pinned in package.json and package-lock.json) into
# node_modules/ with `npm ci`; the build copies it beside the program.
# Without network the player is built without it (pages show their movies'
# fallback content), so a failure here only warns.
set -uo pipefail
cd "$(dirname "$0")/.."
want=$(sed -n 's/.*"@ruffle-rs\/ruffle": *"\([^"]*\)".*/\1/p' package.json | head -1)
have=$(sed -n 's/.*"version": *"\([^"]*\)".*/\1/p' node_modules/@ruffle-rs/ruffle/package.json 2>/dev/null | head -1)
if [ -n "$want" ] && [ "$want" = "$have" ]; then
  exit 0
fi
if ! npm ci --no-audit --no-fund --ignore-scripts; then
  echo "warning: npm ci failed: the player is built without the Flash emulator" >&2
fi
exit 0
