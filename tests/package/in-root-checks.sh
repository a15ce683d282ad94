#!/bin/bash
# Runs inside the clean root where install-test.sh installed the package, as root in /root, with
# only the loopback network: each program answers --version; the simulator is read, one program
# code written back with verification and the change history lists that write, all through the
# command-line tool; the desktop application, offscreen against the simulator, runs its
# self-check (every toolbar picture drawn, the user manual found where Help looks for it, F1
# opening that installed manual at an anchor it has) and saves a picture of its window as /tmp/main-window.png. A failed check is reported and the
# others still run, so one run shows everything the installation lacks.
# Usage: in-root-checks.sh VERSION
set -euo pipefail
VERSION=$1
cd /root
FAILED=0
fail() { echo "in the clean root: FAILED: $*" >&2; FAILED=$((FAILED + 1)); }

for p in quarrant quarrant-liquid quarrant-devsim; do
  got=$("$p" --version) || fail "$p --version failed"
  [ "$got" = "Quarrant Liquid $VERSION" ] || fail "$p --version answered '$got'"
done
echo "in the clean root: every program answers Quarrant Liquid $VERSION"

quarrant-devsim --tcp 127.0.0.1 >/tmp/sim.out 2>/tmp/sim.err &
SIM=$!
# Its "ready" line says it listens; the wait is bounded, a simulator that stops ends it at once.
for _ in $(seq 1 600); do
  if grep -q '^ready' /tmp/sim.out || ! kill -0 "$SIM" 2>/dev/null; then break; fi
  sleep 0.1
done
grep -q '^ready' /tmp/sim.out || { cat /tmp/sim.err >&2; fail "the simulator did not start"; exit 1; }
DEVICE=tcp:127.0.0.1

# Sampler Pace (section 5, code 143) changed and written back, checked by reading it again.
if ! quarrant read --device "$DEVICE" -o device.qcf; then
  fail "quarrant read failed"
elif ! quarrant set device.qcf 5 143 17; then
  fail "quarrant set failed"
elif ! quarrant write device.qcf --device "$DEVICE" --codes 5/143 --verify; then
  fail "quarrant write --verify failed"
elif ! history=$(quarrant history --device "$DEVICE" --json); then
  fail "quarrant history failed"
elif ! grep -qE '"code": *143\b' <<<"$history"; then
  fail "the change history lacks the write of code 143: $history"
else
  echo "in the clean root: read, write --verify and history through the command-line tool"
fi

status=0
QT_QPA_PLATFORM=offscreen QUARRANT_SELF_CHECK=1 QUARRANT_SELF_CHECK_PICTURE=/tmp/main-window.png \
  timeout 180 quarrant-liquid --device "$DEVICE" >/tmp/app.out 2>/tmp/app.err || status=$?
cat /tmp/app.out
if [ "$status" -ne 0 ]; then
  cat /tmp/app.err >&2
  fail "the desktop application's self-check failed (exit $status)"
fi
manual=$(sed -n 's/^self-check: manual: //p' /tmp/app.out)
if [ "$manual" != /usr/share/doc/quarrant-liquid/manual.html ]; then
  fail "Help looks for the manual at '$manual'"
elif [ ! -s "$manual" ]; then
  fail "the manual $manual is empty"
fi
help=$(sed -n 's/^self-check: help: //p' /tmp/app.out)
case "$help" in
  file:///usr/share/doc/quarrant-liquid/manual.html#topic-*) ;;
  *) fail "F1 does not open the installed manual at a topic ('$help')" ;;
esac
device=$(sed -n 's/^self-check: device: //p' /tmp/app.out)
case "$device" in online|online-arm|read-only) ;; *) fail "the application did not reach the simulator ('$device')" ;; esac

kill "$SIM"
wait "$SIM" 2>/dev/null || true
[ "$FAILED" -eq 0 ] || exit 1
echo "in the clean root: all checks passed"
