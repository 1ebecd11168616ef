#!/usr/bin/env bash
# What the user feels, measured from outside the real program under a private Xvfb with the X client `feel`:
#   1. keys, from their injection to the first repaint of the text area: typed in the value box (the edited rule
#      at the end of the sheet, on screen) and typed in the text box at that rule, at 30 K, 300 K and 3 M
#      characters, beside a bare Qt text box holding the same text, all in the same rounds;
#   2. starts: to the window mapped, and first painted, in the view "E/T" and in the view "P"; to the sample page
#      painted, in "P" from the start and after F8 in a window started in "E/T"; how many top-level windows the process mapped (a
#      window made anew for the web engine counts twice); the share of a core the process tree uses while nothing
#      happens with the preview shown ("P" after F8, "P", and "T/P" with the caret blinking in the text box).
# The program's Option.dat and Recent.dat beside it are written for each run; its State.ini and recovery copies are
# set aside, and everything is put back afterwards. The program is ended with SIGKILL, so that it leaves no
# recovery copy to offer at the next start.
#
# Usage: bench/feel/feel_bench.sh [-r ROUNDS] [-k KEYS] [-i IDLE_S] [PATH/TO/quorvel2]
#   feel and bench_bare_textbox are taken from beside quorvel2 (build with -DQUORVEL_BUILD_BENCH=ON). -k 0 leaves
#   the keys out, -i 0 the starts.
# Output: one "label,value" line per key or start, then medians and the ratios to the bare text box.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
ROUNDS=3 KEYS=30 IDLE=10
while getopts r:k:i: opt; do
  case $opt in
    r) ROUNDS=$OPTARG ;; k) KEYS=$OPTARG ;; i) IDLE=$OPTARG ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
PROGRAM=$(realpath "${1:-$HERE/../../build/bin/quorvel2}")
BIN=$(dirname "$PROGRAM")
FEEL="$BIN/feel" BARE="$BIN/bench_bare_textbox"
for f in "$PROGRAM" "$FEEL" "$BARE"; do [ -x "$f" ] || { echo "missing $f" >&2; exit 2; }; done
for t in Xvfb xdpyinfo; do command -v $t >/dev/null || { echo "missing $t" >&2; exit 2; }; done

WORK=$(mktemp -d)
mkdir -p "$WORK/home" "$WORK/run" && chmod 700 "$WORK/run"
OPTION="$BIN/Option.dat" RECENT="$BIN/Recent.dat" STATE="$BIN/State.ini"
for f in "$OPTION" "$RECENT" "$STATE"; do [ -e "$f" ] && mv -f "$f" "$WORK/saved-$(basename "$f")"; done
mkdir -p "$WORK/saved-recovery"
find "$BIN" -maxdepth 1 -name 'Recovery-*' -exec mv -f {} "$WORK/saved-recovery/" \;
XPID="" APP=""
cleanup() {
  [ -n "$APP" ] && kill -KILL "$APP" 2>/dev/null
  [ -n "$XPID" ] && { kill "$XPID" 2>/dev/null; wait "$XPID" 2>/dev/null; }
  for f in "$OPTION" "$RECENT" "$STATE"; do
    if [ -e "$WORK/saved-$(basename "$f")" ]; then mv -f "$WORK/saved-$(basename "$f")" "$f"; else rm -f "$f"; fi
  done
  find "$BIN" -maxdepth 1 -name 'Recovery-*' -delete
  [ -d "$WORK/saved-recovery" ] && find "$WORK/saved-recovery" -mindepth 1 -exec mv -f {} "$BIN/" \;
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

DNUM=""
for d in $(seq 150 200); do [ -e "/tmp/.X$d-lock" ] || { DNUM=$d; break; }; done
[ -n "$DNUM" ] || { echo "no free X display" >&2; exit 2; }
Xvfb ":$DNUM" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 100); do xdpyinfo -display ":$DNUM" >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY=":$DNUM" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

# A sheet of about $1 characters of rules, CR LF, ending with the edited rule.
sheet() {
  awk -v n="$1" 'BEGIN { ORS = ""; len = 0; i = 0
    while (len < n) { s = sprintf("DIV.c%d {\r\n  color : navy;\r\n  margin : 4px;\r\n  padding : 2 %%;\r\n}\r\n\r\n", i++); print s; len += length(s) }
    print "P.last {\r\n  color : red;\r\n  margin : 8px;\r\n}\r\n" }'
}
SIZES=(30K 300K 3M)
declare -A LENGTH=([30K]=30000 [300K]=300000 [3M]=3000000)
for s in "${SIZES[@]}"; do sheet "${LENGTH[$s]}" >"$WORK/sheet$s.css"; done

options() {  # $1 view code; the window keeps its designed size, so its client area is 263 pixels high
  printf 'load\r\n%s\r\n\r\n9630\r\n4750\r\n\r\n' "$1" >"$OPTION"
}
stop() {
  kill -KILL "$APP" 2>/dev/null; wait "$APP" 2>/dev/null; APP=""
  find "$BIN" -maxdepth 1 -name 'Recovery-*' -delete
}

RESULTS="$WORK/results"
: >"$RESULTS"
echo "== keys ($ROUNDS rounds of $KEYS keys per subject and size)"
for r in $(seq "$ROUNDS"); do
  [ "$KEYS" -gt 0 ] || break
  for s in "${SIZES[@]}"; do
    file="$WORK/sheet$s.css"
    "$BARE" "$file" >"$WORK/bare.log" 2>&1 &
    APP=$!
    "$FEEL" steps "$APP" click 300 130 key ctrl+End quiet 300 time "bare-$s" "$KEYS" 0 0 634 263 1 BackSpace \
      | tee -a "$RESULTS" >/dev/null || echo "bare $s round $r failed" >&2
    stop

    options E/T
    printf '%s\r\n\r\n\r\n\r\n' "$file" >"$RECENT"
    "$PROGRAM" >"$WORK/program.log" 2>&1 &
    APP=$!
    # File menu, first recent file; then the edited rule on screen, its selector and property in the boxes.
    "$FEEL" steps "$APP" origin 263 key alt+f key Down key Down key Down key Down key Return title "sheet$s" \
      click 300 170 key ctrl+End click 180 12 key ctrl+a type P.last click 180 36 key ctrl+a type margin \
      click 150 61 key End quiet 300 time "value-$s" "$KEYS" 0 96 633 152 1 BackSpace \
      click 300 170 key ctrl+End key Up key Up key End quiet 300 time "text-$s" "$KEYS" 0 96 633 152 1 BackSpace \
      | tee -a "$RESULTS" >/dev/null || echo "program $s round $r failed" >&2
    stop
  done
done

echo "== starts ($ROUNDS rounds, $IDLE s of quiet each)"
STARTS="$WORK/starts"
: >"$STARTS"
for r in $(seq "$ROUNDS"); do
  [ "$IDLE" -gt 0 ] || break
  options E/T
  find "$BIN" -maxdepth 1 -name 'Recovery-*' -delete
  "$FEEL" start start-ET 263 0 0 633 248 "$IDLE" F8 -- "$PROGRAM" 2>/dev/null | tee -a "$STARTS" >/dev/null
  options P
  find "$BIN" -maxdepth 1 -name 'Recovery-*' -delete
  "$FEEL" start start-P 263 0 0 633 248 "$IDLE" - -- "$PROGRAM" 2>/dev/null | tee -a "$STARTS" >/dev/null
  options T/P
  find "$BIN" -maxdepth 1 -name 'Recovery-*' -delete
  "$FEEL" start start-TP 263 0 0 0 0 "$IDLE" - -- "$PROGRAM" 2>/dev/null | tee -a "$STARTS" >/dev/null
done

median() {  # median of the numbers on stdin
  sort -g | awk '{v[NR] = $1} END {if (!NR) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
column_of() {  # $1 file, $2 label, $3 column
  awk -F, -v l="$2" -v c="$3" '$1 == l {print $c}' "$1" | median
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }

echo "== medians, ms (ratio to the bare text box)"
printf '%-6s %-16s %-16s %s\n' size value-box text-box bare
for s in "${SIZES[@]}"; do
  v=$(column_of "$RESULTS" "value-$s" 2) t=$(column_of "$RESULTS" "text-$s" 2) b=$(column_of "$RESULTS" "bare-$s" 2)
  printf '%-6s %-16s %-16s %s\n' "$s" "$v ($(ratio "$v" "$b")x)" "$t ($(ratio "$t" "$b")x)" "$b"
done
echo "== starts: medians of map ms, first paint ms, page ms, top-level windows, idle % of a core"
for l in start-ET start-P start-TP; do
  printf '%-9s map=%s paint=%s page=%s windows=%s idle=%s\n' "$l" "$(column_of "$STARTS" $l 2)" \
    "$(column_of "$STARTS" $l 3)" "$(column_of "$STARTS" $l 4)" "$(column_of "$STARTS" $l 5)" "$(column_of "$STARTS" $l 6)"
done
printf 'map "P" / map "E/T": %s (page after F8 counts from the key)\n' \
  "$(ratio "$(column_of "$STARTS" start-P 2)" "$(column_of "$STARTS" start-ET 2)")"
