#!/usr/bin/env bash
# Saves, reloads and clears a session through studio-hostcmd against a real
# Secret Service: a throwaway gnome-keyring on a private session bus, with
# HOME and the XDG folders in a temporary directory. Then the same without
# any Secret Service, where tokens must not outlive the process.
# Usage: keychain_secret_service.sh STUDIO_HOSTCMD
set -euo pipefail
hostcmd=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"

export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" HOSTCMD="$hostcmd" WORK="$work"
unset DISPLAY WAYLAND_DISPLAY

cat > "$work/session.sh" <<'INNER'
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # expect NAME ARGS ANSWER
  local got
  got=$("$HOSTCMD" "$1" "$2" 2>> "$WORK/hostcmd.log") || true
  [[ "$got" == "$3" ]] || fail "$1 $2: got $got, want $3"
}
sessions="$XDG_DATA_HOME/com.mirathen.wexo.desktop/sessions"
payload='{"editionId":"wexo-cn","payload":"{\"id\":\"u1\",\"accessToken\":\" tok-a-7f3e \",\"refreshToken\":\"tok-r-9c1d\"}"}'
joined='{"ok":true,"value":"{\"accessToken\":\"tok-a-7f3e\",\"id\":\"u1\",\"refreshToken\":\"tok-r-9c1d\"}"}'

if [[ "${1:-}" == keyring ]]; then
  printf '%s' "throwaway-$$" | gnome-keyring-daemon --unlock --components=secrets > /dev/null
  # The daemon claims its bus name after --unlock returns; wait for it, or
  # the first call would activate a second, keyring-less daemon.
  keyring_pid=""
  for _ in $(seq 100); do
    keyring_pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2> /dev/null |
      awk '/uint32/ {print $2}') || true
    [[ -n "$keyring_pid" ]] && break
    sleep 0.05
  done
  [[ -n "$keyring_pid" ]] || fail "gnome-keyring-daemon did not take the Secret Service name"
  expect save_auth_session "$payload" '{"ok":true,"value":null}'
  [[ "$(cat "$sessions/wexo-cn.json")" == '{"id":"u1"}' ]] || fail "session file: $(cat "$sessions/wexo-cn.json")"
  [[ "$(stat -c %a "$sessions")/$(stat -c %a "$sessions/wexo-cn.json")" == 700/600 ]] || fail "modes"
  # A new process finds the tokens: they came from the keyring, not from memory.
  expect load_auth_session '{"editionId":"wexo-cn"}' "$joined"
  if grep -rqa "tok-" "$WORK/data" "$WORK/home" "$WORK/config" "$WORK/hostcmd.log" 2> /dev/null; then
    fail "a token reached a file"
  fi
  expect save_auth_session '{"editionId":"wexo-cn"}' '{"ok":true,"value":null}'
  expect load_auth_session '{"editionId":"wexo-cn"}' '{"ok":true,"value":null}'
  [[ ! -e "$sessions/wexo-cn.json" ]] || fail "session file left after clearing"
  # The keyring item went too: metadata put back by hand comes back alone.
  printf '%s' '{"id":"u1"}' > "$sessions/wexo-cn.json"
  expect load_auth_session '{"editionId":"wexo-cn"}' '{"ok":true,"value":"{\"id\":\"u1\"}"}'
  # A Secret Service that stops answering: the save gives up on it after its
  # deadline, keeps the tokens in memory and still succeeds.
  kill -STOP "$keyring_pid"
  start=$(date +%s)
  expect save_auth_session "$payload" '{"ok":true,"value":null}'
  elapsed=$(( $(date +%s) - start ))
  kill -CONT "$keyring_pid"
  (( elapsed < 30 )) || fail "save waited ${elapsed}s for a silent Secret Service"
else
  # No Secret Service answers: the save still succeeds, the next process has no tokens.
  start=$(date +%s)
  expect save_auth_session "$payload" '{"ok":true,"value":null}'
  expect load_auth_session '{"editionId":"wexo-cn"}' '{"ok":true,"value":"{\"id\":\"u1\"}"}'
  (( $(date +%s) - start < 10 )) || fail "keychain calls without a Secret Service took too long"
fi
echo "ok ${1:-no-service}"
INNER

timeout 120 dbus-run-session -- bash "$work/session.sh" keyring
rm -rf "$work/data" "$work/hostcmd.log"
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/no-such-bus" timeout 120 bash "$work/session.sh"
