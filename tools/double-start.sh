#!/usr/bin/env bash
# Starts the planner twice at the same instant, ROUNDS times, on an X display, and checks that each
# time exactly one copy opens its window and the other says that one runs. Each round ends with
# kill -9 of both, so every round also starts over a lock left by a killed copy.
#
#   DISPLAY=:72 tools/double-start.sh PLANDESK PROGRAM_FOLDER [ROUNDS]
#
# PROGRAM_FOLDER is a program folder laid out as build-ci/bin (its data/ copied there); the planner
# runs with DAYWEAVE_HOME set to it. Needs xdotool. Exits 1 at the first round that is wrong.
set -uo pipefail
plandesk=${1:?plandesk}
home=${2:?program folder}
rounds=${3:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DAYWEAVE_HOME=$home ASAN_OPTIONS=detect_leaks=0
refusal='이미 실행중입니다'
good=0
for round in $(seq "$rounds"); do
  go="$work/go"; rm -f "$go"
  # Both wait for the same file and then start together.
  for side in a b; do
    ( while [ ! -e "$go" ]; do :; done; exec "$plandesk" ) >"$work/$side.log" 2>&1 &
    echo $! >"$work/$side.pid"
  done
  sleep 0.2; touch "$go"
  windows=0; refused=0
  for _ in $(seq 150); do
    sleep 0.1
    windows=0; refused=0
    for side in a b; do
      pid=$(cat "$work/$side.pid")
      if grep -q "$refusal" "$work/$side.log"; then
        refused=$((refused + 1))
      elif [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ]; then
        windows=$((windows + 1))
      fi
    done
    [ $((windows + refused)) -ge 2 ] && break
  done
  { for side in a b; do kill -9 "$(cat "$work/$side.pid")"; wait "$(cat "$work/$side.pid")"; done; } 2>/dev/null
  if [ "$windows" -ne 1 ] || [ "$refused" -ne 1 ]; then
    echo "round $round: $windows planner windows, $refused refused starts"
    for side in a b; do echo "--- $side"; cat "$work/$side.log"; done
    exit 1
  fi
  good=$((good + 1))
done
echo "$good of $rounds rounds: exactly one planner window and one refused start"
