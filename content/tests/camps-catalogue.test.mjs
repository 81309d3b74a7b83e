// Invariants of the built-in camp catalogue of the communication track.
// Run: node --test content/tests/camps-catalogue.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

import { cataloguePath, renderCatalogue, sourcePath } from '../tools/build-camps.mjs';

const contentDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const bundlePath = path.join(contentDir, 'tracks/communication.json');

const catalogueText = readFileSync(cataloguePath, 'utf8');
const camps = JSON.parse(catalogueText);
const bundle = existsSync(bundlePath) ? JSON.parse(readFileSync(bundlePath, 'utf8')) : null;

// The documented catalogue, in shelf order. Weights are listed in their
// significant key order.
const CATALOGUE = [
  ['concise-expression-7d', '三句话讲透', '通用沟通底座', 7, 'communication:expression', 'comm.expression.exec-brief',
    [['comm.expression.exec-brief', 0.4], ['comm.expression.plain-translation', 0.25], ['comm.expression.group-converge', 0.2], ['comm.request.peer-clear-ask', 0.15]]],
  ['graceful-refusal-7d', '体面说不', '通用沟通底座', 7, 'communication:boundary', 'comm.boundary.work-overload',
    [['comm.boundary.work-overload', 0.45], ['comm.boundary.acquaintance-no', 0.3], ['comm.request.social-money-ask', 0.15], ['comm.boundary.risk-pushback', 0.1]]],
  ['calm-deescalation-7d', '接住坏情绪', '通用沟通底座', 7, 'communication:repair', 'comm.repair.defuse-live-heat',
    [['comm.repair.defuse-live-heat', 0.55], ['comm.repair.clean-apology-fix', 0.25], ['comm.repair.workplace-ice-thaw', 0.2]]],
  ['options-alignment-14d', '带着选项谈', '高压博弈进阶', 14, 'communication:request', 'comm.request.upward-options',
    [['comm.request.upward-options', 0.35], ['comm.request.early-risk-alert', 0.25], ['comm.listening.intent-clarify', 0.15], ['comm.cooperation.owner-deadline-lock', 0.15], ['comm.cooperation.clean-handoff', 0.1]]],
  ['candid-feedback-14d', '直说不伤人', '高压博弈进阶', 14, 'communication:disagreement', 'comm.disagreement.candid-gap-feedback',
    [['comm.disagreement.candid-gap-feedback', 0.45], ['comm.cooperation.chase-chronic-delay', 0.3], ['comm.disagreement.common-goal-pivot', 0.15], ['comm.disagreement.upward-dissent', 0.1]]],
  ['value-negotiation-14d', '大方谈条件', '高压博弈进阶', 14, 'communication:value', 'comm.value.quote-hold-line',
    [['comm.value.quote-hold-line', 0.4], ['comm.boundary.paid-scope-guard', 0.25], ['comm.value.comp-promotion-talk', 0.25], ['comm.value.invisible-work-visible', 0.1]]],
  ['natural-connection-7d', '自然聊得来', '通用沟通底座', 7, 'communication:expression', 'comm.expression.social-smalltalk',
    [['comm.expression.social-smalltalk', 0.55], ['comm.value.pitch-hook-30s', 0.25], ['comm.listening.empathy-first', 0.2]]],
  ['deep-listening-7d', '听出真心话', '通用沟通底座', 7, 'communication:listening', 'comm.listening.empathy-first',
    [['comm.listening.empathy-first', 0.55], ['comm.listening.hidden-concern', 0.45]]],
  ['stage-presence-7d', '当众不怯场', '通用沟通底座', 7, 'communication:expression', 'comm.expression.impromptu-stage',
    [['comm.expression.impromptu-stage', 0.55], ['comm.value.early-progress-frame', 0.25], ['comm.value.invisible-work-visible', 0.2]]],
  ['warm-partnership-14d', '越聊越亲密', '人生角色专席', 14, 'communication:repair', 'comm.repair.partner-coldwar-thaw',
    [['comm.repair.partner-coldwar-thaw', 0.3], ['comm.listening.partner-vent', 0.25], ['comm.request.partner-share-load', 0.25], ['comm.disagreement.partner-money-inlaw', 0.2]]],
  ['calm-parenting-14d', '不吼不叫立规矩', '人生角色专席', 14, 'communication:boundary', 'comm.boundary.parent-warm-rules',
    [['comm.boundary.parent-warm-rules', 0.4], ['comm.listening.parent-teen-heart', 0.35], ['comm.repair.parent-rupture-heal', 0.25]]],
  ['team-leadership-14d', '带人不代劳', '人生角色专席', 14, 'communication:cooperation', 'comm.cooperation.manager-delegate',
    [['comm.cooperation.manager-delegate', 0.4], ['comm.cooperation.manager-cadence', 0.3], ['comm.disagreement.manager-perf-review', 0.3]]],
].map(([id, title, groupName, durationDays, targetAxisID, primaryNodeId, weights]) => ({
  id, title, groupName, durationDays, targetAxisID, primaryNodeId, weights,
}));

// Values that follow from a camp's length.
const BY_DURATION = {
  7: { dailyMinutes: 8, tier: 'foundation', price: '¥99' },
  14: { dailyMinutes: 10, tier: 'advanced', price: '¥199' },
};

// Day on which a 14-day camp holds its midpoint review (the progress figure
// draws its stages from this position).
const MIDPOINT_DAY = {
  'options-alignment-14d': 8,
  'candid-feedback-14d': 8,
  'value-negotiation-14d': 7,
  'warm-partnership-14d': 7,
  'calm-parenting-14d': 8,
  'team-leadership-14d': 8,
};

const CAMP_KEYS = [
  'id', 'trackID', 'groupName', 'title', 'subtitle', 'tagline', 'durationDays', 'dailyMinutes', 'price',
  'cardHook', 'heroKicker', 'instructor', 'capacity', 'targetAxisID', 'primaryNodeId', 'nodeWeights', 'tier',
  'finalDeliverable', 'symbol', 'coverImage', 'welcomeNote', 'sampleSlice', 'traps', 'suitableFor',
  'notSuitableFor', 'faqs', 'days',
];
const DAY_KEYS = [
  'id', 'dayIndex', 'isFreePreview', 'title', 'coreIdea', 'microLesson', 'deliverableTitle',
  'deliverablePrompt', 'deliverablePlaceholder', 'selfCheckCriteria', 'aiSparringCapsules',
];

const isText = (value) => typeof value === 'string' && value.trim() !== '';
const weightEntries = (camp) => Object.entries(camp.nodeWeights);

test('the catalogue is the documented list, in shelf order', () => {
  assert.deepEqual(camps.map((c) => c.id), CATALOGUE.map((c) => c.id));
  for (const [i, expected] of CATALOGUE.entries()) {
    const camp = camps[i];
    assert.deepEqual(
      {
        id: camp.id, title: camp.title, groupName: camp.groupName, durationDays: camp.durationDays,
        targetAxisID: camp.targetAxisID, primaryNodeId: camp.primaryNodeId, weights: weightEntries(camp),
      },
      expected,
    );
  }
});

test('every camp and day record has exactly the documented fields', () => {
  for (const camp of camps) {
    assert.deepEqual(Object.keys(camp), CAMP_KEYS, camp.id);
    for (const day of camp.days) assert.deepEqual(Object.keys(day), DAY_KEYS, day.id);
  }
});

test('camp ids are unique lowercase slugs ending in the duration', () => {
  assert.equal(new Set(camps.map((c) => c.id)).size, camps.length);
  for (const camp of camps) {
    assert.match(camp.id, /^[a-z]+(-[a-z]+)*-(7|14)d$/);
    assert.ok(camp.id.endsWith(`-${camp.durationDays}d`), camp.id);
  }
});

test('length decides minutes, tier and carried price', () => {
  for (const camp of camps) {
    const expected = BY_DURATION[camp.durationDays];
    assert.ok(expected, `${camp.id}: duration ${camp.durationDays}`);
    assert.deepEqual(
      { dailyMinutes: camp.dailyMinutes, tier: camp.tier, price: camp.price },
      expected,
      camp.id,
    );
  }
});

test('carried constants and derived paths', () => {
  for (const camp of camps) {
    assert.equal(camp.trackID, 'communication');
    assert.equal(camp.symbol, '✦');
    assert.equal(camp.capacity, '满 5 人开营 · 永不关群');
    assert.equal(camp.coverImage, `/camp-covers/${camp.id}.webp`);
    assert.equal(camp.tagline, camp.cardHook, camp.id);
    assert.match(camp.instructor, /^\S[^·]* · 主讲教练$/, camp.id);
  }
});

test('node weights sum to 1 and the primary node weighs most', () => {
  for (const camp of camps) {
    const entries = weightEntries(camp);
    const sum = entries.reduce((acc, [, w]) => acc + w, 0);
    assert.ok(Math.abs(sum - 1) < 1e-9, `${camp.id}: weights sum to ${sum}`);
    assert.ok(entries.every(([, w]) => typeof w === 'number' && w > 0), camp.id);
    const primary = camp.nodeWeights[camp.primaryNodeId];
    assert.ok(entries.every(([id, w]) => id === camp.primaryNodeId || w < primary), camp.id);
  }
});

test('days are numbered 1..durationDays with ids and card names derived from the camp', () => {
  for (const camp of camps) {
    assert.equal(camp.days.length, camp.durationDays, camp.id);
    for (const [i, day] of camp.days.entries()) {
      const n = i + 1;
      assert.equal(day.dayIndex, n);
      assert.equal(day.id, `${camp.id}-d${String(n).padStart(2, '0')}`);
      assert.equal(day.isFreePreview, false);
      assert.equal(day.deliverableTitle, `第 ${n} 天 · ${day.coreIdea}`);
      // The lesson, task, placeholder and tips come from the cohort's backend day.
      assert.deepEqual(
        [day.microLesson, day.deliverablePrompt, day.deliverablePlaceholder, day.selfCheckCriteria, day.aiSparringCapsules],
        ['', '', '', [], []],
        day.id,
      );
    }
  }
});

test('midpoint review and graduation practice sit where the progress figure expects them', () => {
  for (const camp of camps) {
    const midpointDays = camp.days.filter((d) => /半程|midpoint/i.test(d.title)).map((d) => d.dayIndex);
    assert.deepEqual(midpointDays, camp.durationDays === 14 ? [MIDPOINT_DAY[camp.id]] : [], camp.id);

    const graduationDays = camp.days.filter((d) => d.title.startsWith('结营实战：')).map((d) => d.dayIndex);
    assert.deepEqual(graduationDays, [camp.durationDays], camp.id);
  }
});

test('display texts are present', () => {
  for (const camp of camps) {
    for (const key of ['title', 'subtitle', 'cardHook', 'heroKicker', 'welcomeNote', 'suitableFor', 'notSuitableFor']) {
      assert.ok(isText(camp[key]), `${camp.id}.${key}`);
    }
    assert.ok(camp.finalDeliverable.startsWith(`《${camp.title}·`) && camp.finalDeliverable.endsWith('》'), camp.id);
    for (const key of ['scenario', 'habitual', 'upgraded', 'coachTip']) {
      assert.ok(isText(camp.sampleSlice[key]), `${camp.id}.sampleSlice.${key}`);
    }
    assert.deepEqual(camp.traps.map((t) => t.code), ['01', '02', '03'], camp.id);
    assert.ok(camp.traps.every((t) => isText(t.title) && isText(t.body)), camp.id);
    assert.ok(camp.faqs.length > 0 && camp.faqs.every((f) => isText(f.q) && isText(f.a)), camp.id);
    for (const day of camp.days) assert.ok(isText(day.title) && isText(day.coreIdea), day.id);
  }
});

test('day titles are unique across the catalogue and core ideas within a camp', () => {
  const titles = camps.flatMap((c) => c.days.map((d) => d.title));
  const repeated = titles.filter((t, i) => titles.indexOf(t) !== i);
  assert.deepEqual(repeated, []);
  for (const camp of camps) {
    const ideas = camp.days.map((d) => d.coreIdea);
    assert.equal(new Set(ideas).size, ideas.length, camp.id);
  }
});

test('every day practises a weighted node of its camp, and every weighted node gets a day', () => {
  const source = JSON.parse(readFileSync(sourcePath, 'utf8'));
  for (const camp of source) {
    const weighted = Object.keys(camp.nodeWeights);
    const practised = camp.days.map((d) => d.nodeId);
    for (const [i, nodeId] of practised.entries()) {
      assert.ok(weighted.includes(nodeId), `${camp.id} day ${i + 1}: ${nodeId} is not weighted by the camp`);
    }
    assert.deepEqual(weighted.filter((id) => !practised.includes(id)), [], `${camp.id}: weighted nodes without a day`);
  }
});

test('the concise-expression camp carries its documented texts', () => {
  const camp = camps.find((c) => c.id === 'concise-expression-7d');
  assert.equal(camp.subtitle, '7 天戒掉铺垫绕弯，汇报发消息一眼见重点');
  assert.equal(camp.finalDeliverable, '《三句话讲透·三大场景随身句式卡》');
  assert.equal(camp.traps[0].title, '被突然问进展时越急越绕弯');
  assert.equal(camp.faqs.length, 3);
  assert.deepEqual(camp.days.map((d) => d.coreIdea), [
    '开口首句亮底牌', '模糊词换具体数', '交代清楚免追问', '复杂信息拆三点', '被打岔时稳拉回', '被问住时稳接招', '专属高频三句卡',
  ]);
});

test('camps agree with the program links of the track bundle', { skip: bundle ? false : 'no track bundle built yet' }, () => {
  const links = bundle.programLinks;
  assert.deepEqual(links.map((l) => l.programSlug), camps.map((c) => c.id));
  const pillarOf = new Map(bundle.nodes.map((n) => [n.id, n.pillarId]));
  for (const [i, link] of links.entries()) {
    const camp = camps[i];
    assert.equal(link.primaryNodeId, camp.primaryNodeId, camp.id);
    assert.deepEqual(Object.entries(link.nodeWeights), weightEntries(camp), camp.id);
    assert.equal(link.tier, camp.tier, camp.id);
    assert.equal(link.durationDays, camp.durationDays, camp.id);
    const text = link.i18n?.['zh-Hans'];
    assert.equal(text?.title, camp.title, camp.id);
    assert.equal(text?.deliverableName, camp.finalDeliverable, camp.id);
    assert.equal(pillarOf.get(camp.primaryNodeId), camp.targetAxisID, camp.id);
    for (const nodeId of Object.keys(camp.nodeWeights)) assert.ok(pillarOf.has(nodeId), `${camp.id}: ${nodeId}`);
  }
});

test('the catalogue file is up to date with its source', () => {
  const source = JSON.parse(readFileSync(sourcePath, 'utf8'));
  assert.equal(catalogueText, renderCatalogue(source), 'run node content/tools/build-camps.mjs');
});
