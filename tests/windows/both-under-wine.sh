#!/usr/bin/env bash
# Both gloves at once in the real Vantrel.exe under Wine: --both opens a window for each, the
# right hand's on COM1 and the left hand's on COM2 (here COM9), each reading its own glove;
# --record records both, the left hand's beside the file named, each whole and in order; Ctrl+X
# in the first window ends both with status 0.
#   both-under-wine.sh Vantrel.exe      (run by tests/windows/run-tests)
set -euo pipefail
program=$1
. "$(dirname "$0")/glove-under-wine.sh" both
second_link="$VANTREL_WINE_SESSION/lines/com9"
left_pid=
more_cleanup() {
    [ -n "$left_pid" ] && kill "$left_pid" 2>/dev/null
    rm -f "$second_link"
}
"$sim" --pattern wave >"$work/right.path" 2>"$work/right.log" &
sim_pid=$!
"$sim" --pattern static >"$work/left.path" 2>"$work/left.log" &
left_pid=$!
for _ in $(seq 100); do [ -s "$work/right.path" ] && [ -s "$work/left.path" ] && break; sleep 0.05; done
ln -sfn "$(head -n 1 "$work/right.path")" "$glove_link"
ln -sfn "$(head -n 1 "$work/left.path")" "$second_link"

wine "$program" --com2 COM9 --both --record "$(winepath -w "$work/run.csv")" \
    >"$work/program.log" 2>&1 &
app_pid=$!
wait_for_window "Vantrel Software - Right hand, ComPort 1"
window=$found
wait_for_window "Vantrel Software - Left hand, ComPort 2"
wait_for "$work/right.log" "the line was opened"
wait_for "$work/left.log" "the line was opened"
echo "ok: a window for each glove, each with its hand and port in its title"
sleep 2

end_with_ctrl_x
[ "$status" -eq 0 ] || fail "exit status $status"
wait_for "$work/right.log" "the line was closed"
wait_for "$work/left.log" "the line was closed"
echo "ok: Ctrl+X ends both gloves"

# Each recording numbered 1, 2, ... with no row missing; the left glove's holds its still hand.
for file in run.csv run-left.csv; do
    awk -F, 'NR == 1 { ok = $0 == "Sample,Seconds,UTC,Thumb,Index,Middle,Ring,Roll,Pitch,Input1,Input2"; next }
             { ok = ok && NF == 11 && $1 == NR - 1 }
             END { exit !(ok && NR > 100) }' "$work/$file" ||
        fail "$file is not every sample in order: $(wc -l <"$work/$file" 2>/dev/null) lines"
done
tr -d '\r' <"$work/run-left.csv" | awk -F, 'NR > 1 && $4 != 128 { exit 1 }' ||
    fail "run-left.csv does not hold the left glove's still hand"
echo "ok: --record records both, the left hand's beside, each every sample in order"
