#!/bin/sh
# Side by side with Hamlib: its dummy rig behind its Kenwood front end on a pseudo-terminal
# (hamlib_peer.sh), and WIN-ZOL's CAT code (station-cat-tool) on the other end with the
# shipped TS-590 description, as the logging screen would use it. What WIN-ZOL sets must
# read back through rigctl, and the frequency and mode that rigctl sets must show up in
# WIN-ZOL's reading, in the logbook's words. Skipped (exit 77) where the programs are
# missing.
#   hamlib_side_by_side.sh <station-cat-tool> <TS-590.RIG>
set -u
tool=$1
description=$2
here=$(dirname "$0")
work=$(mktemp -d)
cleanup() {
  "$here/hamlib_peer.sh" stop "$work/peer"
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log "$work"/peer/*.log; do [ -f "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

"$here/hamlib_peer.sh" start "$work/peer"
status=$?
[ $status -eq 0 ] || exit $status
peer() { "$here/hamlib_peer.sh" "$@" ; }

mkdir -p "$work/home/Rigs"
cp "$description" "$work/home/Rigs/TS-590.RIG"
printf '[Serial Devices]\r\nCOM1=%s\r\n' "$work/peer/ours" >"$work/home/WIN-ZOL.INI"
export WINZOL_HOME="$work/home"

"$tool" TS-590 4800 set 14.074 >"$work/tool.log" 2>&1 || fail "WIN-ZOL could not set the frequency"
sleep 0.5
got=$(peer rigctl "$work/peer" f)
[ "$got" = 14074000 ] || fail "rigctl reads $got after WIN-ZOL set 14.074 MHz"

# The dummy's frequency and mode, read by WIN-ZOL; its RTTY, which the front end reports
# as FSK, reads back as FSK, and the QSO's nine characters of frequency keep the hundreds
# of hertz above 100 MHz.
for case in "7030000 CW 7.030.00 CW" "3790000 LSB 3.790.00 LSB" "14080000 RTTY 14.080.00 FSK" \
            "28450000 USB 28.450.00 USB" "145500000 FM 145.500.0 FM" "7150000 AM 7.150.00 AM"; do
  set -- $case
  peer rigctl "$work/peer" F "$1" || fail "rigctl could not set $1 Hz"
  peer mode "$work/peer" "$2" || fail "rigctl could not set $2"
  reading=$("$tool" TS-590 4800 read 2>>"$work/tool.log") || fail "WIN-ZOL read nothing: $reading"
  [ "$reading" = "$3 $4" ] || fail "WIN-ZOL reads \"$reading\" after rigctl set $1 Hz $2, not \"$3 $4\""
done
echo "PASS: WIN-ZOL set 14.074 MHz, rigctl read $got; six frequencies and modes set by rigctl read back by WIN-ZOL"
