#!/usr/bin/env bash
# Fleet read against one device alone: starts a simulated site of N devices (default 100) with
# a reply latency of 5 ms, times `quarrant fleet read` of the first device alone and of all N
# in the same run (--jobs N, so every device has its own worker), and prints both times and
# their ratio against the aim (at most 1.5). A report only: missing the aim does not fail.
# BUILD_DIR: build. FLEET_BENCH_BASE: the site's first loopback address (127.0.9.1).
set -euo pipefail
cd "$(dirname "$0")/.."
COUNT=${1:-100}
BUILD_DIR=${BUILD_DIR:-build}
BASE=${FLEET_BENCH_BASE:-127.0.9.1}
if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" --target quarrant quarrant-devsim >/dev/null

WORK=$(mktemp -d)
SIM_PID=
trap '[ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null; rm -rf "$WORK"' EXIT INT TERM
"$BUILD_DIR/src/quarrant-devsim" --tcp "$BASE" --tcp-port 0 --count "$COUNT" --latency-ms 5 >"$WORK/ready" 2>"$WORK/sim.err" &
SIM_PID=$!
for _ in $(seq 100); do grep -q '^ready' "$WORK/ready" 2>/dev/null && break; sleep 0.1; done
grep -q '^ready' "$WORK/ready" || { echo "the simulator did not start: $(cat "$WORK/sim.err")" >&2; exit 1; }

# Every "tcp=ADDR:PORT" of the ready line becomes one device of the fleet file.
fleet() { # FILE MAX
  grep -o 'tcp=[0-9.]*:[0-9]*' "$WORK/ready" | head -n "$2" |
    awk -F'[=]' 'BEGIN { printf "{\"devices\": [" } { printf "%s{\"name\": \"arm%d\", \"device\": \"tcp:%s\"}", (NR > 1 ? ", " : ""), NR, $2 } END { print "]}" }' >"$1"
}
fleet "$WORK/one.json" 1
fleet "$WORK/all.json" "$COUNT"

seconds() { # FLEET OUTDIR
  local start end
  start=$(date +%s.%N)
  "$BUILD_DIR/src/quarrant" fleet read "$1" -o "$2" --jobs "$COUNT" >"$WORK/summary.txt" || { cat "$WORK/summary.txt" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
ONE=$(seconds "$WORK/one.json" "$WORK/one")
ALL=$(seconds "$WORK/all.json" "$WORK/all")
RATIO=$(echo "$ALL / $ONE" | bc -l)
printf 'fleet read, 5 ms latency: 1 device %.2f s, %d devices %.2f s, ratio %.2f (aim: at most 1.50)\n' "$ONE" "$COUNT" "$ALL" "$RATIO"
