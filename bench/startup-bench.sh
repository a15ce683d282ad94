#!/usr/bin/env bash
# Start-up as a user sees it, on a real X server (Xvfb), side by side with a peer Qt serial
# terminal (cutecom, installed by scripts/bootstrap), all in the same run:
#   - quarrant-liquid of a fresh user with default settings (File New on COM1),
#   - quarrant-liquid --device tcp:ADDR on the device simulator,
#   - cutecom of a fresh user.
# Each is started RUNS times (default 5) by bench/window-ready.c, which reports the time until
# the first top-level window is mapped, the time until the program is idle after that (its
# window painted, its event loop waiting), and its resident memory then. Prints the medians
# and the ratio to the peer (aim: no slower than the peer, resident memory below it). A report
# only: missing an aim does not fail. BUILD_DIR: build.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" --target quarrant-liquid quarrant-devsim >/dev/null

. scripts/devsim-lib.sh
WORK=$(mktemp -d)
XVFB_PID=""
cleanup() {
  devsim_stop
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

cc -std=c11 -O2 -o "$WORK/window-ready" bench/window-ready.c -lX11
devsim_start "$BUILD_DIR/src/quarrant-devsim" "$WORK"

# A display of our own, on the first free number, with no window manager.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.err" &
XVFB_PID=$!
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
if [ ! -s "$WORK/display" ]; then
  echo "startup-bench: Xvfb did not start:" >&2
  cat "$WORK/xvfb.err" >&2
  exit 1
fi
export DISPLAY=":$(cat "$WORK/display")"
unset QT_QPA_PLATFORM QUARRANT_STARTUP_PROBE
# A rendezvous name of its own, so no running instance takes over a start.
export USER="startup-bench-$$"

APP="$BUILD_DIR/src/quarrant-liquid"
NAMES=("quarrant-liquid" "quarrant-liquid --device" "cutecom")
COMMANDS=("$APP" "$APP --device tcp:$DEVSIM_ADDR" "cutecom")
if ! command -v cutecom >/dev/null; then
  echo "startup-bench: cutecom is not installed (scripts/bootstrap installs it); no peer to compare" >&2
  unset 'NAMES[2]' 'COMMANDS[2]'
fi

for i in $(seq 1 "$RUNS"); do
  for k in "${!COMMANDS[@]}"; do
    # Settings of a fresh user, so the runs neither read nor change the caller's.
    rm -rf "$WORK/config"
    # shellcheck disable=SC2086 # the command line is split into its words on purpose
    if ! XDG_CONFIG_HOME="$WORK/config" "$WORK/window-ready" ${COMMANDS[$k]} >"$WORK/run.out" 2>"$WORK/run.err"; then
      echo "run $i, ${NAMES[$k]}: no measurement:" >&2
      tail -3 "$WORK/run.err" >&2
      continue
    fi
    sed -n 's/^window-ready: mapped-ms=\([0-9.-]*\) ready-ms=\([0-9.-]*\) vmrss-kb=\([0-9-]*\) vmhwm-kb=\([0-9-]*\)$/\1 \2 \3 \4/p' \
      "$WORK/run.out" >>"$WORK/results.$k"
  done
done

# median of column $2 of file $1
median() {
  cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan"; exit } print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-26s %5s %12s %12s %12s %12s\n' "program ($RUNS runs, Xvfb)" runs "mapped ms" "ready ms" "RSS MB" "peak MB"
declare -A READY RSS
for k in "${!COMMANDS[@]}"; do
  f="$WORK/results.$k"
  [ -s "$f" ] || { printf '%-26s %5s\n' "${NAMES[$k]}" 0; continue; }
  READY[$k]=$(median "$f" 2)
  RSS[$k]=$(median "$f" 3)
  printf '%-26s %5d %12.1f %12.1f %12.1f %12.1f\n' "${NAMES[$k]}" "$(wc -l <"$f")" "$(median "$f" 1)" "${READY[$k]}" \
    "$(awk -v k="${RSS[$k]}" 'BEGIN { print k / 1024 }')" "$(awk -v k="$(median "$f" 4)" 'BEGIN { print k / 1024 }')"
done
if [ -n "${READY[2]:-}" ]; then
  for k in 0 1; do
    [ -n "${READY[$k]:-}" ] || continue
    awk -v n="${NAMES[$k]}" -v r="${READY[$k]}" -v pr="${READY[2]}" -v m="${RSS[$k]}" -v pm="${RSS[2]}" 'BEGIN {
      printf "%s / cutecom: ready %.2fx (%s), resident memory %.2fx (%s)\n", n, r / pr,
        (r <= pr) ? "no slower than the peer" : "SLOWER than the peer", m / pm,
        (m < pm) ? "below the peer" : "NOT below the peer" }'
  done
fi
