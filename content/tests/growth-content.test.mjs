// Shape checks for the growth copy, the avatar presets and the shipped artwork.
// Run: node --test content/tests/growth-content.test.mjs
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { palettes } from '../../assets/tools/art/palettes.mjs';
import { covers, discoveries } from '../../assets/tools/art/pictures.mjs';

const root = new URL('../../', import.meta.url);
const readJson = (path) => JSON.parse(readFileSync(new URL(path, root), 'utf8'));
const readBytes = (path) => readFileSync(new URL(path, root));

const PILLARS = ['expression', 'listening', 'request', 'boundary', 'disagreement', 'cooperation', 'value', 'repair'];
const PILLAR_TITLES = ['清楚表达', '倾听理解', '提出请求', '守住边界', '协商分歧', '推进合作', '呈现价值', '修复关系'];
const TRANSLATED = ['ja', 'es', 'de'];

const isText = (v) => typeof v === 'string' && v.trim().length > 0;

// Every leaf string of a nested object, keyed by its path ("a.b.0.c").
function leaves(value, prefix = '') {
  if (typeof value === 'string') return [[prefix, value]];
  if (value === null || typeof value !== 'object') return [[prefix, value]];
  return Object.entries(value).flatMap(([k, v]) => leaves(v, prefix ? `${prefix}.${k}` : k));
}

const placeholders = (text) => [...text.matchAll(/\$\{(\w+)\}/g)].map((m) => m[1]).sort();

// A translated table must have exactly the reference's paths, the same
// placeholders in each text, and no text left in the reference language.
function assertTranslation(reference, translated, locale) {
  const ref = new Map(leaves(reference));
  const got = new Map(leaves(translated));
  assert.deepEqual([...got.keys()].sort(), [...ref.keys()].sort(), `${locale}: keys differ from the reference`);
  for (const [path, text] of got) {
    assert.ok(isText(text), `${locale}.${path} is empty`);
    assert.deepEqual(placeholders(text), placeholders(ref.get(path)), `${locale}.${path} placeholders`);
  }
}

// Untranslated copy shows up as the reference text itself; values that are
// codes or pure placeholders are the same in every language.
function assertNoCopiedText(reference, translated, locale, { codes = [] } = {}) {
  const ref = new Map(leaves(reference));
  for (const [path, text] of leaves(translated)) {
    if (codes.some((c) => path.endsWith(c)) || /^\$\{\w+\}$/.test(text)) continue;
    assert.notEqual(text, ref.get(path), `${locale}.${path} is still the reference text`);
  }
}

describe('daily situations', () => {
  const situations = readJson('content/growth/situations.json');
  const expectedCount = (code) => (code === 'boundary' || code === 'expression' ? 2 : 1);

  test('boundary and expression have two situations, every other pillar one, ten in all', () => {
    assert.deepEqual(Object.keys(situations).sort(), [...PILLARS].sort());
    for (const code of PILLARS) assert.equal(situations[code].length, expectedCount(code), code);
    assert.equal(Object.values(situations).flat().length, 10);
  });

  test('each situation is complete and its reference points at one of three distinct options', () => {
    for (const [code, list] of Object.entries(situations)) {
      list.forEach((s, i) => {
        const at = `${code}[${i}]`;
        for (const field of ['subtitle', 'situation', 'feedback', 'example']) assert.ok(isText(s[field]), `${at}.${field}`);
        assert.equal(s.options.length, 3, `${at} options`);
        assert.ok(s.options.every(isText), `${at} has an empty option`);
        assert.equal(new Set(s.options).size, 3, `${at} repeats an option`);
        assert.ok(Number.isInteger(s.reference) && s.reference >= 0 && s.reference < s.options.length, `${at}.reference`);
      });
    }
  });

  test('subtitles are unique, since they head the reading task', () => {
    const subtitles = Object.values(situations).flat().map((s) => s.subtitle);
    assert.equal(new Set(subtitles).size, subtitles.length);
  });
});

describe('reading entries and pillar copy', () => {
  test('one reading entry per pillar code with title, paragraph and takeaway', () => {
    const reading = readJson('content/growth/reading.json');
    assert.deepEqual(Object.keys(reading).sort(), [...PILLARS].sort());
    for (const [code, entry] of Object.entries(reading)) {
      for (const field of ['title', 'paragraph', 'takeaway']) assert.ok(isText(entry[field]), `${code}.${field}`);
    }
  });

  test('communication pillar copy is keyed by pillar id with three impacts and its explore label', () => {
    const copy = readJson('content/growth/pillar-copy.json');
    assert.deepEqual(Object.keys(copy).sort(), PILLARS.map((c) => `communication:${c}`).sort());
    PILLARS.forEach((code, i) => {
      const entry = copy[`communication:${code}`];
      for (const field of ['shortSummary', 'overview']) assert.ok(isText(entry[field]), `${code}.${field}`);
      assert.equal(entry.impactHeading, '这个方向对幸福与成功的意义');
      assert.equal(entry.happinessAndSuccessImpact.length, 3, code);
      for (const item of entry.happinessAndSuccessImpact) assert.ok(isText(item.title) && isText(item.detail), code);
      assert.equal(entry.exploreCtaLabel, `深入了解「${PILLAR_TITLES[i]}」 →`);
    });
  });

  test('pillar copy templates exist for every locale, each with two impacts', () => {
    const templates = readJson('content/growth/pillar-copy-templates.json');
    assert.deepEqual(Object.keys(templates).sort(), ['de', 'en', 'es', 'ja', 'zh-Hans']);
    for (const [locale, t] of Object.entries(templates)) {
      assert.equal(t.happinessAndSuccessImpact.length, 2, locale);
      assert.ok(t.exploreCtaLabel.includes('${title}'), locale);
    }
    for (const locale of ['zh-Hans', ...TRANSLATED]) {
      assertTranslation(templates.en, templates[locale], locale);
      assertNoCopiedText(templates.en, templates[locale], locale);
    }
  });

  test('overview card has every locale and the communication variant before and after the first signal', () => {
    const card = readJson('content/growth/overview-card.json');
    for (const locale of ['zh-Hans', ...TRANSLATED]) {
      assertTranslation(card.default.en, card.default[locale], locale);
      assertNoCopiedText(card.default.en, card.default[locale], locale);
    }
    const comm = card.communication['zh-Hans'];
    for (const phase of ['beforeFirstSignal', 'afterFirstSignal']) {
      assert.equal(comm[phase].title, '八大沟通方向');
      assert.ok(isText(comm[phase].body) && isText(comm[phase].hint), phase);
    }
    assert.notEqual(comm.beforeFirstSignal.body, comm.afterFirstSignal.body);
  });
});

describe('daily plan copy', () => {
  const copy = readJson('content/growth/plan-copy.json');

  test('every locale carries the reference keys and placeholders, translated', () => {
    assert.deepEqual(Object.keys(copy).sort(), ['de', 'en', 'es', 'ja', 'zh-Hans']);
    for (const locale of ['zh-Hans', ...TRANSLATED]) {
      assertTranslation(copy.en, copy[locale], locale);
      assertNoCopiedText(copy.en, copy[locale], locale, { codes: ['.value'] });
    }
  });

  // The plan copy whose English and Chinese wording is fixed, word for word.
  // `${node}`, `${milestone}` and `${days}` are filled in when the plan is built.
  const FIXED = [
    ['primaryTitle.camp_lesson_attempt', 'Bootcamp Lesson Attempt · ${node}', '训练营课节先试错 · ${node}'],
    ['primaryTitle.if_then_experiment', 'Real-World Micro-Experiment · ${node}', '现实开口微实验 · ${node}'],
    ['primaryTitle.contrastive_critique', 'Watershed Contrastive Critique · ${node}', '关键分水岭对比拆解 · ${node}'],
    ['primaryTitle.default', 'Attempt-First Micro-Practice · ${node}', '先试错微练 · ${node}'],
    ['primaryPrompt.if_then_experiment', 'Write one concrete If-Then opener for "${node}" before looking at examples.',
      '写下一句你的最小行动锚点：“如果今天遇到「${node}」，我第一句先说……”'],
    ['primaryPrompt.default', 'Draft a 2-3 sentence response for "${node}" in your own words first.',
      '围绕「${node}」，不看提示先用 2~3 句话写出你的第一反应原话。'],
    ['primaryDefaultAnchor', 'Lead with the clear boundary and concrete option.', '先亮明确结论与配合边界，砍掉冗余借口铺垫。'],
    ['retentionTitle.milestone', '${milestone} Transfer Check · ${node}', '${milestone} 迁移回访 · ${node}'],
    ['retentionTitle.default', '60s Retention Check · ${node}', '60 秒回顾小测 · ${node}'],
    ['retentionPrompt', 'Quick 60-second transfer check after ${days} days to lock in long-term fluency.',
      '距上次练习已过 ${days} 天，用 60 秒检验一个变式场景是否依然稳健。'],
    ['retentionDefaultAnchor', 'Hold the clear anchor under pressure.', '保持短句定锚，不回退到旧习惯。'],
    ['fallbackChecklist.0', 'Lead with the bottom line in sentence one', '开口第一句先给明确结论或边界'],
    ['fallbackChecklist.1', 'State one objective constraint without over-explaining', '只留 1 个客观原因，不铺垫苦劳'],
    ['fallbackChecklist.2', 'Offer concrete A/B options', '给出可拍板的 A/B 下一步选项'],
    ['defaultFocusNodeTitle', 'Clear Boundaries', '体面守住边界'],
    ['postBattleHeadline', 'Just finished a real conversation or high-stakes moment? Log a 30s reflection',
      '刚经历了一次重要沟通？花 30 秒记录一下真实体会'],
    ['postBattleQuickOptions.0.label', '✓ Applied cleanly and moved forward', '✓ 稳稳用出关键动作，拿到预期推进'],
    ['postBattleQuickOptions.1.label', '◐ Held core point with minor detour', '◐ 守住了一半，中途有一句略微绕弯'],
    ['postBattleQuickOptions.2.label', '↺ Reverted under pressure — note for next time', '↺ 现场太急又顺嘴回了旧习惯，下次微调'],
    ['peerTeaCard.styleTag', 'Warm & Grounded Peer Rewrite (Anonymized)', '温和笃定型同伴实录（已脱敏）'],
  ];

  test('fixed English and Chinese texts are used exactly as they stand', () => {
    const at = (record, path) => path.split('.').reduce((v, k) => v?.[k], record);
    const drifted = FIXED.flatMap(([path, en, zh]) => [['en', en], ['zh-Hans', zh]]
      .filter(([locale, text]) => at(copy[locale], path) !== text)
      .map(([locale, text]) => `${locale}.${path}: ${JSON.stringify(at(copy[locale], path))}, expected ${JSON.stringify(text)}`));
    assert.deepEqual(drifted, []);
  });

  test('Spanish quotes with «» throughout', () => {
    const curly = leaves(copy.es).filter(([, text]) => /[“”"]/.test(text)).map(([path]) => path);
    assert.deepEqual(curly, []);
  });

  test('post-conversation options keep their values in order', () => {
    for (const [locale, c] of Object.entries(copy)) {
      assert.deepEqual(c.postBattleQuickOptions.map((o) => o.value), ['smooth_win', 'partial_hold', 'slipped_back'], locale);
      assert.equal(c.fallbackChecklist.length, 3, locale);
    }
  });
});

describe('avatar presets', () => {
  const presets = readJson('content/avatars.json');

  test('pine comes first and keys are unique', () => {
    assert.equal(presets[0].key, 'pine');
    assert.equal(new Set(presets.map((p) => p.key)).size, presets.length);
  });

  test('each preset has labels, two hex colours and a one-character glyph', () => {
    for (const p of presets) {
      assert.ok(isText(p.label) && isText(p.labelEn), p.key);
      assert.match(p.background, /^#[0-9A-F]{6}$/i, p.key);
      assert.match(p.foreground, /^#[0-9A-F]{6}$/i, p.key);
      assert.equal([...p.glyph].length, 1, p.key);
    }
  });
});

describe('artwork', () => {
  const CAMPS = [
    'calm-deescalation-7d', 'calm-parenting-14d', 'candid-feedback-14d', 'concise-expression-7d',
    'deep-listening-7d', 'graceful-refusal-7d', 'natural-connection-7d', 'options-alignment-14d',
    'stage-presence-7d', 'team-leadership-14d', 'value-negotiation-14d', 'warm-partnership-14d',
  ];
  const KB = 1024;
  const ascii = (buf, from, to) => buf.subarray(from, to).toString('latin1');

  const files = [
    ...CAMPS.map((id) => ({ path: `assets/camp-covers/${id}.webp`, kind: 'webp', max: 60 * KB })),
    ...PILLARS.map((code) => ({ path: `assets/discovery-art/discovery-${code}.jpg`, kind: 'jpeg', max: 80 * KB })),
    { path: 'assets/brand/brand-mark.png', kind: 'png', max: 120 * KB },
    { path: 'assets/tray/tray-icon.png', kind: 'png', max: 8 * KB },
  ];

  const signatures = {
    webp: (b) => ascii(b, 0, 4) === 'RIFF' && ascii(b, 8, 12) === 'WEBP' && b.readUInt32LE(4) + 8 === b.length,
    jpeg: (b) => b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff && b.at(-2) === 0xff && b.at(-1) === 0xd9,
    png: (b) => b.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])),
  };

  for (const { path, kind, max } of files) {
    test(`${path} is a complete ${kind} file within ${max / KB} KB`, () => {
      const bytes = readBytes(path);
      assert.ok(signatures[kind](bytes), `${path} does not look like ${kind}`);
      assert.ok(bytes.length <= max, `${path} is ${bytes.length} bytes`);
    });
  }

  test('tray icon is a 44 × 44 PNG with an alpha channel', () => {
    const png = readBytes('assets/tray/tray-icon.png');
    assert.equal(ascii(png, 12, 16), 'IHDR');
    assert.equal(png.readUInt32BE(16), 44);
    assert.equal(png.readUInt32BE(20), 44);
    assert.ok([4, 6].includes(png[25]), `colour type ${png[25]} has no alpha`);
  });

  test('the status-item glyph ships as a one-colour symbolic SVG the panel can repaint', () => {
    const svg = readBytes('assets/tray/tray-icon-symbolic.svg').toString('utf8');
    const [, , , vw, vh] = /viewBox="(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+)"/.exec(svg) ?? [];
    assert.ok(vw && vw === vh, 'square viewBox');
    // Panels recolour fills only: no strokes, gradients or partial opacity.
    assert.doesNotMatch(svg, /stroke|Gradient|opacity|url\(/);
    assert.equal(new Set(svg.match(/#[0-9a-f]{6}/gi)).size, 1, 'one colour');
  });

  // CIE76 distance between two sRGB colours in Lab.
  function deltaE(hexA, hexB) {
    const lab = (hex) => {
      const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255)
        .map((v) => (v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
      const f = (t) => (t > 0.008856 ? Math.cbrt(t) : 7.787 * t + 16 / 116);
      const x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
      const y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
      const z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
      return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
    };
    const [a, b] = [lab(hexA), lab(hexB)];
    return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  }

  test('every camp cover has a scene and a hue of its own', () => {
    assert.deepEqual(Object.keys(covers).sort(), [...CAMPS].sort());
    const entries = Object.entries(covers);
    const scenes = entries.map(([, [scene]]) => scene);
    assert.equal(new Set(scenes).size, scenes.length, 'two covers share a scene');
    for (const scene of scenes) assert.ok(!Object.values(discoveries).includes(scene), `${scene} repeats a discovery picture`);
    for (const [i, [campA, [, paletteA]]] of entries.entries()) {
      for (const [campB, [, paletteB]] of entries.slice(i + 1)) {
        const distance = deltaE(palettes[paletteA].c2, palettes[paletteB].c2);
        assert.ok(distance >= 15, `${campA} and ${campB} look alike (ΔE ${distance.toFixed(1)})`);
      }
    }
  });

  test('brand mark ships as SVG next to its PNG', () => {
    const svg = readBytes('assets/brand/brand-mark.svg').toString('utf8');
    assert.match(svg, /^<svg [^>]*viewBox="0 0 512 512"/);
    assert.ok(statSync(new URL('assets/brand/brand-mark.png', root)).size > 0);
  });
});
