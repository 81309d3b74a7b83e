// axe-core, injected into the studio's page through WebDriver (script
// execution is not bound by the page's content security policy), checks the
// screen as it stands. Serious and critical violations fail the step.
import fs from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const BLOCKING = new Set(['serious', 'critical']);

// React Aria's visually hidden live region. It keeps each announcement for a
// few seconds, and an announcement made by reference to an element (a busy
// button's label) points at nothing once that element has gone with its
// screen, which axe reads as an image without a name. Announcements are
// spoken once; the region is no part of any screen.
const LIVE_ANNOUNCER = '[data-live-announcer]';

async function ensureAxe(session) {
  const present = await session.executeScript('return typeof window.axe === "object"');
  if (!present) await session.executeScript(`${axeSource}\n;window.axe = axe;`);
}

// Violations of the WCAG A/AA rules and axe's best practices, as
// { id, impact, help, targets } records.
export async function accessibilityViolations(session) {
  await ensureAxe(session);
  const json = await session.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.axe
      .run({ exclude: [${JSON.stringify(LIVE_ANNOUNCER)}] }, { resultTypes: ['violations'] })
      .then((result) => done(JSON.stringify(result.violations.map((v) => ({
        id: v.id, impact: v.impact, help: v.help,
        targets: v.nodes.slice(0, 5).map((n) => n.target.join(' ') + ' ' + n.html.slice(0, 160)),
      })))))
      .catch((error) => done(JSON.stringify({ error: String(error) })));
  `);
  const answer = JSON.parse(json);
  if (answer.error) throw new Error(`axe-core could not run: ${answer.error}`);
  return answer;
}

export function blockingViolations(violations) {
  return violations.filter((v) => BLOCKING.has(v.impact));
}

export function describeViolations(violations) {
  return violations
    .map((v) => `  ${v.impact} ${v.id}: ${v.help}\n${v.targets.map((t) => `      at ${t}`).join('\n')}`)
    .join('\n');
}
