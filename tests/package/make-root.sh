#!/usr/bin/env bash
# Makes the clean Debian root the package install test installs the package into: Debian's apt
# variant (essential packages and apt) of the machine's own release, made with mmdebstrap and
# kept in the build folder as a tarball named after the options it is made with, so it is made
# once per build folder. It needs nothing of the build, so ./test starts it beside the build;
# the install test runs it again, which waits for a run still making the root (a lock) and then
# finds the tarball. Prints the tarball's path.
# Exits 0 with the root made, 77 when no package registry could be reached, 1 on other failures.
# Usage: make-root.sh BUILD_DIR
set -euo pipefail
mkdir -p "$1"
BUILD=$(cd "$1" && pwd)
CACHE="$BUILD/package-install"
SUITE=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
SKIPPED=77
# What apt and mmdebstrap say when a registry cannot be reached.
FETCH_ERRORS='Failed to fetch|Unable to fetch|Temporary failure resolving|Could not resolve|Could not connect|Unable to connect|Connection timed out|Network is unreachable'

mkdir -p "$CACHE"
# apt's package lists are kept so that installing needs no update. The validity checks of the
# Release files are off as on this machine's own apt: the registry reached here may serve a
# snapshot past its dates.
ROOT_OPTIONS=(--variant=apt --skip=cleanup/apt/lists
  '--aptopt=Acquire::Check-Valid-Until "false"' '--aptopt=Acquire::Check-Date "false"')
KEY=$(printf '%s\n' "$SUITE" "${ROOT_OPTIONS[@]}" | sha256sum | cut -c1-12)
TARBALL="$CACHE/root-$SUITE-$KEY.tar"

exec 9>"$CACHE/root.lock"
flock 9
if [ ! -f "$TARBALL" ]; then
  echo "package install test: making a clean $SUITE root (once per build folder)" >&2
  rm -f "$CACHE"/root-*.tar "$CACHE/root.partial.tar"
  if ! TMPDIR="$CACHE" mmdebstrap "${ROOT_OPTIONS[@]}" "$SUITE" "$CACHE/root.partial.tar" >"$CACHE/mmdebstrap.log" 2>&1; then
    log=$(cat "$CACHE/mmdebstrap.log")
    rm -f "$CACHE/root.partial.tar"
    if grep -qE "$FETCH_ERRORS" <<<"$log"; then
      echo "package install test: the clean root could not be made: no package registry reachable (see $CACHE/mmdebstrap.log)" >&2
      exit "$SKIPPED"
    fi
    echo "$log" >&2
    echo "package install test: mmdebstrap failed" >&2
    exit 1
  fi
  # Renamed only when complete: an interrupted run leaves no half root to be taken as the cache.
  mv "$CACHE/root.partial.tar" "$TARBALL"
fi
echo "$TARBALL"
