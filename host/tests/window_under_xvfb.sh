#!/usr/bin/env bash
# Opens the real studio window under a private Xvfb display, waits until the
# page has answered through the bridge, checks the window and saves a
# screenshot.  Usage: window_under_xvfb.sh STUDIO_BINARY SCREENSHOT_DIR
set -euo pipefail
studio_bin=$1
shot_dir=$2
mkdir -p "$shot_dir"
work=$(mktemp -d)
cleanup() {
  [[ -n "${app_pid:-}" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<> "$work/displayfd" || true
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  display=$(head -n1 "$work/displayfd" 2>/dev/null || true)
  [[ -n "$display" ]] && break
  sleep 0.05
done
[[ -n "${display:-}" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"

report="$work/report.json"
HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" \
  STUDIO_SELFTEST_REPORT="$report" WEBKIT_DISABLE_COMPOSITING_MODE=1 \
  dbus-run-session -- "$studio_bin" > "$work/studio.log" 2>&1 &
app_pid=$!

for _ in $(seq 600); do
  [[ -s "$report" ]] && break
  if ! kill -0 "$app_pid" 2>/dev/null; then echo "studio exited early"; cat "$work/studio.log"; exit 1; fi
  sleep 0.1
done
[[ -s "$report" ]] || { echo "page never answered"; cat "$work/studio.log"; exit 1; }
sleep 0.5
import -display "$DISPLAY" -window root "$shot_dir/studio-window.png" 2>/dev/null || true
cat "$report"

node - "$report" <<'JS'
const report = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const fail = (m) => { console.error(m); process.exit(1); };
if (report.title !== '语帆') fail(`window title ${report.title}`);
if (report.width !== 1360 || report.height !== 860) fail(`window size ${report.width}x${report.height}`);
if (!report.visible) fail('window not visible');
if (!report.pageText.includes('语帆')) fail('product name from the core missing');
// The welcome shell appears only after the stored session was read through the bridge.
if (!report.pageText.includes('欢迎回来')) fail('welcome shell missing');
// The page's launch steps, as the launch benchmark reads them.
if (typeof report.launch?.navigationStart !== 'number' || typeof report.launch?.ready !== 'number') {
  fail(`launch steps missing: ${JSON.stringify(report.launch)}`);
}
console.log(`page answered ${report.msSinceStart} ms after start`);
JS
echo "screenshot: $shot_dir/studio-window.png"

# The status item's one-colour glyph sits where the panel looks it up, with
# its pre-rendered form beside it.
compgen -G "$work/run/*/icons/*-status-*-symbolic.svg" > /dev/null \
  || { echo "symbolic status icon missing"; find "$work/run"; exit 1; }
compgen -G "$work/run/*/icons/*-status-*-symbolic.symbolic.png" > /dev/null \
  || { echo "pre-rendered symbolic status icon missing"; find "$work/run"; exit 1; }

studio_pid=$(pgrep -P "$app_pid" -f "$(basename "$studio_bin")" || true)
# No panel hosts status items here, so the program draws the tray icon itself:
# from the pre-rendered glyph, without mapping an SVG renderer.
if [[ -n "$studio_pid" ]] && grep -q 'librsvg' "/proc/$studio_pid/maps"; then
  echo "the program loaded an SVG renderer for its tray icon"; exit 1
fi

# Closing the window hides it; the process keeps running.
if command -v xdotool > /dev/null; then
  win=$(xdotool search --name '语帆' | head -n1)
  xdotool windowfocus --sync "$win" && xdotool key ctrl+w
  sleep 0.5
  if xdotool search --onlyvisible --name '语帆' > /dev/null; then echo "window still visible after close"; exit 1; fi
  kill -0 "$app_pid" || { echo "closing the window ended the process"; exit 1; }
  echo "close hides the window"
fi

# A termination request from the session quits cleanly.
kill -TERM "${studio_pid:-$app_pid}"
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "studio did not quit"; exit 1; fi
wait "$app_pid" || { echo "studio exited with an error"; exit 1; }
app_pid=""
echo "quit ends the process"
