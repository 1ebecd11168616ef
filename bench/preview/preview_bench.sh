#!/usr/bin/env bash
# Preview benchmarks, as medians of several runs under a private Xvfb:
#   1. start-up to window mapped, and resident memory, of the program in the view "E/T" and in the view "P"
#      (through an Option.dat beside the executable; the one there before is put back afterwards);
#   2. the same for a small window of the refresh timer: plain; plain with a menu bar and a line of Japanese text
#      (what showing any text costs a start: fontconfig, the font list, one font); with Qt::AA_ShareOpenGLContexts
#      set before QApplication (what that would cost every start, which is why the web view module sets up the
#      shared context itself when it is loaded); and with the preview shown at start, engine processes included;
#   3. the time from a preview refresh to the page's load finished: the first (module loaded, engine started)
#      and warm ones.
#
# Usage: bench/preview/preview_bench.sh [-n RUNS] [PATH/TO/quorvel2]
#   The refresh timer quorvel_preview_bench is taken from beside quorvel2 (build it with -DQUORVEL_BUILD_BENCH=ON);
#   parts it cannot find are skipped with a note.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
STARTBENCH="$HERE/../../../shared/tools/startbench.sh"
RUNS=5
while getopts n: opt; do
  case $opt in
    n) RUNS=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
PROGRAM=$(realpath "${1:-$HERE/../../build/bin/quorvel2}")
BIN=$(dirname "$PROGRAM")
TIMER="$BIN/quorvel_preview_bench"
[ -x "$STARTBENCH" ] || { echo "missing $STARTBENCH" >&2; exit 2; }

# Picks a display number nobody uses.
free_display() {
  local d
  for d in $(seq "$1" $(($1 + 50))); do
    [ -e "/tmp/.X$d-lock" ] || { echo "$d"; return; }
  done
  echo "no free X display" >&2; exit 2
}

# Prints "map_ms=… main_rss_kb=… tree_rss_kb=… tree_pss_kb=… processes=…" from startbench's median line.
start_medians() {  # $1 label, rest: command
  local label=$1 out med
  shift
  out=$("$STARTBENCH" -n "$RUNS" -d "$(free_display 90)" -l "$label" -- "$@") || { echo "$label: failed" >&2; return 1; }
  med=$(grep "^$label,median," <<<"$out")
  IFS=, read -r _ _ map rss trss tpss n <<<"$med"
  printf '%-24s map_ms=%s main_rss_kb=%s tree_rss_kb=%s tree_pss_kb=%s processes=%s\n' \
    "$label" "$map" "$rss" "$trss" "$tpss" "$n"
}

OPTION="$BIN/Option.dat"
SAVED=""
restore_option() {
  if [ -n "$SAVED" ]; then mv -f "$SAVED" "$OPTION"; else rm -f "$OPTION"; fi
}
write_option() {  # $1 view code
  printf 'load\r\n%s\r\nload\r\n9630\r\n4750\r\nok\r\n\r\n' "$1" >"$OPTION"
}

echo "== 1. start-up of $PROGRAM (runs: $RUNS)"
if [ -x "$PROGRAM" ]; then
  if [ -e "$OPTION" ]; then SAVED=$(mktemp); cp -p "$OPTION" "$SAVED"; fi
  trap restore_option EXIT
  for view in E/T P; do
    write_option "$view"
    start_medians "start-${view//\//}" "$PROGRAM"
  done
  restore_option
  trap - EXIT
else
  echo "no program at $PROGRAM: skipped"
fi

echo "== 2. a small window: plain, with text, with Qt::AA_ShareOpenGLContexts, with the preview shown at start"
if [ -x "$TIMER" ]; then
  start_medians "plain-window" "$TIMER" --idle
  start_medians "plain-window-text" "$TIMER" --idle --text
  start_medians "plain-window-sharegl" "$TIMER" --share-gl --idle
  start_medians "window-with-preview" "$TIMER" --idle --preview
else
  echo "no $TIMER: skipped"
fi

echo "== 3. refresh until the page's load finished (runs: $RUNS, 10 warm refreshes each)"
if [ -x "$TIMER" ]; then
  DNUM=$(free_display 140)
  WORK=$(mktemp -d)
  Xvfb ":$DNUM" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  trap 'kill "$XPID" 2>/dev/null; wait "$XPID" 2>/dev/null; rm -rf "$WORK"' EXIT
  for _ in $(seq 100); do xdpyinfo -display ":$DNUM" >/dev/null 2>&1 && break; sleep 0.05; done
  for i in $(seq "$RUNS"); do
    DISPLAY=":$DNUM" HOME="$WORK" XDG_RUNTIME_DIR="$WORK" QT_QPA_PLATFORM=xcb "$TIMER" --refreshes 10 \
      >>"$WORK/times" 2>>"$WORK/timer.log" || { echo "run $i failed (see below)" >&2; tail -5 "$WORK/timer.log" >&2; }
  done
  median() { sort -n | awk '{v[NR]=$1} END {if (!NR) print "-"; else if (NR%2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2]+v[NR/2+1])/2}'; }
  first=$(sed -n 's/.*first_ms=\([0-9.]*\).*/\1/p' "$WORK/times" | median)
  warm=$(sed -n 's/.*warm_ms=\([0-9.]*\).*/\1/p' "$WORK/times" | median)
  printf '%-24s first_ms=%s warm_ms=%s\n' "refresh-to-loaded" "$first" "$warm"
else
  echo "no $TIMER: skipped"
fi
