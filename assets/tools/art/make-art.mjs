// Writes the SVG sources of every picture into the folder given as the only
// argument, in the same layout as assets/ (camp-covers/, discovery-art/,
// brand/, tray/). make-art.sh renders them to the shipped formats.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { palettes } from './palettes.mjs';
import { covers, discoveries } from './pictures.mjs';
import { draw } from './scenes.mjs';
import { Canvas, seeded } from './svg.mjs';
import { brandMark, trayIcon, trayIconSymbolic } from './marks.mjs';

const COVER = [960, 540];
// The sign-in story column shows the expression picture at 640 × 478; 1.5× that.
const DISCOVERY = [960, 717];

function picture(name, paletteName, sceneName, [w, h]) {
  const c = new Canvas(w, h);
  draw(c, palettes[paletteName], seeded(name), sceneName);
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

for (const [camp, [sceneName, paletteName]] of Object.entries(covers)) {
  write('camp-covers', `${camp}.svg`, picture(camp, paletteName, sceneName, COVER));
}
for (const [pillar, sceneName] of Object.entries(discoveries)) {
  write('discovery-art', `discovery-${pillar}.svg`, picture(`discovery-${pillar}`, pillar, sceneName, DISCOVERY));
}
write('brand', 'brand-mark.svg', brandMark());
write('tray', 'tray-icon.svg', trayIcon());
write('tray', 'tray-icon-symbolic.svg', trayIconSymbolic());
