// The last guard of "nothing left running": every process that still carries
// the journey's mark in its environment (everything the journey started
// inherits it) is killed. Processes of other journeys carry other marks.
import fs from 'node:fs';

export function sweepLeftovers(runId) {
  const mark = `STUDIO_E2E_RUN=${runId}`;
  const swept = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    let environ;
    try {
      environ = fs.readFileSync(`/proc/${entry}/environ`, 'latin1');
    } catch {
      continue; // gone, or not ours to read
    }
    if (!environ.split('\0').includes(mark)) continue;
    try {
      process.kill(Number(entry), 'SIGKILL');
      swept.push(entry);
    } catch {
      // gone meanwhile
    }
  }
  return swept;
}
