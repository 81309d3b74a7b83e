// A private D-Bus session bus with its own Secret Service (gnome-keyring), so
// the studio's keychain is real and holds nothing of the machine's.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { start, waitForLine } from './processes.mjs';

const script = fileURLToPath(new URL('./session_bus.sh', import.meta.url));

export async function startSessionBus(workDir, env) {
  const proc = start('session bus', 'dbus-run-session', ['--', 'bash', script], {
    env,
    logFile: path.join(workDir, 'session-bus.log'),
    pipeStdout: true,
    pipeStdin: true,
  });
  let keyringPid = null;
  const address = await waitForLine(
    proc,
    proc.child.stdout,
    (line) => {
      if (line.startsWith('keyring ')) keyringPid = Number(line.slice(8));
      return line.startsWith('bus ') && line.slice(4);
    },
    { timeoutMs: 60_000, what: 'private session bus and keyring' },
  );
  return {
    proc,
    address,
    async stop() {
      proc.child.stdin.end();
      if (keyringPid) {
        try {
          process.kill(keyringPid, 'SIGTERM');
        } catch {
          // gone with the bus
        }
      }
      await proc.stop();
    },
  };
}
