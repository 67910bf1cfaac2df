#!/usr/bin/env bash
# The GUI's resident memory with the emulated mouse, under Xvfb: 3 s after the window is on the
# screen, then after each page has been shown once, then after SWITCHES more page changes (a leak
# would show as growth there). Targets: at most 40 MB at start, at most 45 MB once every page
# was shown.
#
# Usage: bench/memory.sh [BUILD_DIR]      RUNS=3 (medians printed), SWITCHES=200, ZORVAN_TITLE=Zorvan
# Needs Xvfb, xev, xprop, xwininfo and xdotool; reads /proc.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
program=$(cd "$build/bin" && pwd)/zorvan
title=${ZORVAN_TITLE:-Zorvan}
runs=${RUNS:-3}
switches=${SWITCHES:-200}
settle_s=3
start_target_kb=$((40 * 1024))
pages_target_kb=$((45 * 1024))

[[ -x $program ]] || { echo "no $program: build first" >&2; exit 1; }
# shellcheck source=bench/gui_desktop.sh
source "$here/gui_desktop.sh"
start_display

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
mb() { awk -v kb="$1" 'BEGIN {printf "%.1f", kb / 1024}'; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

declare -a at_start after_pages after_switches
for ((run = 1; run <= runs; ++run)); do
    launch
    wait_for_window
    window_origin
    sleep "$settle_s"
    start=$(rss_kb)
    steps=""
    for n in 1 2 3 0; do
        show_page "$n"
        sleep 1
        steps+=" $(mb "$(rss_kb)")"
    done
    pages=$(rss_kb)
    for ((i = 0; i < switches; ++i)); do
        show_page $((i % 4))
        sleep 0.02
    done
    sleep 1
    switched=$(rss_kb)
    xdotool mousemove 0 0
    end_program
    at_start+=("$start"); after_pages+=("$pages"); after_switches+=("$switched")
    printf 'run %d: %s MB at start, after DPI, macro, lighting, buttons page:%s MB, after %d more changes %s MB\n' \
        "$run" "$(mb "$start")" "$steps" "$switches" "$(mb "$switched")"
done

start=$(printf '%s\n' "${at_start[@]}" | median)
pages=$(printf '%s\n' "${after_pages[@]}" | median)
switched=$(printf '%s\n' "${after_switches[@]}" | median)
printf 'median of %d runs: %s MB at start (target 40), %s MB after every page (target 45), %s MB after %d changes\n' \
    "$runs" "$(mb "$start")" "$(mb "$pages")" "$(mb "$switched")" "$switches"
(( start <= start_target_kb && pages <= pages_target_kb )) || { echo "ABOVE TARGET"; exit 3; }
