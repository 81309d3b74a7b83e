// Cards, questions and camps must not presume who the learner is: a partner
// item fits a learner of any gender in any couple, a parent item any parent, and
// a desire card leaves room for a learner who does not have the problem.
// Run: node --test content/tests/learner-assumptions.test.mjs
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const root = new URL('../../', import.meta.url);
const readJson = (path) => JSON.parse(readFileSync(new URL(path, root), 'utf8'));

const bundle = readJson('content/tracks/communication.json');
const camps = readJson('content/camps/communication.json');
const nodeById = new Map(bundle.nodes.map((n) => [n.id, n]));

// Words that name the learner's partner, in-laws or the learner as a parent by
// gender. 另一半, 伴侣, TA and 我 say the same without assuming.
const GENDERED = {
  partner: ['老公', '老婆', '丈夫', '妻子', '男朋友', '女朋友', '男友', '女友', '媳妇', '婆婆', '公公', '岳父', '岳母', '丈母娘', '老丈人', '太太'],
  parent: ['妈妈', '爸爸', '当妈', '当爸', '孩子他爸', '孩子他妈'],
};
const wordsFor = (roleScope) => (roleScope === 'parent' ? [...GENDERED.partner, ...GENDERED.parent] : GENDERED.partner);

// Every leaf text of a record, with its path.
function texts(value, path = '') {
  if (typeof value === 'string') return [[path, value]];
  if (value && typeof value === 'object') {
    return Object.entries(value).flatMap(([k, v]) => (k === 'id' ? [] : texts(v, path ? `${path}.${k}` : k)));
  }
  return [];
}

function findings(label, record, words) {
  return texts(record).flatMap(([path, text]) => words.filter((w) => text.includes(w)).map((w) => `${label} ${path}: ${w}`));
}

describe('partner and parent items', () => {
  const scoped = [...bundle.exploreCards, ...bundle.quizQuestions]
    .filter((e) => ['partner', 'parent'].includes(nodeById.get(e.nodeId)?.roleScope));

  it('exist for both roles', () => {
    const roles = new Set(scoped.map((e) => nodeById.get(e.nodeId).roleScope));
    assert.deepEqual([...roles].sort(), ['parent', 'partner']);
  });

  it('never fix the gender of the learner, the partner or the in-laws', () => {
    const found = scoped.flatMap((e) => findings(e.id, e.i18n, wordsFor(nodeById.get(e.nodeId).roleScope)));
    assert.deepEqual(found, []);
  });

  it('nor do the coaching texts of those nodes', () => {
    const found = bundle.nodes
      .filter((n) => n.roleScope === 'partner' || n.roleScope === 'parent')
      .flatMap((n) => findings(n.id, { i18n: n.i18n, beliefs: n.beliefCatalog, traps: n.trapCatalog }, wordsFor(n.roleScope)));
    assert.deepEqual(found, []);
  });

  it('nor do the camps that train those nodes', () => {
    const found = camps
      .map((camp) => [camp, nodeById.get(camp.primaryNodeId)?.roleScope])
      .filter(([, role]) => role === 'partner' || role === 'parent')
      .flatMap(([camp, role]) => findings(camp.id, camp, wordsFor(role)));
    assert.deepEqual(found, []);
  });
});

describe('desire cards', () => {
  it('put the situation as a hypothetical, so a learner without the problem can answer', () => {
    const presuming = bundle.exploreCards
      .filter((c) => c.signalType === 'desire' && !/^(假如|如果|要是)/.test(c.i18n['zh-Hans'].scenarioLine))
      .map((c) => c.id);
    assert.deepEqual(presuming, []);
  });
});
