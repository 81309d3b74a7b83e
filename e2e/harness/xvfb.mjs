// A private virtual display: Xvfb picks a free display number and writes it
// to a pipe (-displayfd), so parallel journeys never collide.
import path from 'node:path';
import { start, waitForLine } from './processes.mjs';

export async function startXvfb(workDir) {
  const proc = start('Xvfb', 'Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    env: process.env,
    logFile: path.join(workDir, 'xvfb.log'),
    extraFds: 1,
  });
  const number = await waitForLine(proc, proc.child.stdio[3], (line) => /^\d+$/.test(line.trim()) && line.trim(), {
    timeoutMs: 30_000,
    what: 'virtual display',
  });
  return { proc, display: `:${number}` };
}
