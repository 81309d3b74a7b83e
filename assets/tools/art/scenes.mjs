// The compositions. Each scene is an abstract picture of one communication
// move (ripples for listening, a held ring for a boundary, a mended seam for
// repair …) drawn on the shared calm background. Nothing here writes text.
import { arc, band, polar, roundedRect, smooth } from './svg.mjs';

// Gradient wash, two drifting glows and faint guide circles.
export function background(c, p, rng) {
  const { w, h } = c;
  c.rect(0, 0, w, h, { fill: c.linear([[0, p.bg0], [1, p.bg1]], [0, 0, 1, 1]) });
  const gx = w * (0.15 + rng() * 0.25);
  const gy = h * (0.1 + rng() * 0.3);
  c.circle(gx, gy, h * 0.75, { fill: c.glow('#FFFFFF', 0.75, 0.5) });
  c.circle(w * (0.65 + rng() * 0.25), h * (0.7 + rng() * 0.2), h * 0.7, { fill: c.glow(p.c1, 0.55) });
  const ox = w * (0.55 + rng() * 0.3);
  const oy = h * (0.35 + rng() * 0.3);
  for (const k of [0.42, 0.62, 0.86]) {
    c.circle(ox, oy, h * k, { fill: 'none', stroke: p.c3, 'stroke-opacity': 0.07, 'stroke-width': 1.2 });
  }
}

// Soft contact shadow under a floating shape.
function shadow(c, p, cx, cy, rx, ry) {
  c.ellipse(cx, cy, rx, ry, { fill: p.ink, opacity: 0.1, filter: c.blur(ry * 0.6) });
}

function disc(c, p, cx, cy, r, light, deep) {
  c.circle(cx, cy, r, { fill: c.linear([[0, light], [1, deep]], [0.2, 0, 0.8, 1]) });
}

const scenes = {
  // From a tangle of half-thoughts to a few clean, parallel lines that end in one point.
  clarity(c, p, rng) {
    const { w, h } = c;
    const u = h / 540;
    const pts = [];
    let turn = rng() * 6;
    for (let i = 0; i < 24; i += 1) {
      turn += 1.3 + rng() * 1.1;
      const r = (45 + rng() * 75) * u * (1 - i / 34);
      pts.push([w * (0.16 + i * 0.008) + r * Math.cos(turn), h * 0.5 + r * 0.85 * Math.sin(turn)]);
    }
    pts.push([w * 0.36, h * 0.5]);
    c.path(smooth(pts), { fill: 'none', stroke: p.c2, 'stroke-width': 2.2 * u, 'stroke-opacity': 0.55, 'stroke-linecap': 'round' });
    const end = pts[pts.length - 1];
    const fx = w * 0.8;
    const fy = h * 0.46;
    [-36, -12, 12, 36].forEach((dy, i) => {
      const d = smooth([end, [w * 0.42, h * 0.5 + dy * u * 1.6], [w * 0.6, fy + dy * u], [fx - 70 * u, fy + dy * u * 0.35]]);
      c.path(d, { fill: 'none', stroke: i % 2 ? p.c3 : p.c2, 'stroke-width': (3.2 - i * 0.4) * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.85 });
    });
    c.circle(fx, fy, 120 * u, { fill: c.glow(p.c1, 0.8) });
    disc(c, p, fx, fy, 46 * u, p.c2, p.c3);
    c.circle(fx - 14 * u, fy - 14 * u, 12 * u, { fill: p.spark, opacity: 0.7 });
  },

  // Three sentences, each shorter than the last, and one decisive arc.
  concise(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const x0 = w * 0.14;
    [[0.5, p.c3], [0.34, p.c2], [0.22, p.c1]].forEach(([len, col], i) => {
      c.path(roundedRect(x0, h * 0.3 + i * 70 * u, w * len, 36 * u, 18 * u), { fill: col, opacity: 0.9 - i * 0.12 });
    });
    c.path(arc(w * 0.72, h * 1.05, h * 0.62, 200, 300), { fill: 'none', stroke: p.ink, 'stroke-width': 5 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.75 });
    const [fx, fy] = polar(w * 0.72, h * 1.05, h * 0.62, 300);
    c.circle(fx, fy, 70 * u, { fill: c.glow(p.c2, 0.7) });
    disc(c, p, fx, fy, 24 * u, p.c2, p.ink);
  },

  // A light cone onto a calm figure on a low stage, rows of listeners as arcs.
  spotlight(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const cx = w * 0.56;
    c.path(`M${cx - 40 * u} 0L${cx + 40 * u} 0L${cx + 190 * u} ${h * 0.7}L${cx - 190 * u} ${h * 0.7}Z`, {
      fill: c.linear([[0, p.spark, 0.95], [1, p.c1, 0.15]], [0, 0, 0, 1]),
    });
    c.ellipse(cx, h * 0.7, 210 * u, 34 * u, { fill: p.c1, opacity: 0.8 });
    shadow(c, p, cx, h * 0.69, 70 * u, 12 * u);
    disc(c, p, cx, h * 0.5, 58 * u, p.c2, p.c3);
    c.circle(cx - 18 * u, h * 0.5 - 20 * u, 14 * u, { fill: p.spark, opacity: 0.6 });
    for (let i = 0; i < 3; i += 1) {
      c.path(arc(cx, h * 0.12, (392 + i * 40) * u, 60 + i * 3, 120 - i * 3), {
        fill: 'none', stroke: p.c3, 'stroke-width': 5 * u, 'stroke-opacity': 0.5 - i * 0.1, 'stroke-dasharray': `${2 * u} ${12 * u}`, 'stroke-linecap': 'round',
      });
    }
  },

  // Two people finding a rhythm: a flowing line with small shared beats.
  connection(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const a = [w * 0.26, h * 0.56];
    const b = [w * 0.74, h * 0.44];
    const line = [a, [w * 0.4, h * 0.3], [w * 0.5, h * 0.62], [w * 0.6, h * 0.32], b];
    c.path(smooth(line), { fill: 'none', stroke: p.c3, 'stroke-width': 3 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.6 });
    [[0.38, 0.35], [0.5, 0.55], [0.62, 0.36]].forEach(([fx, fy], i) => c.circle(w * fx, h * fy, (9 - i) * u, { fill: p.c2, opacity: 0.8 }));
    shadow(c, p, a[0], a[1] + 96 * u, 70 * u, 10 * u);
    shadow(c, p, b[0], b[1] + 96 * u, 70 * u, 10 * u);
    c.circle(a[0], a[1], 78 * u, { fill: p.c1, opacity: 0.9 });
    c.circle(a[0] + 26 * u, a[1] - 10 * u, 44 * u, { fill: p.c2, opacity: 0.55 });
    c.circle(b[0], b[1], 78 * u, { fill: p.c2, opacity: 0.85 });
    c.circle(b[0] - 26 * u, b[1] + 10 * u, 44 * u, { fill: p.c1, opacity: 0.7 });
  },

  // Ripples travelling out from a quiet centre and being received.
  ripples(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const sx = w * 0.3;
    const sy = h * 0.52;
    c.circle(sx, sy, 150 * u, { fill: c.glow(p.c1, 0.8) });
    for (let i = 0; i < 5; i += 1) {
      c.path(arc(sx, sy, (70 + i * 46) * u, -48, 48), {
        fill: 'none', stroke: i % 2 ? p.c2 : p.c3, 'stroke-width': (4 - i * 0.35) * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.85 - i * 0.12,
      });
    }
    disc(c, p, sx, sy, 40 * u, p.c2, p.c3);
    const rx = w * 0.8;
    c.path(band(rx, sy, 70 * u, 110 * u, 120, 240), { fill: p.c3, opacity: 0.85 });
    c.circle(rx, sy, 52 * u, { fill: p.c1, opacity: 0.9 });
    c.circle(rx, sy, 20 * u, { fill: p.spark });
  },

  // Hearing what is meant: a lens held over a speech bubble finds the quieter
  // bubble behind it.
  heard(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const bx = w * 0.2;
    const by = h * 0.26;
    const bw = 330 * u;
    const bh = 190 * u;
    const bubble = (x, y, fill, opacity) => {
      c.path(`${roundedRect(x, y, bw, bh, 46 * u)}M${x + 70 * u} ${y + bh - 2 * u}l${-18 * u} ${46 * u}l${62 * u} ${-46 * u}Z`, { fill, opacity });
    };
    shadow(c, p, bx + bw * 0.7, h * 0.86, 220 * u, 14 * u);
    bubble(bx + 120 * u, by + 110 * u, p.c2, 0.55);
    bubble(bx, by, p.c1, 0.95);
    for (const [i, len] of [[0, 0.62], [1, 0.46], [2, 0.3]]) {
      c.path(roundedRect(bx + 48 * u, by + (52 + i * 40) * u, bw * len, 16 * u, 8 * u), { fill: p.c3, opacity: 0.35 + i * 0.1 });
    }
    const lx = bx + bw + 20 * u;
    const ly = by + 170 * u;
    const lr = 92 * u;
    c.circle(lx, ly, lr * 1.6, { fill: c.glow(p.spark, 0.7) });
    c.group({ 'clip-path': c.clip(`<circle cx="${lx}" cy="${ly}" r="${lr}"/>`) }, () => {
      c.circle(lx, ly, lr, { fill: p.spark, opacity: 0.9 });
      bubble(bx + 120 * u, by + 110 * u, p.c3, 0.9);
      c.circle(lx + 18 * u, ly + 22 * u, 14 * u, { fill: p.spark });
    });
    c.circle(lx, ly, lr, { fill: 'none', stroke: p.ink, 'stroke-width': 9 * u, 'stroke-opacity': 0.75 });
    const [hx, hy] = polar(lx, ly, lr + 4 * u, 45);
    const [tx, ty] = polar(lx, ly, lr + 120 * u, 45);
    c.path(`M${hx} ${hy}L${tx} ${ty}`, { stroke: p.ink, 'stroke-width': 22 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.75 });
  },

  // An open hand and a clear ask: an arc carrying one small shape across.
  bridge(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const base = h * 0.68;
    shadow(c, p, w * 0.24, base + 8 * u, 100 * u, 12 * u);
    shadow(c, p, w * 0.76, base + 8 * u, 90 * u, 12 * u);
    c.path(roundedRect(w * 0.14, base - 170 * u, 200 * u, 170 * u, 40 * u), { fill: p.c2, opacity: 0.9 });
    c.circle(w * 0.76, base - 90 * u, 90 * u, { fill: p.c1 });
    c.circle(w * 0.76, base - 90 * u, 46 * u, { fill: p.c3, opacity: 0.85 });
    const bx = w * 0.5;
    const r = w * 0.26;
    c.path(arc(bx, base, r, 196, 344), { fill: 'none', stroke: p.ink, 'stroke-width': 3 * u, 'stroke-dasharray': `${1 * u} ${12 * u}`, 'stroke-linecap': 'round', 'stroke-opacity': 0.6 });
    const [tx, ty] = polar(bx, base, r, 285);
    c.circle(tx, ty, 60 * u, { fill: c.glow(p.spark, 1) });
    disc(c, p, tx, ty, 22 * u, p.c2, p.c3);
  },

  // Several options drawn in from the left, meeting at one agreed point.
  converge(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const m = [w * 0.66, h * 0.5];
    [0.2, 0.38, 0.62, 0.8].forEach((fy, i) => {
      c.path(smooth([[w * 0.06, h * fy], [w * 0.32, h * (fy * 0.7 + 0.15)], m]), {
        fill: 'none', stroke: [p.c1, p.c2, p.c2, p.c1][i], 'stroke-width': 10 * u, 'stroke-linecap': 'round', opacity: 0.85,
      });
      c.circle(w * 0.06, h * fy, 16 * u, { fill: [p.c1, p.c2, p.c3, p.c1][i] });
    });
    c.path(`M${m[0]} ${m[1]}L${w * 0.92} ${m[1]}`, { stroke: p.c3, 'stroke-width': 16 * u, 'stroke-linecap': 'round' });
    c.circle(m[0], m[1], 110 * u, { fill: c.glow(p.spark, 1) });
    disc(c, p, m[0], m[1], 34 * u, p.c2, p.ink);
  },

  // A self held kindly inside a clear ring; approaching shapes stop at the edge.
  ring(c, p, rng) {
    const { w, h } = c;
    const u = h / 540;
    const cx = w * 0.5;
    const cy = h * 0.52;
    const R = 170 * u;
    c.circle(cx, cy, R + 30 * u, { fill: c.glow(p.c1, 0.6) });
    c.circle(cx, cy, R, { fill: 'none', stroke: p.c3, 'stroke-width': 6 * u, 'stroke-opacity': 0.85 });
    c.circle(cx, cy, R - 16 * u, { fill: 'none', stroke: p.c2, 'stroke-width': 1.5 * u, 'stroke-opacity': 0.5 });
    disc(c, p, cx, cy, 86 * u, p.c1, p.c3);
    c.circle(cx - 26 * u, cy - 28 * u, 20 * u, { fill: p.spark, opacity: 0.55 });
    for (let i = 0; i < 7; i += 1) {
      const deg = -160 + i * 48 + rng() * 12;
      const [x, y] = polar(cx, cy, R + (26 + rng() * 80) * u, deg);
      c.circle(x, y, (8 + rng() * 14) * u, { fill: i % 2 ? p.c2 : p.c1, opacity: 0.75 });
    }
  },

  // A kind "no": a half-moon holding its side of a soft line, with a door left open.
  refusal(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const lx = w * 0.52;
    c.path(`M${lx} ${h * 0.12}L${lx} ${h * 0.88}`, { stroke: p.c3, 'stroke-width': 6 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.8 });
    c.path(`M${lx} ${h * 0.5}L${lx + 120 * u} ${h * 0.5}`, { stroke: p.c2, 'stroke-width': 4 * u, 'stroke-linecap': 'round', 'stroke-dasharray': `${2 * u} ${12 * u}` });
    shadow(c, p, lx - 130 * u, h * 0.8, 120 * u, 12 * u);
    c.path(`${arc(lx - 20 * u, h * 0.5, 150 * u, 90, 270)}Z`, { fill: c.linear([[0, p.c1], [1, p.c3]], [0, 0, 1, 1]) });
    [[0.68, 0.34, 30], [0.78, 0.58, 22], [0.86, 0.3, 14]].forEach(([fx, fy, r], i) => {
      c.circle(w * fx, h * fy, r * u, { fill: i === 1 ? p.c2 : p.c1, opacity: 0.85 });
    });
    c.circle(lx + 150 * u, h * 0.5, 36 * u, { fill: c.glow(p.spark, 1) });
  },

  // A wide arch sheltering a small circle: firm rules, warm space.
  shelter(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const cx = w * 0.5;
    const gy = h * 0.8;
    c.path(`M${w * 0.12} ${gy}L${w * 0.88} ${gy}`, { stroke: p.c3, 'stroke-width': 3 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.5 });
    [260, 212, 164].forEach((r, i) => {
      c.path(arc(cx, gy, r * u, 180, 360), { fill: 'none', stroke: [p.c3, p.c2, p.c1][i], 'stroke-width': (14 - i * 4) * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.9 });
    });
    c.circle(cx, gy - 60 * u, 100 * u, { fill: c.glow(p.spark, 1) });
    shadow(c, p, cx + 10 * u, gy - 4 * u, 70 * u, 8 * u);
    c.circle(cx - 36 * u, gy - 70 * u, 66 * u, { fill: p.c2, opacity: 0.9 });
    c.circle(cx + 58 * u, gy - 38 * u, 34 * u, { fill: p.c1 });
  },

  // Two different shapes overlapping; the shared part glows in its own tone.
  overlap(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const cx = w * 0.4;
    const cy = h * 0.5;
    const R = 150 * u;
    const sq = roundedRect(w * 0.5, h * 0.5 - 140 * u, 280 * u, 280 * u, 56 * u);
    shadow(c, p, w * 0.5, h * 0.5 + 170 * u, 260 * u, 14 * u);
    c.circle(cx, cy, R, { fill: p.c1 });
    c.path(sq, { fill: p.c2, opacity: 0.9 });
    c.group({ 'clip-path': c.clip(`<path d="${sq}"/>`) }, () => {
      c.circle(cx, cy, R, { fill: p.c3 });
    });
  },

  // Direct and kind: two faces of a conversation joined by one straight line.
  candid(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const y = h * 0.5;
    const a = w * 0.3;
    const b = w * 0.7;
    c.path(`M${a} ${y}L${b} ${y}`, { stroke: p.ink, 'stroke-width': 3 * u, 'stroke-opacity': 0.6 });
    shadow(c, p, a, y + 130 * u, 90 * u, 12 * u);
    shadow(c, p, b, y + 130 * u, 90 * u, 12 * u);
    c.circle(a, y, 110 * u, { fill: p.c1 });
    c.path(`${arc(a, y, 110 * u, -90, 90)}Z`, { fill: p.c2 });
    c.circle(b, y, 110 * u, { fill: p.c2, opacity: 0.9 });
    c.path(`${arc(b, y, 110 * u, 90, 270)}Z`, { fill: p.c3 });
    c.circle(w * 0.5, y, 70 * u, { fill: c.glow(p.spark, 1) });
    c.circle(w * 0.5, y, 12 * u, { fill: p.c3 });
  },

  // Three circles, one shared centre: work that only happens together.
  trio(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const cx = w * 0.5;
    const cy = h * 0.52;
    const R = 120 * u;
    const centres = [-90, 30, 150].map((d) => polar(cx, cy, 72 * u, d));
    shadow(c, p, cx, cy + 200 * u, 200 * u, 14 * u);
    centres.forEach(([x, y], i) => c.circle(x, y, R, { fill: [p.c1, p.c2, p.c3][i], opacity: 0.55 }));
    c.circle(cx, cy, 26 * u, { fill: p.spark });
    c.circle(cx, cy, 60 * u, { fill: 'none', stroke: p.ink, 'stroke-opacity': 0.3, 'stroke-width': 2 * u });
  },

  // A lead circle and a rising formation behind it.
  formation(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const lead = [w * 0.74, h * 0.32];
    const follow = [[0.6, 0.44], [0.62, 0.22], [0.46, 0.56], [0.48, 0.14], [0.32, 0.66], [0.34, 0.08]];
    c.path(smooth([[w * 0.08, h * 0.86], [w * 0.4, h * 0.7], lead]), { fill: 'none', stroke: p.c3, 'stroke-width': 3 * u, 'stroke-opacity': 0.45, 'stroke-linecap': 'round' });
    follow.forEach(([fx, fy], i) => {
      c.path(`M${w * fx} ${h * fy}L${lead[0]} ${lead[1]}`, { stroke: p.c2, 'stroke-width': 1.5 * u, 'stroke-opacity': 0.35 });
      c.circle(w * fx, h * fy, (30 - i * 3) * u, { fill: i % 2 ? p.c1 : p.c2, opacity: 0.9 });
    });
    c.circle(lead[0], lead[1], 110 * u, { fill: c.glow(p.spark, 1) });
    disc(c, p, lead[0], lead[1], 46 * u, p.c2, p.c3);
  },

  // Steps of evidence rising toward a small sun.
  steps(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const base = h * 0.82;
    const bw = 86 * u;
    [0.14, 0.24, 0.36, 0.48].forEach((fh, i) => {
      const x = w * 0.14 + i * (bw + 26 * u);
      c.path(roundedRect(x, base - h * fh, bw, h * fh, 18 * u), { fill: [p.c1, p.c1, p.c2, p.c3][i], opacity: 0.92 });
    });
    c.path(`M${w * 0.12} ${base}L${w * 0.88} ${base}`, { stroke: p.c3, 'stroke-width': 3 * u, 'stroke-opacity': 0.4, 'stroke-linecap': 'round' });
    const sx = w * 0.82;
    const sy = h * 0.22;
    c.circle(sx, sy, 130 * u, { fill: c.glow(p.spark, 0.7) });
    c.circle(sx, sy, 46 * u, { fill: p.spark });
    c.path(arc(sx, sy, 76 * u, 110, 250), { fill: 'none', stroke: p.spark, 'stroke-width': 3 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.8 });
  },

  // Terms weighed in the open: a level beam on a small fulcrum.
  balance(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const cx = w * 0.5;
    const by = h * 0.54;
    c.path(`M${cx} ${by + 6 * u}L${cx + 60 * u} ${h * 0.82}L${cx - 60 * u} ${h * 0.82}Z`, { fill: p.c3, opacity: 0.9 });
    c.path(`M${w * 0.18} ${by}L${w * 0.82} ${by}`, { stroke: p.ink, 'stroke-width': 6 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.75 });
    c.path(roundedRect(w * 0.2, by - 120 * u, 150 * u, 114 * u, 24 * u), { fill: p.c2, opacity: 0.9 });
    c.path(roundedRect(w * 0.2 + 26 * u, by - 184 * u, 98 * u, 60 * u, 20 * u), { fill: p.c1 });
    c.circle(w * 0.72, by - 64 * u, 60 * u, { fill: c.glow(p.spark, 0.9) });
    c.circle(w * 0.72, by - 62 * u, 56 * u, { fill: p.spark });
    c.path(`M${w * 0.1} ${h * 0.82}L${w * 0.9} ${h * 0.82}`, { stroke: p.c3, 'stroke-width': 2 * u, 'stroke-opacity': 0.35 });
  },

  // A circle that broke and was joined again with a visible golden seam.
  mend(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const cx = w * 0.5;
    const cy = h * 0.5;
    const R = 170 * u;
    const seam = [[cx - 18 * u, cy - R - 4 * u], [cx + 16 * u, cy - 90 * u], [cx - 22 * u, cy - 20 * u], [cx + 20 * u, cy + 60 * u], [cx - 10 * u, cy + R + 4 * u]];
    const seamD = smooth(seam);
    shadow(c, p, cx, cy + R + 24 * u, R * 0.9, 14 * u);
    c.group({ 'clip-path': c.clip(`<path d="${seamD}L${cx - R - 20 * u} ${cy + R}L${cx - R - 20 * u} ${cy - R}Z"/>`) }, () => {
      c.circle(cx - 8 * u, cy, R, { fill: c.linear([[0, p.c1], [1, p.c2]], [0, 0, 1, 1]) });
    });
    c.group({ 'clip-path': c.clip(`<path d="${seamD}L${cx + R + 20 * u} ${cy + R}L${cx + R + 20 * u} ${cy - R}Z"/>`) }, () => {
      c.circle(cx + 8 * u, cy, R, { fill: c.linear([[0, p.c2], [1, p.c3]], [0, 0, 1, 1]) });
    });
    c.path(seamD, { fill: 'none', stroke: p.spark, 'stroke-width': 7 * u, 'stroke-linecap': 'round' });
    c.path(seamD, { fill: 'none', stroke: '#F3D58A', 'stroke-width': 2 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.9 });
  },

  // High waves settling into a level line: heat taken down step by step.
  settle(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const mid = h * 0.52;
    for (let k = 0; k < 3; k += 1) {
      const pts = [];
      for (let i = 0; i <= 40; i += 1) {
        const t = i / 40;
        const amp = h * 0.22 * Math.pow(1 - t, 1.6) * (1 - k * 0.25);
        pts.push([w * (0.06 + t * 0.7), mid + Math.sin(t * 18 + k * 0.9) * amp + (k - 1) * 22 * u * (1 - t)]);
      }
      c.path(smooth(pts), { fill: 'none', stroke: [p.c1, p.c2, p.c3][k], 'stroke-width': (5 - k) * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.85 });
    }
    c.path(`M${w * 0.76} ${mid}L${w * 0.86} ${mid}`, { stroke: p.c3, 'stroke-width': 3 * u, 'stroke-linecap': 'round' });
    c.circle(w * 0.86, mid, 90 * u, { fill: c.glow(p.spark, 0.45) });
    disc(c, p, w * 0.86, mid, 28 * u, p.c2, p.c3);
  },

  // Two overlapping circles inside one embracing arc.
  pair(c, p) {
    const { w, h } = c;
    const u = h / 540;
    const cx = w * 0.5;
    const cy = h * 0.5;
    c.circle(cx, cy, 210 * u, { fill: c.glow(p.spark, 0.4) });
    c.path(arc(cx, cy, 210 * u, 150, 390), { fill: 'none', stroke: p.c3, 'stroke-width': 4 * u, 'stroke-linecap': 'round', 'stroke-opacity': 0.55 });
    shadow(c, p, cx, cy + 150 * u, 170 * u, 12 * u);
    const a = [cx - 58 * u, cy];
    const b = [cx + 58 * u, cy];
    c.circle(...a, 110 * u, { fill: p.c1, opacity: 0.95 });
    c.circle(...b, 110 * u, { fill: p.c2, opacity: 0.8 });
    c.group({ 'clip-path': c.clip(`<circle cx="${a[0]}" cy="${a[1]}" r="${110 * u}"/>`) }, () => {
      c.circle(...b, 110 * u, { fill: p.c3, opacity: 0.75 });
    });
    c.circle(cx, cy - 40 * u, 10 * u, { fill: p.spark, opacity: 0.9 });
  },
};

export function draw(c, p, rng, sceneName) {
  const scene = scenes[sceneName];
  if (!scene) throw new Error(`unknown scene: ${sceneName}`);
  background(c, p, rng);
  scene(c, p, rng);
}
