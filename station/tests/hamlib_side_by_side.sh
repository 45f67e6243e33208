#!/bin/sh
# Side by side with Hamlib: rigctld runs its dummy rig, rigctlcom makes it look like a rig
# with a text CAT protocol on one end of a socat pseudo-terminal pair, and WIN-ZOL's CAT
# code (station-cat-tool) drives the other end with a description of that protocol. What
# WIN-ZOL sets must read back through rigctl, and what rigctl sets must show up in
# WIN-ZOL's reading. Skipped (exit 77) where the programs are missing.
#
# The description reads the frequency with "FA;" alone: the rigctlcom of Debian 12 ends
# when it is asked for the mode ("MD;", "IF;") through its network backend.
#   hamlib_side_by_side.sh <station-cat-tool>
set -u
tool=$1
for program in rigctld rigctlcom rigctl socat; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "SKIP: $program is not installed (Debian packages libhamlib-utils and socat)"
    exit 77
  fi
done

work=$(mktemp -d)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $log"; cat "$log"; done
  exit 1
}

port=$((20000 + $$ % 20000))
rigctld -m 1 -T 127.0.0.1 -t "$port" >"$work/rigctld.log" 2>&1 &
pids="$pids $!"
socat pty,raw,echo=0,link="$work/ours" pty,raw,echo=0,link="$work/emulated" >"$work/socat.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 50); do
  [ -e "$work/ours" ] && [ -e "$work/emulated" ] && rigctl -m 2 -r "127.0.0.1:$port" f >/dev/null 2>&1 && break
  sleep 0.1
done
[ -e "$work/ours" ] || fail "socat made no pseudo-terminal pair"
rigctlcom -m 2 -r "127.0.0.1:$port" -R "$work/emulated" -S 4800 >"$work/rigctlcom.log" 2>&1 &
pids="$pids $!"
sleep 1

mkdir -p "$work/home/Rigs"
# Name, poll interval, no acknowledge, no echo, no initialisation, text; the frequency
# read (FA; answering FA + 11 digits + ;), no mode read; the frequency set as FA...;.
printf '%s\r\n' "RIGCTLCOM EMULATION" 0.5 "" 0 "" S "" - "FA;" 14 3 11 "" "" - "" "" "" "" "" \
  "" "" "" "" "" "" - "FA00000000000;" 3 11 >"$work/home/Rigs/EMULATED.RIG"
printf '[Serial Devices]\r\nCOM1=%s\r\n' "$work/ours" >"$work/home/WIN-ZOL.INI"
export WINZOL_HOME="$work/home"

"$tool" EMULATED 4800 set 14.074 >"$work/tool.log" 2>&1 || fail "WIN-ZOL could not set the frequency"
sleep 0.5
got=$(rigctl -m 2 -r "127.0.0.1:$port" f)
[ "$got" = 14074000 ] || fail "rigctl reads $got after WIN-ZOL set 14.074 MHz"

rigctl -m 2 -r "127.0.0.1:$port" F 7030000 || fail "rigctl could not set the frequency"
reading=$("$tool" EMULATED 4800 read 2>>"$work/tool.log") || fail "WIN-ZOL read nothing: $reading"
case "$reading" in
  7.030.00*) ;;
  *) fail "WIN-ZOL reads \"$reading\" after rigctl set 7.030 MHz" ;;
esac
echo "PASS: WIN-ZOL set 14.074 MHz, rigctl read $got; rigctl set 7.030 MHz, WIN-ZOL read $reading"
