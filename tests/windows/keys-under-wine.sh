#!/usr/bin/env bash
# Hand shapes as keys in the real Vantrel.exe under Wine, whose SendInput types into the X
# server: with a calibration in the registry and "Fist" saved to press Ctrl+X, recognition and
# "Send keys" turned on in Set Gestures, a fist held over the program's own window presses
# Ctrl+X, which that window takes as Exit.
#   keys-under-wine.sh Vantrel.exe      (run by tests/windows/run-tests)
set -euo pipefail
program=$1
. "$(dirname "$0")/glove-under-wine.sh" keys
calibrate_hand
wine reg add "$key\\ShapeKeys\\com1" /v xxxx /t REG_SZ /d "Ctrl+X" /f >/dev/null 2>&1
open="200 190 180 170 100 120 0 0"
fist="60 70 80 90 100 120 0 0"

run_with_pose "$open"
# Recognition > Set Gestures, its two check boxes by their mnemonics, then OK.
# Wine opens menus and dialogs slowly on a busy machine: each step is given a second.
xdotool mousemove $(at 138 8) click 1
sleep 1
xdotool mousemove $(at 150 28) click 1
wait_for_window "Set Gestures"
xdotool windowfocus --sync "$found"
sleep 1
for keys in alt+r alt+k Return; do
    xdotool key "$keys"
    sleep 1
done
xdotool windowfocus --sync "$window"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the program ended before the fist"

echo "$fist" >&3
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "a fist did not press Ctrl+X"
wait "$app_pid" || fail "exit status $?"
app_pid=
exec 3>&-
echo "ok: a fist presses its key, Ctrl+X, which ends the program"
