#!/bin/sh
# Hamlib's dummy rig behind a Kenwood CAT front end on a pseudo-terminal, for the tests
# that run WIN-ZOL's CAT code against a rig that is not our own simulator:
#
#   rigctld -m 1 (the dummy rig, with PTT answered by the rig) on a TCP port of 127.0.0.1;
#   socat, a pseudo-terminal pair: WIN-ZOL opens one end, the front end the other;
#   rigctlcom -m 2, the front end: it answers the commands of a Kenwood rig (FA; MD; IF;
#   ID; FB; FA...;) on its end by asking rigctld.
#
#   hamlib_peer.sh start <folder>   starts them; <folder>/ours is WIN-ZOL's end of the
#                                   pair, <folder>/port the port of rigctld. Exit 77 where
#                                   the programs are missing (Debian packages
#                                   libhamlib-utils and socat), 1 when they did not start.
#   hamlib_peer.sh mode <folder> <mode>
#                                   sets the dummy's mode (USB, CW, RTTY ...) through rigctl.
#   hamlib_peer.sh rigctl <folder> <rigctl command...>
#                                   any other rigctl command (f, F 7030000, m ...).
#   hamlib_peer.sh stop <folder>    ends them.
#
# What the front end of Debian 12's Hamlib (4.5.4) does not do, and how this copes:
# - It ends when asked for the mode (MD; or IF;) while the rig's passband is a width in
#   hertz: it looks up a table of filter widths with the passband as the index. Every
#   mode is therefore set with a passband of 1 Hz, which lies inside that table.
# - IF; is answered only when rigctld answers for PTT: rigctld runs with "-P RIG".
# - MD<n>; does not set the mode: it only answers. WIN-ZOL's mode commands reach the
#   front end but cannot be seen on the dummy; its frequency commands (FA...;) can.
set -u
action=$1
folder=$2

rigctl_to() {
  rigctl -m 2 -r "127.0.0.1:$(cat "$folder/port")" "$@"
}

case "$action" in
start)
  for program in rigctld rigctlcom rigctl socat; do
    if ! command -v "$program" >/dev/null 2>&1; then
      echo "SKIP: $program is not installed (Debian packages libhamlib-utils and socat)"
      exit 77
    fi
  done
  mkdir -p "$folder"
  : >"$folder/pids"
  # A free port: rigctld ends at once when it cannot listen on the one tried.
  started=""
  for try in 1 2 3 4 5 6 7 8; do
    port=$((20000 + ($$ * 7 + try * 997) % 30000))
    rigctld -m 1 -P RIG -T 127.0.0.1 -t "$port" >"$folder/rigctld.log" 2>&1 &
    pid=$!
    echo "$port" >"$folder/port"
    for _ in $(seq 30); do
      if rigctl_to f >/dev/null 2>&1; then started=yes; break; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -n "$started" ]; then echo "$pid" >>"$folder/pids"; break; fi
    kill "$pid" 2>/dev/null
  done
  [ -n "$started" ] || { echo "FAIL: rigctld did not start"; cat "$folder/rigctld.log"; exit 1; }
  socat pty,raw,echo=0,link="$folder/ours" pty,raw,echo=0,link="$folder/emulated" >"$folder/socat.log" 2>&1 &
  echo $! >>"$folder/pids"
  for _ in $(seq 50); do
    [ -e "$folder/ours" ] && [ -e "$folder/emulated" ] && break
    sleep 0.1
  done
  [ -e "$folder/ours" ] || { echo "FAIL: socat made no pseudo-terminal pair"; exit 1; }
  rigctl_to M USB 1 >/dev/null || { echo "FAIL: rigctl could not set the dummy's mode"; exit 1; }
  rigctlcom -m 2 -r "127.0.0.1:$(cat "$folder/port")" -R "$folder/emulated" -S 4800 >"$folder/rigctlcom.log" 2>&1 &
  echo $! >>"$folder/pids"
  sleep 1
  kill -0 "$(tail -1 "$folder/pids")" 2>/dev/null || { echo "FAIL: rigctlcom ended"; cat "$folder/rigctlcom.log"; exit 1; }
  ;;
mode)
  rigctl_to M "$3" 1
  ;;
rigctl)
  shift 2
  rigctl_to "$@"
  ;;
stop)
  [ -f "$folder/pids" ] && for pid in $(cat "$folder/pids"); do kill "$pid" 2>/dev/null; done
  rm -f "$folder/pids"
  ;;
*)
  echo "usage: $0 start|mode|rigctl|stop <folder> ..." >&2
  exit 2
  ;;
esac
