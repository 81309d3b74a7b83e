// Invariants of the built-in communication track bundle (content/tracks/communication.json).
// Structure checks must always pass; the text checks list, per pillar, every id
// whose text is still missing so authors can work through them.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { BUNDLE_PATH, LOCALE, loadSources, pillarCodes } from '../tools/communication-sources.mjs';
import { bundleText } from '../tools/build-communication.mjs';
import { buildStructure } from '../tools/communication-structure.mjs';
import { PLACEHOLDER, missingTexts, textPillar } from '../tools/communication-texts.mjs';

const bundleSource = fs.readFileSync(BUNDLE_PATH, 'utf8');
const bundle = JSON.parse(bundleSource);
const { nodes, exploreCards: cards, quizQuestions: questions } = bundle;
const zh = (entry) => entry.i18n?.[LOCALE] ?? {};
const nodeById = new Map(nodes.map((n) => [n.id, n]));
const pillarOf = (nodeId) => nodeById.get(nodeId).pillarId.split(':')[1];
const codeOf = (nodeId) => nodeById.get(nodeId).code;
const cardById = new Map(cards.map((c) => [c.id, c]));
const questionById = new Map(questions.map((q) => [q.id, q]));

function countBy(items, key) {
  const out = {};
  for (const item of items) {
    const k = key(item);
    out[k] = (out[k] ?? 0) + 1;
  }
  return out;
}
const histogram = (counts) => countBy(Object.values(counts), (v) => v);
const sum = (values) => values.reduce((a, b) => a + b, 0);
const sameMultiset = (actual, expected) => assert.deepEqual([...actual].sort(), [...expected].sort());

// The node table: id | roleScope | stakesLevel | sovereigntyTier | band | prerequisites.
const NODE_TABLE = `
expression.exec-brief | workplace | daily_compound | T2_orchestration_taste | 1 | -
expression.plain-translation | workplace | daily_compound | T2_orchestration_taste | 2 | expression.exec-brief
expression.group-converge | workplace | daily_compound | T2_orchestration_taste | 2 | expression.exec-brief
expression.impromptu-stage | workplace | critical_inflection | T3_human_sovereignty | 3 | expression.plain-translation
expression.social-smalltalk | universal | daily_compound | T3_human_sovereignty | 1 | -
listening.empathy-first | universal | daily_compound | T3_human_sovereignty | 1 | -
listening.hidden-concern | workplace | daily_compound | T3_human_sovereignty | 2 | listening.empathy-first
listening.intent-clarify | workplace | daily_compound | T2_orchestration_taste | 1 | -
listening.partner-vent | partner | daily_compound | T3_human_sovereignty | 2 | -
listening.parent-teen-heart | parent | critical_inflection | T3_human_sovereignty | 2 | -
request.peer-clear-ask | workplace | daily_compound | T2_orchestration_taste | 1 | -
request.upward-options | workplace | critical_inflection | T2_orchestration_taste | 2 | request.peer-clear-ask
request.early-risk-alert | workplace | critical_inflection | T3_human_sovereignty | 2 | request.upward-options
request.social-money-ask | universal | daily_compound | T3_human_sovereignty | 1 | -
request.partner-share-load | partner | daily_compound | T3_human_sovereignty | 2 | -
boundary.work-overload | workplace | daily_compound | T3_human_sovereignty | 1 | -
boundary.acquaintance-no | universal | daily_compound | T3_human_sovereignty | 1 | -
boundary.paid-scope-guard | client_facing | critical_inflection | T3_human_sovereignty | 2 | boundary.work-overload
boundary.risk-pushback | workplace | critical_inflection | T3_human_sovereignty | 3 | boundary.work-overload
boundary.parent-warm-rules | parent | daily_compound | T3_human_sovereignty | 2 | -
disagreement.common-goal-pivot | workplace | daily_compound | T3_human_sovereignty | 1 | -
disagreement.candid-gap-feedback | workplace | daily_compound | T3_human_sovereignty | 2 | disagreement.common-goal-pivot
disagreement.upward-dissent | workplace | critical_inflection | T3_human_sovereignty | 3 | disagreement.common-goal-pivot
disagreement.partner-money-inlaw | partner | critical_inflection | T3_human_sovereignty | 2 | -
disagreement.manager-perf-review | manager | critical_inflection | T3_human_sovereignty | 3 | -
cooperation.owner-deadline-lock | workplace | daily_compound | T2_orchestration_taste | 1 | -
cooperation.chase-chronic-delay | workplace | daily_compound | T2_orchestration_taste | 2 | cooperation.owner-deadline-lock
cooperation.clean-handoff | workplace | daily_compound | T1_tool_execution | 1 | -
cooperation.manager-delegate | manager | daily_compound | T2_orchestration_taste | 2 | -
cooperation.manager-cadence | manager | critical_inflection | T3_human_sovereignty | 3 | cooperation.manager-delegate
value.invisible-work-visible | workplace | daily_compound | T2_orchestration_taste | 1 | -
value.quote-hold-line | client_facing | critical_inflection | T3_human_sovereignty | 2 | value.invisible-work-visible
value.comp-promotion-talk | workplace | critical_inflection | T3_human_sovereignty | 3 | value.invisible-work-visible
value.pitch-hook-30s | universal | daily_compound | T3_human_sovereignty | 1 | -
value.early-progress-frame | workplace | daily_compound | T2_orchestration_taste | 2 | value.invisible-work-visible
repair.defuse-live-heat | universal | daily_compound | T3_human_sovereignty | 1 | -
repair.clean-apology-fix | workplace | critical_inflection | T3_human_sovereignty | 2 | repair.defuse-live-heat
repair.workplace-ice-thaw | workplace | daily_compound | T3_human_sovereignty | 2 | repair.defuse-live-heat
repair.partner-coldwar-thaw | partner | critical_inflection | T3_human_sovereignty | 2 | -
repair.parent-rupture-heal | parent | critical_inflection | T3_human_sovereignty | 2 | -
`.trim().split('\n').map((line) => line.split('|').map((s) => s.trim()));

const PILLARS = [
  ['expression', '清楚表达', '表达'], ['listening', '倾听理解', '倾听'], ['request', '提出请求', '请求'],
  ['boundary', '守住边界', '边界'], ['disagreement', '协商分歧', '分歧'], ['cooperation', '推进合作', '合作'],
  ['value', '呈现价值', '价值'], ['repair', '修复关系', '修复'],
];
const STYLE_DIMENSIONS = [
  ['energy', '能量向度', '内敛倾听', '控场外放'], ['warmth', '表达温度', '温和顾全', '直给拍板'],
  ['conflict', '冲突姿态', '缓冲降温', '当场亮明'], ['preparation', '准备习惯', '推演成稿', '临场即兴'],
];
// slug | camp title | tier | days | primary | weights (short codes, key order significant)
const PROGRAM_LINKS = [
  ['concise-expression-7d', '三句话讲透', 'foundation', 7, 'exec-brief', 'exec-brief 0.4, plain-translation 0.25, group-converge 0.2, peer-clear-ask 0.15'],
  ['graceful-refusal-7d', '体面说不', 'foundation', 7, 'work-overload', 'work-overload 0.45, acquaintance-no 0.3, social-money-ask 0.15, risk-pushback 0.1'],
  ['calm-deescalation-7d', '接住坏情绪', 'foundation', 7, 'defuse-live-heat', 'defuse-live-heat 0.55, clean-apology-fix 0.25, workplace-ice-thaw 0.2'],
  ['options-alignment-14d', '带着选项谈', 'advanced', 14, 'upward-options', 'upward-options 0.35, early-risk-alert 0.25, intent-clarify 0.15, owner-deadline-lock 0.15, clean-handoff 0.1'],
  ['candid-feedback-14d', '直说不伤人', 'advanced', 14, 'candid-gap-feedback', 'candid-gap-feedback 0.45, chase-chronic-delay 0.3, common-goal-pivot 0.15, upward-dissent 0.1'],
  ['value-negotiation-14d', '大方谈条件', 'advanced', 14, 'quote-hold-line', 'quote-hold-line 0.4, paid-scope-guard 0.25, comp-promotion-talk 0.25, invisible-work-visible 0.1'],
  ['natural-connection-7d', '自然聊得来', 'foundation', 7, 'social-smalltalk', 'social-smalltalk 0.55, pitch-hook-30s 0.25, empathy-first 0.2'],
  ['deep-listening-7d', '听出真心话', 'foundation', 7, 'empathy-first', 'empathy-first 0.55, hidden-concern 0.45'],
  ['stage-presence-7d', '当众不怯场', 'foundation', 7, 'impromptu-stage', 'impromptu-stage 0.55, early-progress-frame 0.25, invisible-work-visible 0.2'],
  ['warm-partnership-14d', '越聊越亲密', 'advanced', 14, 'partner-coldwar-thaw', 'partner-coldwar-thaw 0.3, partner-vent 0.25, partner-share-load 0.25, partner-money-inlaw 0.2'],
  ['calm-parenting-14d', '不吼不叫立规矩', 'advanced', 14, 'parent-warm-rules', 'parent-warm-rules 0.4, parent-teen-heart 0.35, parent-rupture-heal 0.25'],
  ['team-leadership-14d', '带人不代劳', 'advanced', 14, 'manager-delegate', 'manager-delegate 0.4, manager-cadence 0.3, manager-perf-review 0.3'],
];
const nodeIdByCode = new Map(nodes.map((n) => [n.code, n.id]));

// Words that place a scene at work.
const WORK_WORDS = ['职场', '工作', '汇报', '会议', '项目', '协作', '跨部门', '主管', '同事', '客户', '领导', '总监', '公司', '老板', '评审会', '例会'];

// The five cards a brand-new learner is served first: binary cards in slots 0,
// 1, 2 and 4 and a duel in slot 3, eligible cards first, then universal and
// workplace nodes, then by id; each pick prefers a new node and a new pillar.
function openingAct(deck, nodesById, pillarCount) {
  const rank = (c) => [c.isFirstActEligible ? 0 : 1, ['universal', 'workplace'].includes(nodesById.get(c.nodeId).roleScope) ? 0 : 1];
  const order = (a, b) => {
    const [ra, rb] = [rank(a), rank(b)];
    return ra[0] - rb[0] || ra[1] - rb[1] || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
  };
  const binaries = deck.filter((c) => c.modality === 'binary_swipe').sort(order);
  const duelCards = deck.filter((c) => c.modality === 'pairwise_duel').sort(order);
  const picks = [];
  const pillarOfCard = (c) => nodesById.get(c.nodeId).pillarId;
  const pick = (list) => {
    const nodesUsed = new Set(picks.map((c) => c.nodeId));
    const pillarsUsed = new Set(picks.map(pillarOfCard));
    const fresh = (c) => !picks.includes(c) && !nodesUsed.has(c.nodeId);
    return list.find((c) => fresh(c) && (!pillarsUsed.has(pillarOfCard(c)) || pillarsUsed.size >= pillarCount))
      ?? list.find(fresh) ?? list.find((c) => !picks.includes(c));
  };
  for (let slot = 0; slot < 5; slot++) {
    const lists = slot === 3 ? [duelCards, binaries] : slot === 0 ? [binaries] : [binaries, duelCards];
    const card = lists.map(pick).find(Boolean);
    if (card) picks.push(card);
  }
  return picks;
}

describe('track record, style dimensions and pillars', () => {
  it('has the top-level keys in schema order', () => {
    assert.deepEqual(Object.keys(bundle),
      ['schemaVersion', 'track', 'styleDimensions', 'pillars', 'nodes', 'exploreCards', 'quizQuestions', 'programLinks']);
    assert.equal(bundle.schemaVersion, '3.0.0');
  });

  it('carries the built-in track record', () => {
    const { i18n, ...track } = bundle.track;
    assert.deepEqual(track, {
      id: 'communication', slug: 'communication', brandScope: 'wexo', sourceScope: 'official',
      metaDomain: 'WORK_BUSINESS', defaultLocale: 'zh-Hans', supportedLocales: ['zh-Hans'], catalogVersion: 3,
      featureFlags: {
        exploreModes: ['binary_swipe', 'spectrum_slider', 'pairwise_duel'], quizKinds: ['single_choice', 'multi_choice'],
      },
    });
    assert.deepEqual(i18n, {
      'zh-Hans': {
        title: '语帆',
        subtitle: '看见真实沟通处境 · 每天一小步 · 实战长出真本事',
        tagline: '从工作协同到亲密家庭，用体面有分寸的话把事办成、把人留住。',
      },
    });
  });

  it('has the 4 style dimensions and 8 pillars of the tables', () => {
    assert.deepEqual(bundle.styleDimensions.map((d) => [d.id, d.code, d.sortOrder, zh(d).title, zh(d).leftPole, zh(d).rightPole]),
      STYLE_DIMENSIONS.map(([code, ...t], i) => [`communication:${code}`, code, i + 1, ...t]));
    assert.deepEqual(bundle.pillars.map((p) => [p.id, p.code, p.sortOrder, zh(p).title, zh(p).shortTitle]),
      PILLARS.map(([code, ...t], i) => [`communication:${code}`, code, i + 1, ...t]));
  });
});

describe('nodes', () => {
  it('match the node table in order', () => {
    assert.equal(nodes.length, 40);
    nodes.forEach((node, i) => {
      const [id, roleScope, stakesLevel, sovereigntyTier, band, pre] = NODE_TABLE[i];
      const [pillar, code] = id.split('.');
      assert.deepEqual(
        [node.id, node.pillarId, node.code, node.sortOrder, node.roleScope, node.stakesLevel, node.sovereigntyTier,
          node.paradigmTtlDays, node.difficultyBand, node.prerequisiteNodeIds],
        [`comm.${id}`, `communication:${pillar}`, code, i + 1, roleScope, stakesLevel, sovereigntyTier,
          365, Number(band), pre === '-' ? [] : [`comm.${pre}`]],
      );
      assert.equal(node.sourceChapterId, undefined);
    });
  });

  it('use 14 distinct meta skill tags', () => {
    const tags = new Set(nodes.map((n) => n.metaSkillTag));
    assert.equal(tags.size, 14);
    for (const tag of tags) assert.match(tag, /^meta:[a-z]+(_[a-z]+)*$/);
  });

  it('have a 3-item checklist, the two belief tags and 2 traps then 3 omissions', () => {
    for (const node of nodes) {
      assert.equal(zh(node).preBattleChecklist?.length, 3, node.id);
      assert.deepEqual(node.beliefCatalog.map((b) => b.tag), [`${node.code}.belief_main`, `${node.code}.belief_ perfection`]);
      assert.deepEqual(node.trapCatalog.map((t) => t.kind), ['trap', 'trap', 'omission', 'omission', 'omission'], node.id);
      const tags = node.trapCatalog.map((t) => t.tag);
      assert.equal(new Set(tags).size, 5, node.id);
      for (const tag of tags) assert.match(tag, new RegExp(`^${node.code}\\.[a-z]+(_[a-z]+)*$`));
    }
  });

  it('exec-brief names the traps and omissions its diagnostic scores', () => {
    const catalog = nodeById.get('comm.expression.exec-brief').trapCatalog;
    const kindOf = Object.fromEntries(catalog.map((t) => [t.tag, t.kind]));
    assert.deepEqual(
      ['state_bottom_line', 'quantify_impact', 'clear_next_action', 'chronological_ramble', 'bury_the_ask'].map((n) => kindOf[`exec-brief.${n}`]),
      ['omission', 'omission', 'omission', 'trap', 'trap'],
    );
  });
});

describe('explore cards', () => {
  const duels = cards.filter((c) => c.modality === 'pairwise_duel');
  const pillarCards = cards.filter((c) => /^comm\.card\.[a-z]+-\d+$/.test(c.id));

  it('are 200 pillar cards, 80 duels and 90 node cards with the documented ids', () => {
    assert.equal(cards.length, 370);
    assert.equal(new Set(cards.map((c) => c.id)).size, 370);
    for (const [pillar] of PILLARS) {
      const ids = pillarCards.filter((c) => c.id.startsWith(`comm.card.${pillar}-`)).map((c) => c.id);
      sameMultiset(ids, Array.from({ length: 25 }, (_, n) => `comm.card.${pillar}-${n}`));
    }
    for (const card of pillarCards) {
      assert.equal(card.origin, 'human_immutable', card.id);
      assert.notEqual(card.modality, 'pairwise_duel', card.id);
    }
    for (const node of nodes) {
      sameMultiset(duels.filter((c) => c.nodeId === node.id).map((c) => c.id),
        [`comm.card.${node.code}.duel-1`, `comm.card.${node.code}.duel-2`]);
    }
    const nodeCards = cards.filter((c) => !pillarCards.includes(c) && !duels.includes(c));
    const kinds = nodeCards.map((c) => {
      const [, code, kind] = /^comm\.card\.([a-z0-9-]+)\.([a-z-]+)$/.exec(c.id) ?? [];
      assert.equal(code, codeOf(c.nodeId), c.id);
      return kind;
    });
    assert.deepEqual(countBy(kinds, (k) => k), { exposure: 40, desire: 17, belief: 16, style: 12, 'conf-slider': 5 });
    assert.equal(new Set(nodeCards.filter((c) => c.id.endsWith('.exposure')).map((c) => c.nodeId)).size, 40);
  });

  it('node cards measure what their kind names', () => {
    const expected = {
      exposure: ['exposure', 'binary_swipe'], desire: ['desire', 'binary_swipe'], belief: ['belief', 'binary_swipe'],
      style: ['style', 'spectrum_slider'], 'conf-slider': ['confidence', 'spectrum_slider'],
    };
    for (const card of cards) {
      const kind = /^comm\.card\.[a-z0-9-]+\.([a-z-]+)$/.exec(card.id)?.[1];
      if (kind && expected[kind]) assert.deepEqual([card.signalType, card.modality], expected[kind], card.id);
    }
  });

  it('have the documented totals', () => {
    const cases = [
      ['modality', (c) => c.modality, { binary_swipe: 213, pairwise_duel: 80, spectrum_slider: 77 }],
      ['signalType', (c) => c.signalType, { belief: 106, confidence: 105, style: 72, desire: 47, exposure: 40 }],
      ['polarity', (c) => c.polarity, { 1: 240, '-1': 130 }],
      ['polarity -1 by signal', (c) => (c.polarity === -1 ? c.signalType : 'plus'), { confidence: 100, belief: 30, plus: 240 }],
      ['poolTier', (c) => c.poolTier, { L2_growth: 296, L3_evergreen: 74 }],
      ['first act', (c) => (c.isFirstActEligible ? c.modality : 'no'), { binary_swipe: 18, pairwise_duel: 16, no: 336 }],
      ['origin', (c) => c.origin, { human_immutable: 200, curated_v3: 170 }],
    ];
    for (const [name, key, expected] of cases) assert.deepEqual(countBy(cards, key), expected, name);
    for (const card of cards) assert.ok([1, 2, 3].includes(card.difficultyTier), card.id);
  });

  it('put the first act on universal or workplace nodes, 4 or 5 per pillar', () => {
    const eligible = cards.filter((c) => c.isFirstActEligible);
    for (const card of eligible) assert.ok(['universal', 'workplace'].includes(nodeById.get(card.nodeId).roleScope), card.id);
    const perPillar = countBy(eligible, (c) => pillarOf(c.nodeId));
    assert.deepEqual(Object.keys(perPillar).sort(), PILLARS.map(([p]) => p).sort());
    for (const [pillar, n] of Object.entries(perPillar)) assert.ok(n === 4 || n === 5, `${pillar}: ${n}`);
  });

  it('open with scenes from both work and life', () => {
    const picks = openingAct(cards, nodeById, bundle.pillars.length);
    const scope = (card) => nodeById.get(card.nodeId).roleScope;
    const mentionsWork = (card) => WORK_WORDS.some((w) => zh(card).scenarioLine.includes(w) || zh(card).promptLine.includes(w));
    const life = picks.filter((c) => scope(c) === 'universal' && !mentionsWork(c));
    const work = picks.filter((c) => scope(c) === 'workplace');
    assert.equal(picks.length, 5);
    assert.ok(life.length >= 2 && work.length >= 2,
      `opening act: ${picks.map((c) => `${c.id} (${scope(c)}) ${zh(c).scenarioLine}`).join(' | ')}`);
  });

  it('give every node 2 duels, 1-6 sliders, 3-15 binaries and 7-19 cards', () => {
    for (const node of nodes) {
      const mine = countBy(cards.filter((c) => c.nodeId === node.id), (c) => c.modality);
      const { pairwise_duel: d = 0, spectrum_slider: s = 0, binary_swipe: b = 0 } = mine;
      assert.equal(d, 2, node.id);
      assert.ok(s >= 1 && s <= 6, `${node.id} sliders ${s}`);
      assert.ok(b >= 3 && b <= 15, `${node.id} binaries ${b}`);
      assert.ok(d + s + b >= 7 && d + s + b <= 19, `${node.id} total ${d + s + b}`);
    }
  });

  it('split duels into 30 option-A beliefs, 30 option-B beliefs and 20 style duels', () => {
    const shape = (c) => {
      if (c.optionABeliefTag && !c.optionBBeliefTag) return 'A';
      if (c.optionBBeliefTag && !c.optionABeliefTag) return 'B';
      if (!c.optionABeliefTag && !c.optionBBeliefTag && c.styleDimensionId) return 'style';
      return 'invalid';
    };
    assert.deepEqual(countBy(duels, shape), { A: 30, B: 30, style: 20 });
    for (const card of duels) {
      // Option A is answer 0, so an A-side belief only reads as agreement with polarity -1.
      const expected = { A: ['belief', -1], B: ['belief', 1], style: ['style', 1] }[shape(card)];
      assert.deepEqual([card.signalType, card.polarity], expected, card.id);
    }
    for (const card of cards.filter((c) => c.modality !== 'pairwise_duel')) {
      assert.equal(card.optionABeliefTag, undefined, card.id);
      assert.equal(card.optionBBeliefTag, undefined, card.id);
    }
  });

  it('tag beliefs and styles consistently with the catalogs', () => {
    const dimensions = new Set(bundle.styleDimensions.map((d) => d.id));
    for (const card of cards) {
      const node = nodeById.get(card.nodeId);
      assert.ok(node, `${card.id}: unknown node`);
      const main = `${node.code}.belief_main`;
      assert.equal(node.beliefCatalog.some((b) => b.tag === main), true);
      assert.equal(card.beliefTag, card.signalType === 'belief' ? main : null, card.id);
      for (const tag of [card.optionABeliefTag, card.optionBBeliefTag]) if (tag) assert.equal(tag, main, card.id);
      if (card.signalType === 'style') assert.ok(dimensions.has(card.styleDimensionId), card.id);
      else assert.equal(card.styleDimensionId, null, card.id);
    }
  });

  it('match the telling rows', () => {
    const first = cardById.get('comm.card.expression-0');
    assert.deepEqual(
      [first.nodeId, first.signalType, first.modality, first.polarity, first.isFirstActEligible, first.poolTier],
      ['comm.expression.exec-brief', 'confidence', 'binary_swipe', -1, true, 'L3_evergreen'],
    );
    assert.deepEqual(zh(first), {
      scenarioLine: '电梯里偶遇总监，他顺口问起你手头项目的进展。',
      promptLine: '三十秒用三句话讲清进展与卡点，对你来说容易吗？',
      leftLabel: '容易',
      rightLabel: '难',
    });

    const slider = cardById.get('comm.card.request-0');
    assert.deepEqual(
      [slider.nodeId, slider.signalType, slider.styleDimensionId, slider.modality, slider.polarity],
      ['comm.request.upward-options', 'style', 'communication:preparation', 'spectrum_slider', 1],
    );
    const stops = zh(slider).sliderStops;
    assert.deepEqual([zh(slider).leftLabel, zh(slider).rightLabel, stops.length, stops[0], stops[4]],
      ['备齐材料', '当面直聊', 5, '我习惯写好完整测算表', '我习惯看他反应灵活谈']);

    const duel = cardById.get('comm.card.exec-brief.duel-1');
    assert.deepEqual(
      [duel.signalType, duel.modality, duel.polarity, duel.beliefTag, duel.optionABeliefTag, duel.optionBBeliefTag],
      ['belief', 'pairwise_duel', -1, 'exec-brief.belief_main', 'exec-brief.belief_main', null],
    );
    const { optionA, optionB } = zh(duel).duelOptions;
    assert.deepEqual([optionA.cue, optionB.cue], ['先铺垫排查经过', '首句亮状态与卡点']);
  });
});

describe('quiz questions', () => {
  const NODE_KINDS = {
    'diag-mc': ['multi_choice', 0.25, 1.38, 40],
    'diag-sc1': ['single_choice', 0.05, 1.28, 27],
    'diag-sc2': ['single_choice', 0.5, 1.28, 11],
    'retest-sc': ['single_choice', 0.35, 1.28, 20],
    'retest-mc': ['multi_choice', 0.55, 1.38, 20],
  };
  const pillarQuestions = questions.filter((q) => /^comm\.quiz\.[a-z]+-q0[1-6]$/.test(q.id));

  it('are 48 pillar questions and the per-node diagnostics and retests', () => {
    assert.equal(questions.length, 166);
    assert.equal(new Set(questions.map((q) => q.id)).size, 166);
    sameMultiset(pillarQuestions.map((q) => q.id),
      PILLARS.flatMap(([p]) => [1, 2, 3, 4, 5, 6].map((n) => `comm.quiz.${p}-q0${n}`)));
    for (const q of pillarQuestions) {
      assert.deepEqual([q.questionKind, q.discriminationIrtA, q.origin, q.isRetestReserved],
        ['single_choice', 1.25, 'human_immutable', false], q.id);
      assert.ok([-0.5, -0.25, 0, 0.25, 0.5].includes(q.difficultyIrtB), q.id);
    }
    const own = pillarQuestions.filter((q) => q.id.startsWith(`comm.quiz.${pillarOf(q.nodeId)}-`));
    assert.ok(own.length > pillarQuestions.length / 2, 'most pillar questions sit on their own pillar');

    const nodeQuestions = questions.filter((q) => !pillarQuestions.includes(q));
    const kinds = countBy(nodeQuestions, (q) => {
      const [, code, kind] = /^comm\.quiz\.([a-z0-9-]+)\.([a-z0-9-]+)$/.exec(q.id) ?? [];
      assert.equal(code, codeOf(q.nodeId), q.id);
      const spec = NODE_KINDS[kind];
      assert.ok(spec, q.id);
      assert.deepEqual([q.questionKind, q.difficultyIrtB, q.discriminationIrtA, q.isRetestReserved],
        [spec[0], spec[1], spec[2], kind.startsWith('retest')], q.id);
      return kind;
    });
    assert.deepEqual(kinds, Object.fromEntries(Object.entries(NODE_KINDS).map(([k, v]) => [k, v[3]])));
  });

  it('give each node one diag-mc, one retest and 4, 5 or 6 questions', () => {
    for (const node of nodes) {
      const mine = questions.filter((q) => q.nodeId === node.id);
      assert.equal(mine.filter((q) => q.isRetestReserved).length, 1, node.id);
      assert.ok(questionById.has(`comm.quiz.${node.code}.diag-mc`), node.id);
    }
    assert.deepEqual(histogram(countBy(questions, (q) => q.nodeId)), { 4: 35, 5: 4, 6: 1 });
  });

  it('score single choice with credits 1/0.5/0/0 and trap tags on the misses', () => {
    const singles = questions.filter((q) => q.questionKind === 'single_choice');
    for (const q of singles) {
      const { credits, trapTags } = q.scoringSpec.singleChoice ?? {};
      assert.deepEqual(Object.keys(q.scoringSpec), ['singleChoice'], q.id);
      assert.deepEqual(zh(q).options.map((o) => o.id), ['a', 'b', 'c', 'd'], q.id);
      assert.deepEqual(Object.keys(credits), ['a', 'b', 'c', 'd'], q.id);
      sameMultiset(Object.values(credits), [1, 0.5, 0, 0]);
      const traps = new Set(nodeById.get(q.nodeId).trapCatalog.filter((t) => t.kind === 'trap').map((t) => t.tag));
      for (const [id, credit] of Object.entries(credits)) {
        if (credit === 1) assert.equal(trapTags[id], null, q.id);
        else assert.ok(traps.has(trapTags[id]), `${q.id} ${id}`);
      }
    }
    const fullAt = countBy(singles, (q) => Object.entries(q.scoringSpec.singleChoice.credits).find(([, c]) => c === 1)[0]);
    assert.deepEqual(Object.keys(fullAt).sort(), ['a', 'b', 'c', 'd']);
    for (const n of Object.values(fullAt)) assert.ok(n < singles.length / 2, 'correct option position varies');
  });

  it('score multi choice with weights 0.4/0.3/0.3, omissions and two 0.55 distractors', () => {
    const multis = questions.filter((q) => q.questionKind === 'multi_choice');
    for (const q of multis) {
      assert.deepEqual(Object.keys(q.scoringSpec), ['multiChoice'], q.id);
      const { correctWeights, omissionTags, distractorPenalties, trapTags } = q.scoringSpec.multiChoice;
      const catalog = nodeById.get(q.nodeId).trapCatalog;
      const tagsOf = (kind) => catalog.filter((t) => t.kind === kind).map((t) => t.tag);
      assert.deepEqual(zh(q).options.map((o) => o.id), ['a', 'b', 'c', 'd', 'e'], q.id);
      sameMultiset(Object.values(correctWeights), [0.4, 0.3, 0.3]);
      sameMultiset(Object.values(distractorPenalties), [0.55, 0.55]);
      sameMultiset([...Object.keys(correctWeights), ...Object.keys(distractorPenalties)], ['a', 'b', 'c', 'd', 'e']);
      assert.deepEqual(Object.keys(omissionTags), Object.keys(correctWeights), q.id);
      assert.deepEqual(Object.keys(trapTags), Object.keys(distractorPenalties), q.id);
      sameMultiset(Object.values(omissionTags), tagsOf('omission'));
      sameMultiset(Object.values(trapTags), tagsOf('trap'));
    }
    const layouts = new Set(multis.map((q) => Object.keys(q.scoringSpec.multiChoice.distractorPenalties).join('')));
    assert.ok(layouts.size >= 5, 'distractor positions vary');
  });

  it('match the telling diagnostic of exec-brief', () => {
    assert.deepEqual(questionById.get('comm.quiz.exec-brief.diag-mc').scoringSpec, {
      multiChoice: {
        correctWeights: { b: 0.4, c: 0.3, d: 0.3 },
        omissionTags: { b: 'exec-brief.state_bottom_line', c: 'exec-brief.quantify_impact', d: 'exec-brief.clear_next_action' },
        distractorPenalties: { a: 0.55, e: 0.55 },
        trapTags: { a: 'exec-brief.chronological_ramble', e: 'exec-brief.bury_the_ask' },
      },
    });
  });
});

describe('program links', () => {
  it('are the 12 camps with their weights in table order', () => {
    assert.deepEqual(bundle.programLinks.map((l) => l.programSlug), PROGRAM_LINKS.map(([slug]) => slug));
    bundle.programLinks.forEach((link, i) => {
      const [slug, title, tier, days, primary, weights] = PROGRAM_LINKS[i];
      assert.deepEqual(Object.keys(link), ['programSlug', 'primaryNodeId', 'nodeWeights', 'tier', 'durationDays', 'i18n']);
      assert.deepEqual([link.primaryNodeId, link.tier, link.durationDays, zh(link).title],
        [nodeIdByCode.get(primary), tier, days, title], slug);
      const expected = weights.split(', ').map((w) => w.split(' ')).map(([code, v]) => [nodeIdByCode.get(code), Number(v)]);
      assert.deepEqual(Object.entries(link.nodeWeights), expected, slug);
      assert.ok(Math.abs(sum(Object.values(link.nodeWeights)) - 1) < 1e-9, `${slug} weights sum to 1`);
      assert.ok(link.primaryNodeId in link.nodeWeights, slug);
    });
    const concise = zh(bundle.programLinks[0]);
    assert.deepEqual([concise.subtitle, concise.deliverableName],
      ['7 天戒掉铺垫绕弯，汇报发消息一眼见重点', '《三句话讲透·三大场景随身句式卡》']);
  });
});

describe('texts', () => {
  const sources = loadSources();
  const structure = buildStructure(pillarCodes(sources.trackSource), sources.nodes);

  it('are written for every card and question', () => {
    const missing = Object.entries(missingTexts(sources, structure)).filter(([, list]) => list.length);
    const report = missing.map(([pillar, list]) => `${pillar} (${list.length}): ${list.map((m) => m.id).join(', ')}`);
    if (report.length) assert.fail(`entries without text:\n${report.join('\n')}`);
  });

  it('leave no empty text or placeholder anywhere in the bundle', () => {
    const bad = [];
    const walk = (value, path) => {
      if (typeof value === 'string') {
        if (value.trim() === '' || value.includes(PLACEHOLDER)) bad.push(path);
      } else if (Array.isArray(value)) value.forEach((v, i) => walk(v, `${path}[${i}]`));
      else if (value && typeof value === 'object') for (const [k, v] of Object.entries(value)) walk(v, `${path}.${k}`);
    };
    const texts = (entries, label) => entries.forEach((e) => walk(e.i18n, `${label} ${e.id ?? e.programSlug}`));
    walk(bundle.track.i18n, 'track');
    texts(bundle.styleDimensions, 'styleDimension');
    texts(bundle.pillars, 'pillar');
    texts(nodes, 'node');
    for (const node of nodes) {
      for (const entry of [...node.beliefCatalog, ...node.trapCatalog]) walk(entry.i18n, `node ${node.id} ${entry.tag}`);
    }
    texts(bundle.programLinks, 'programLink');
    const pillars = new Set();
    for (const entry of [...cards, ...questions]) {
      const before = bad.length;
      walk(entry.i18n, entry.id);
      if (bad.length > before) pillars.add(textPillar(entry, nodeById));
    }
    const nonEntry = bad.filter((p) => !/^comm\.(card|quiz)\./.test(p));
    assert.deepEqual(nonEntry, [], 'track, pillar, node and link texts are complete');
    if (pillars.size) assert.fail(`pillars with placeholder card or question texts: ${[...pillars].join(', ')}`);
  });

  it('have the shape each card modality needs', () => {
    for (const card of cards) {
      const t = zh(card);
      assert.equal(Array.isArray(t.sliderStops), card.modality === 'spectrum_slider', card.id);
      if (t.sliderStops) assert.equal(t.sliderStops.length, 5, card.id);
      assert.equal(Boolean(t.duelOptions), card.modality === 'pairwise_duel', card.id);
      if (t.duelOptions) {
        assert.deepEqual([t.leftLabel, t.rightLabel], [t.duelOptions.optionA.cue, t.duelOptions.optionB.cue], card.id);
      }
    }
  });

  it('never repeat a card scenario or a question stem', () => {
    const repeated = (entries, field) => Object.entries(countBy(entries, (e) => zh(e)[field]))
      .filter(([text, n]) => n > 1 && !text.startsWith(PLACEHOLDER)).map(([text]) => text);
    assert.deepEqual(repeated(cards, 'scenarioLine'), []);
    assert.deepEqual(repeated(questions, 'stem'), []);
  });

  it('keep every text entry in the file of its pillar, and none for unknown ids', () => {
    const sourceNodes = new Map(sources.nodes.map((n) => [n.id, n]));
    const home = new Map([...structure.cards, ...structure.questions].map((e) => [e.id, textPillar(e, sourceNodes)]));
    const misplaced = Object.entries(sources.texts).flatMap(([pillar, { cards: c, questions: q }]) =>
      [...Object.keys(c), ...Object.keys(q)].filter((id) => home.get(id) !== pillar).map((id) => `${pillar}: ${id}`));
    assert.deepEqual(misplaced, []);
  });
});

describe('assembly', () => {
  it('the committed bundle is what the assembler builds from the sources', () => {
    assert.ok(bundleText(loadSources()) === bundleSource,
      'content/tracks/communication.json is stale: run node content/tools/build-communication.mjs');
  });
});
