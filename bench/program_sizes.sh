#!/usr/bin/env bash
# Sizes of the shipped programs of the win32 build (the i686 product) beside their goals:
#
#   i686 installer.exe: 401,408 bytes (goal <= 409,600): ok
#
# A figure over its goal is printed as such. The exit status is 1 when a program is missing and,
# with --check (the gate of a build), also when a program is over its goal; without it a figure
# over its goal is only reported. Builds nothing: it reads build/win32 (or the folder given). With
# --win64 it also prints the x86_64 programs of build/win64 for comparison, without goals.
# usage: bench/program_sizes.sh [--check] [WIN32_BUILD_DIR] [--win64 WIN64_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
win32=$root/build/win32
win64=""
check=0
while [ $# -gt 0 ]; do
  case $1 in
    --check) check=1; shift ;;
    --win64) win64=${2:?--win64 needs a folder}; shift 2 ;;
    *) win32=$1; shift ;;
  esac
done

# 998400 -> 998,400 (no locale needed)
grouped() { echo "$1" | sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta'; }

status=0
# show LABEL FILE [GOAL_BYTES]
show() {
  local label=$1 file=$2 goal=${3:-} size
  if [ ! -f "$file" ]; then
    echo "$label: missing ($file; build its preset first)"
    status=1
    return
  fi
  size=$(stat -c %s "$file")
  if [ -z "$goal" ]; then
    echo "$label: $(grouped "$size") bytes"
  elif [ "$size" -le "$goal" ]; then
    echo "$label: $(grouped "$size") bytes (goal <= $(grouped "$goal")): ok"
  else
    echo "$label: $(grouped "$size") bytes (goal <= $(grouped "$goal")): over by $(grouped $((size - goal)))"
    if [ "$check" -eq 1 ]; then status=1; fi
  fi
}

show "i686 installer.exe" "$win32/app/installer.exe" $((400 * 1024))
show "i686 Sorlith.exe" "$win32/launcher/Sorlith.exe" $((200 * 1024))
if [ -n "$win64" ]; then
  show "x86_64 installer.exe" "$win64/app/installer.exe"
  show "x86_64 Sorlith.exe" "$win64/launcher/Sorlith.exe"
fi
exit "$status"
