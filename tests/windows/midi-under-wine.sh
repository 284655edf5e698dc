#!/usr/bin/env bash
# MIDI from the real Vantrel.exe heard for real: Wine's ALSA driver shows the kernel's MIDI
# Through port as a WinMM output. With that output and a row playing note 64 on the middle
# finger saved in the registry, and Send MIDI turned on in Options > MIDI..., a bent middle
# finger sounds the note and unplugging the glove ends it, as a client of the sequencer hears
# on MIDI Through's other side. Needs the ALSA sequencer (snd-seq-dummy): where there is none it
# says so and is skipped; tools/guest-run gives it one:
#   VANTREL_WINE_TESTS=windows_midi tools/guest-run tests/windows/run-tests build-windows build
set -euo pipefail
program=$1
if [ ! -w /dev/snd/seq ] || ! aconnect -o 2>/dev/null | grep -q "Midi Through Port-0"; then
    echo "skipped: no ALSA sequencer with a MIDI Through port here (tools/guest-run has one)"
    exit 77
fi
. "$(dirname "$0")/glove-under-wine.sh" midi
listener=
more_cleanup() { [ -n "$listener" ] && kill "$listener" 2>/dev/null; }
calibrate_hand
# One row, the middle finger playing E4 at velocity 90, and MIDI Through as the output, as
# File > Save keeps them; imported at once, each call of Wine's being slow in the guest.
rows='HKEY_CURRENT_USER\Software\Vantrel\Vantrel\Midi\com1'
cat >"$work/midi.reg" <<REG
REGEDIT4

[$rows]
"Output"="Midi Through Port-0"

[$rows\Rows]
"size"=dword:00000001

[$rows\Rows\1]
"On"="true"
"Source"="middle"
"Message"="note"
"Channel"="1"
"Number"="64"
"Velocity"="90"
"Low"="0"
"High"="1"
"Invert"="false"
REG
wine reg import "$(winepath -w "$work/midi.reg")" >/dev/null 2>&1 || fail "the registry took no table"
aseqdump -p "Midi Through:0" >"$work/heard.log" 2>&1 &
listener=$!
open="200 190 180 170 100 120 0 0"
middle_bent="200 190 80 170 100 120 0 0"

run_with_pose "$open"
# Options > MIDI... (Options is the menu to the right of Recognition), then Send MIDI by its
# mnemonic.
xdotool mousemove $(at 138 8) click 1
sleep 1
xdotool key Right
sleep 1
xdotool key m
wait_for_window "MIDI"
dialog=$found
xdotool windowfocus --sync "$dialog"
sleep 1
xdotool key alt+s
sleep 2
kill -0 "$app_pid" 2>/dev/null || fail "the program ended before the note"

echo "$middle_bent" >&3
wait_for "$work/heard.log" "Note on *0, note 64, velocity 90"
# Unplugged mid-note: the note ends.
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
sim_pid=
wait_for "$work/heard.log" "Note off *0, note 64"
[ "$(grep -c 'Note on' "$work/heard.log")" -eq 1 ] || fail "the note was sent more than once"
# The dialog closed, then Exit.
xdotool windowfocus --sync "$dialog" key Escape
sleep 1
end_with_ctrl_x
# Wine 8's ALSA MIDI driver crashes as a process that used it ends (status 139, in the guest):
# the same run without MIDI ends with 0. Any other status is the program's.
[ "$status" -eq 0 ] || [ "$status" -eq 139 ] || fail "exit status $status"
[ "$status" -eq 0 ] || echo "note: Wine ended with status $status after MIDI, as Wine 8 does"
echo "ok: a bent finger sounds its note through WinMM, unplugging ends it"
