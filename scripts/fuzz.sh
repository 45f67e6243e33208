#!/usr/bin/env bash
# Runs every fuzz target of fuzz/ for the given number of minutes (10 when none is given),
# side by side (FUZZ_JOBS at a time, all of them when it is not set), with clang's
# libFuzzer under AddressSanitizer and UBSan. Undefined behaviour stops a target as a crash
# does, so that its input is kept. Each target starts from its seed corpus and the inputs
# that once failed; what it finds is written to build/fuzz/findings/. Installs clang and
# its fuzzer runtime when they are missing. Names after the minutes run only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-10}"
[ $# -gt 0 ] && shift
targets=(keys settings logbook notes prefixlib oldlayout interface contest keyerlink restore)
# The readers of the other outside files.
targets+=(states dxccnum entitylists multtable bandplan datamode tracklabels spotlist callnotes cwmemories mergesource)
targets+=(awardfiles iotalib countieslib)
# The rig's description files and its replies.
targets+=(rigfile rigreply)
# The station's own files: band data tables, CW memories, rotator descriptions; the rig
# poll's collection of a rig's bytes; the voice keyer's message files.
targets+=(stationfiles rigpoll voicewav)
# The replies and records of the callsign look-up's sources.
targets+=(callbookreply hamcallrecord cdrecords masterlog golistreply)
# The cluster's readers of a node's text and of the macro files.
targets+=(spots terminal macros)
# The layout files of the dedicated label printer.
targets+=(labellayout)
# The logbook search's patterns and search tables.
targets+=(searchpattern searchtable)
# LogSender's replies, GearCodes' EQUIPMENT.INI, FILE-ZOL's ADIF reader.
targets+=(uploadreply equipment adif)
# FILE-ZOL's readers of comma, tabular, GEMRADIO/KAGOLD files and LogMaster logs.
targets+=(commas tabular commaloggers logmaster)
# FILE-ZOL's readers of dBASE tables, ARIES-2 logbooks, CT and NA contest logs and
# other loggers' record files.
targets+=(dbase aries ct na recordfiles)
# FILE-ZOL's import of Junior logbooks, its clean-up and its exports of logbooks of any content.
targets+=(junior cleanlog exports)
# The companions: what MixW sends DigiBridge, DigiBridge.INI, a mail server's replies,
# LOGSENDER.INI.
targets+=(ddeconversation digibridgeini smtpreply logsenderini)
# The write-back journal a crash leaves beside a logbook; text pasted into a field; the
# journals of a logbook's renames, replacements and deletions.
targets+=(writeback paste filesets)
# FILE-ZOL's table of prefix keys; a redirect's address from a web server.
targets+=(prefixkeys redirect)
[ $# -gt 0 ] && targets=("$@")
jobs="${FUZZ_JOBS:-${#targets[@]}}"

missing=()
command -v clang++ >/dev/null || missing+=(clang)
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || missing+=(libclang-rt-14-dev)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y "${missing[@]}"; else sudo apt-get install -y "${missing[@]}"; fi
fi

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZOL_FUZZ=ON -DZOL_TESTS=OFF -DZOL_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/findings
scratch="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
status=0
running=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  cp -n fuzz/corpus/"$t"/* "build/fuzz/corpus/$t/" 2>/dev/null || true
  # Absolute paths: the program changes its working folder. The program folders of the
  # targets go to memory when it can, where the many small crash-safe writes cost little.
  # The inputs that once failed join the corpus (a target may have none yet).
  inputs=("$PWD/build/fuzz/corpus/$t")
  [ -d "fuzz/regressions/$t" ] && inputs+=("$PWD/fuzz/regressions/$t")
  TMPDIR="$scratch" ZOL_SOURCE_DIR="$PWD" "build/fuzz/fuzz/fuzz_$t" -max_total_time=$((minutes * 60)) -timeout=10 \
    -rss_limit_mb=4096 -artifact_prefix="$PWD/build/fuzz/findings/$t-" "${inputs[@]}" \
    > "build/fuzz/$t.log" 2>&1 &
  running+=($!)
  if [ ${#running[@]} -ge "$jobs" ]; then
    wait "${running[0]}" || status=1
    running=("${running[@]:1}")
  fi
done
for pid in "${running[@]}"; do wait "$pid" || status=1; done
for t in "${targets[@]}"; do
  printf '%-12s %s\n' "$t" "$(grep -Eo '#[0-9]+[[:space:]]+DONE.*|stat::number_of_executed_units: [0-9]+' "build/fuzz/$t.log" | tail -1)"
done
ls build/fuzz/findings/ 2>/dev/null | sed 's/^/finding: /'
exit $status
