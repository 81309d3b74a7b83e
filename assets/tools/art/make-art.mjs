// Writes the SVG sources of every picture into the folder given as the only
// argument, in the same layout as assets/ (camp-covers/, discovery-art/,
// brand/, tray/). make-art.sh renders them to the shipped formats.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { palettes, campPillar } from './palettes.mjs';
import { draw } from './scenes.mjs';
import { Canvas, seeded } from './svg.mjs';
import { brandMark, trayIcon } from './marks.mjs';

const COVER = [960, 540];
// The sign-in story column shows the expression picture at 640 × 478; 1.5× that.
const DISCOVERY = [960, 717];

const coverScenes = {
  'concise-expression-7d': 'concise',
  'stage-presence-7d': 'spotlight',
  'natural-connection-7d': 'connection',
  'deep-listening-7d': 'ripples',
  'options-alignment-14d': 'converge',
  'graceful-refusal-7d': 'refusal',
  'calm-parenting-14d': 'shelter',
  'candid-feedback-14d': 'candid',
  'team-leadership-14d': 'formation',
  'value-negotiation-14d': 'balance',
  'calm-deescalation-7d': 'settle',
  'warm-partnership-14d': 'pair',
};

const discoveryScenes = {
  expression: 'clarity',
  listening: 'ripples',
  request: 'bridge',
  boundary: 'ring',
  disagreement: 'overlap',
  cooperation: 'trio',
  value: 'steps',
  repair: 'mend',
};

function picture(name, pillar, sceneName, [w, h]) {
  const c = new Canvas(w, h);
  draw(c, palettes[pillar], seeded(name), sceneName);
  return c.toString();
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node make-art.mjs <output-folder>');
  process.exit(2);
}

const write = (folder, file, svg) => {
  mkdirSync(join(out, folder), { recursive: true });
  writeFileSync(join(out, folder, file), svg);
};

for (const [camp, sceneName] of Object.entries(coverScenes)) {
  write('camp-covers', `${camp}.svg`, picture(camp, campPillar[camp], sceneName, COVER));
}
for (const [pillar, sceneName] of Object.entries(discoveryScenes)) {
  write('discovery-art', `discovery-${pillar}.svg`, picture(`discovery-${pillar}`, pillar, sceneName, DISCOVERY));
}
write('brand', 'brand-mark.svg', brandMark());
write('tray', 'tray-icon.svg', trayIcon());
