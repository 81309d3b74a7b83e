#!/usr/bin/env bash
# Runs inside dbus-run-session: unlocks a throwaway gnome-keyring as the
# private bus's Secret Service, prints the bus address and the keyring's pid,
# and lives until its standard input closes (the harness ending, however it
# ends); dbus-run-session then takes the bus down, and the keyring with it.
set -euo pipefail
printf '%s' "e2e-$$" | gnome-keyring-daemon --unlock --components=secrets > /dev/null
# The daemon claims its bus name after --unlock returns; wait for it, or the
# studio's first call would activate a second, keyring-less daemon.
keyring_pid=""
for _ in $(seq 200); do
  keyring_pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2> /dev/null |
    awk '/uint32/ {print $2}') || true
  [[ -n "$keyring_pid" ]] && break
  sleep 0.05
done
[[ -n "$keyring_pid" ]] || { echo "gnome-keyring-daemon did not take the Secret Service name" >&2; exit 1; }
echo "keyring $keyring_pid"
echo "bus $DBUS_SESSION_BUS_ADDRESS"
cat > /dev/null
kill "$keyring_pid" 2> /dev/null || true
