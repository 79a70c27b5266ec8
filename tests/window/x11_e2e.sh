#!/usr/bin/env bash
# The real program on a real X display (Xvfb), typed at with xdotool: open a
# Shift_JIS file, type Japanese, save with Ctrl+S and compare the bytes on
# disk; type again, choose ファイル > 終了 by keyboard and check that the save
# question appears and the file is unchanged. Exits 77 (skipped) when no X
# server can be started here.
# Then the recovery journal: type into another file, kill the program with
# SIGKILL, start it again, accept the recovery question, save, and compare.
#   tests/window/x11_e2e.sh path/to/QvEdit2
set -u
exe=$1
for tool in Xvfb xdotool iconv; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xpid=""
apid=""
cleanup() {
  [ -n "$apid" ] && kill "$apid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
for n in $(seq 140 179); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=:$n; break; }
done
Xvfb "$disp" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${disp#:}" ] && break; sleep 0.1; done
if ! DISPLAY=$disp xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "skipped: no X server could be started ($(head -2 "$work/xvfb.log"))"
  exit 77
fi

mkdir -p "$work/run" "$work/config"
chmod 700 "$work/run"
printf 'テスト\r\n' | iconv -f UTF-8 -t SHIFT_JIS >"$work/x.txt"
DISPLAY=$disp XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
  QT_QPA_PLATFORM=xcb "$exe" "$work/x.txt" >"$work/app.log" 2>&1 &
apid=$!

fail() { echo "FAILED: $*"; echo "--- program output:"; cat "$work/app.log"; exit 1; }
wid=$(DISPLAY=$disp timeout 20 xdotool search --sync --onlyvisible --name 'QvEditor2' | head -1)
[ -n "$wid" ] || fail "the window did not appear"
DISPLAY=$disp xdotool windowfocus --sync "$wid" 2>/dev/null || DISPLAY=$disp xdotool windowfocus "$wid"
sleep 1
# xdotool remaps a key for every non-ASCII character: type slowly.
DISPLAY=$disp xdotool type --delay 300 '日本'
sleep 0.5
DISPLAY=$disp xdotool key ctrl+s
expected=$(printf '日本テスト\r\n' | iconv -f UTF-8 -t SHIFT_JIS | od -An -tx1)
for _ in $(seq 50); do
  [ "$(od -An -tx1 <"$work/x.txt")" = "$expected" ] && break
  sleep 0.1
done
[ "$(od -An -tx1 <"$work/x.txt")" = "$expected" ] ||
  fail "the file holds $(od -An -tx1 <"$work/x.txt"), expected $expected"

DISPLAY=$disp xdotool type --delay 100 'z'
DISPLAY=$disp xdotool key alt+f
sleep 0.5
DISPLAY=$disp xdotool key x
# The question's caption is the document's file name.
question=$(DISPLAY=$disp timeout 10 xdotool search --sync --onlyvisible --name '^x\.txt$' | head -1)
[ -n "$question" ] || fail "no save question appeared"
[ "$(od -An -tx1 <"$work/x.txt")" = "$expected" ] || fail "the file changed before the question was answered"
kill -0 "$apid" 2>/dev/null || fail "the program ended without waiting for the answer"
# いいえ(&N): closed without saving, and the program ends by itself.
DISPLAY=$disp xdotool windowfocus "$question" 2>/dev/null
DISPLAY=$disp xdotool key n
for _ in $(seq 100); do kill -0 "$apid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$apid" 2>/dev/null && fail "the program did not end after the question was answered"
wait "$apid" 2>/dev/null
apid=""
[ "$(od -An -tx1 <"$work/x.txt")" = "$expected" ] || fail "answering No changed the file"

# --- Recovery after kill -9 ---
start() {
  DISPLAY=$disp XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
    QT_QPA_PLATFORM=xcb "$exe" "$@" >>"$work/app.log" 2>&1 &
  apid=$!
}
printf 'first\r\n' >"$work/y.txt"
start "$work/y.txt"
wid=$(DISPLAY=$disp timeout 20 xdotool search --sync --onlyvisible --name 'y\.txt' | head -1)
[ -n "$wid" ] || fail "the window did not appear for y.txt"
DISPLAY=$disp xdotool windowfocus "$wid"
sleep 1
DISPLAY=$disp xdotool type --delay 300 '復元'
sleep 2.5  # the journal is at most about a second behind
kill -9 "$apid"
wait "$apid" 2>/dev/null
apid=""
[ "$(cat "$work/y.txt")" = "$(printf 'first\r\n')" ] || fail "y.txt changed before it was saved"
start
box=$(DISPLAY=$disp timeout 20 xdotool search --sync --onlyvisible --name '^QvEditor2$' | head -1)
[ -n "$box" ] || fail "no recovery question after the kill"
DISPLAY=$disp xdotool windowfocus "$box"
sleep 0.5
DISPLAY=$disp xdotool key Return
[ -n "${X11_E2E_SHOT:-}" ] && sleep 1 && DISPLAY=$disp import -window root "$X11_E2E_SHOT"
wid=$(DISPLAY=$disp timeout 20 xdotool search --sync --onlyvisible --name 'y\.txt' | head -1)
[ -n "$wid" ] || fail "the recovered document did not open"
DISPLAY=$disp xdotool windowfocus "$wid"
sleep 0.5
DISPLAY=$disp xdotool key ctrl+s
recovered=$(printf '復元first\r\n' | iconv -f UTF-8 -t SHIFT_JIS | od -An -tx1)
for _ in $(seq 50); do
  [ "$(od -An -tx1 <"$work/y.txt")" = "$recovered" ] && break
  sleep 0.1
done
[ "$(od -An -tx1 <"$work/y.txt")" = "$recovered" ] ||
  fail "after recovery y.txt holds $(od -An -tx1 <"$work/y.txt"), expected $recovered"
echo "passed"
